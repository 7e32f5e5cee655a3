#pragma once

// The program's start: the main window and the data module are created here, in a fixed
// order; every other window is created here too, once, when it is first asked for (the
// operator opens it, or a window that uses it is created), and lives until exit.

#include "platform/AppHome.h"
#include "platform/ConnectionSettings.h"

#include <QString>
#include <QElapsedTimer>
#include <QStringList>

#include <functional>

#include <memory>

class SettingsStore;
class SingleInstanceGuard;
class TFData;
class TFCfg;
class TFIni;
class TFDBEd;
class TFModel;
class TFMon;
class TFSelModel;
class TFSpr;
class TFScript;
class TFMain;
class TFOrder;
class TFPrint;

struct StartupOptions {
    QString settingsFile;   // empty: the user's own store
    QString guardFolder;    // empty: the user's runtime folder
    QString appDir;         // empty: found by the rule of platform/AppHome
};

class Startup {
public:
    explicit Startup(StartupOptions options = {});
    ~Startup();

    // Creates the main window and the data module and connects. False when this process is to
    // end at once (another instance runs, or the password was refused); the reason has been
    // shown, and no other window is ever created.
    bool run();

    // Told, a few times a second, how far a long upgrade script has come.
    void setProgress(std::function<void(const QString& text)> progress) { m_progress = std::move(progress); }

    // The folder taken for the executable's when AppDir is found by the rule (by default this
    // executable's own); set before run().
    void setExecutableDir(const QString& folder) { m_executableDir = folder; }

    const QString& appDir() const { return m_appDir; }
    const AppHome& home() const { return m_home; }
    const ConnectionSettings& connectionSettings() const { return m_settings; }
    SettingsStore& store() { return *m_store; }
    TFMain* mainWindow() const { return m_main; }
    TFData* data() const { return m_data; }
    TFPrint* print() const { return m_print; }
    // The other windows, each created with what it is attached to when first asked for; null
    // unless run() has succeeded.
    TFOrder* order();
    TFIni* ini();
    TFCfg* cfg();
    TFMon* monitor();
    TFModel* modelCatalogue();
    TFSelModel* modelSelection();
    TFDBEd* tableEditor();
    TFScript* script();
    TFSpr* referenceBooks();

private:
    bool createMainWindow();
    void createDataModule();
    void findHome();
    void createFirstDatabase();
    bool connectDatabase();
    bool askPassword(const QString& storedDigest);
    void showScriptProgress(const QString& script, int done, int total);

    StartupOptions m_options;
    std::function<void(const QString& text)> m_progress;
    QElapsedTimer m_progressShown;
    QString m_executableDir;
    QString m_appDir;
    AppHome m_home;
    ConnectionSettings m_settings;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<SingleInstanceGuard> m_guard;
    TFMain* m_main = nullptr;
    TFData* m_data = nullptr;
    TFOrder* m_order = nullptr;
    TFIni* m_ini = nullptr;
    TFCfg* m_cfg = nullptr;
    TFMon* m_mon = nullptr;
    TFModel* m_model = nullptr;
    TFSelModel* m_selModel = nullptr;
    TFDBEd* m_dbed = nullptr;
    TFScript* m_script = nullptr;
    TFSpr* m_spr = nullptr;
    TFPrint* m_print = nullptr;
    // run() has succeeded: the windows may be created.
    bool m_started = false;
};

// Process-wide number and date conventions: "." as the decimal separator, "dd.mm.yyyy" dates.
void setProcessFormats();
