#pragma once

// The program's start: every window and the data module are created here, once, in a fixed
// order, and live until exit.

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

    // Creates every window and connects. False when this process is to end at once (another
    // instance runs, or the password was refused); the reason has been shown.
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
    TFOrder* order() const { return m_order; }
    TFIni* ini() const { return m_ini; }
    TFCfg* cfg() const { return m_cfg; }
    TFMon* monitor() const { return m_mon; }
    TFModel* modelCatalogue() const { return m_model; }
    TFSelModel* modelSelection() const { return m_selModel; }
    TFDBEd* tableEditor() const { return m_dbed; }
    TFScript* script() const { return m_script; }
    TFSpr* referenceBooks() const { return m_spr; }
    TFPrint* print() const { return m_print; }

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
};

// Process-wide number and date conventions: "." as the decimal separator, "dd.mm.yyyy" dates.
void setProcessFormats();
