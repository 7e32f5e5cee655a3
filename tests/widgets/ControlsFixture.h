#pragma once

// What the tests of the data-aware controls share: the data module on a fresh database with
// two orders, a window to put a control in, and typing.

#include "data/Dataset.h"
#include "data/TFData.h"
#include "platform/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// A shown, active window with the control under test and a plain edit to move the focus to.
struct Form {
    explicit Form(QWidget* control) : control(control) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(control);
        layout->addWidget(other);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        control->setFocus();
    }

    QWidget window;
    QWidget* control;
    QLineEdit* other = new QLineEdit(&window);
};

// Types text as key presses; QTest::keyClicks knows Latin letters only.
inline void type(QWidget* widget, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c),
                            Qt::NoModifier);
}

inline QString textOf(QWidget* control) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) return memo->toPlainText();
    return {};
}

class ControlsFixture {
protected:
    ControlsFixture() {
        data.connectDatabase({db.path(), QString(), QString()});
        data.Conn1.execute(
            "INSERT INTO ORDERS (ID_ORDER, NUMBERS, CUSTOM_NAME) VALUES (1, 7, 'Сидоров')");
        data.Conn1.execute("INSERT INTO ORDERS (ID_ORDER, NUMBERS) VALUES (2, 8)");
        data.T_Order->refresh();
        data.T_Order->first();
    }

    QVariant stored(const QString& column, int order = 1) {
        return data.Conn1.query("SELECT " + column + " FROM ORDERS WHERE ID_ORDER = ?", {order})
            .value(0)
            .value(0);
    }

    TestDatabase db;
    TFData data{db.dir()};
    ScriptedDialogs dialogs{true};
};
