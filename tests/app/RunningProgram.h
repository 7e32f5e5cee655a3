#pragma once

// The whole program started as the operator starts it, on a demo database of its own, with its
// boxes scripted: the main window shown, every other window hidden. Tests that drive several
// windows together derive from it.

#include "app/Startup.h"
#include "app/TFMain.h"
#include "data/TFData.h"
#include "data/fb/Connection.h"
#include "order/TFOrder.h"
#include "platform/ScriptedDialogs.h"
#include "platform/SettingsStore.h"
#include "tests/support/TestDatabase.h"

#include <QtTest/QTest>

#include <functional>
#include <memory>
#include <stdexcept>

class RunningProgram {
protected:
    // prepare changes the database before the program reads it.
    explicit RunningProgram(const std::function<void(fb::Connection&)>& prepare = {}) {
        if (prepare) {
            fb::Connection connection;
            connection.open(db.params());
            prepare(connection);
        }
        SettingsStore store(db.dir() + "/settings.ini");
        store.writeString("BASE", "DATABASE", db.path());
        startup = std::make_unique<Startup>(
            StartupOptions{db.dir() + "/settings.ini", db.dir(), db.dir()});
        if (!startup->run()) throw std::runtime_error("the program did not start");
        main = startup->mainWindow();
        data = startup->data();
        order = startup->order();
        main->show();
        QTest::qWait(10);
        dialogs.clear();
    }

    // The editor is left and nothing is left pending, so that closing asks only its question.
    ~RunningProgram() {
        if (!main) return;
        order->hide();
        data->T_Doors->checkBrowseMode();
        data->T_Order->checkBrowseMode();
        main->close();
    }

    TestDatabase db{true};
    ScriptedDialogs dialogs{true};
    std::unique_ptr<Startup> startup;
    TFMain* main = nullptr;
    TFData* data = nullptr;
    TFOrder* order = nullptr;
};
