#include "app/Startup.h"

#include "data/DatabaseInstaller.h"
#include "data/PassHash.h"
#include "platform/PasswordPrompt.h"
#include "app/TFMain.h"
#include "widgets/StatusPane.h"
#include "catalog/TFModel.h"
#include "catalog/TFSelModel.h"
#include "catalog/TFSpr.h"
#include "data/TFData.h"
#include "order/TFOrder.h"
#include "platform/Dialogs.h"
#include "platform/KeyboardLayout.h"
#include "platform/SettingsStore.h"
#include "platform/SignalWatcher.h"
#include "platform/SingleInstanceGuard.h"
#include "report/TFPrint.h"
#include "service/TFCfg.h"
#include "service/TFDBEd.h"
#include "service/TFIni.h"
#include "service/TFMon.h"
#include "service/TFScript.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStatusBar>

void setProcessFormats() {
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(c);
}

namespace {

// How long the status bar tells that a new database was made, in milliseconds; the version and
// database panes return afterwards.
constexpr int FirstDatabaseMessageTime = 60000;

} // namespace

Startup::Startup(StartupOptions options) : m_options(std::move(options)) {}

Startup::~Startup() {
    // Windows go in the reverse of the start-up order, however late each was created; the data
    // module closes the connection.
    delete m_print;
    delete m_spr;
    delete m_script;
    delete m_dbed;
    delete m_selModel;
    delete m_model;
    delete m_cfg;
    delete m_ini;
    delete m_mon;
    delete m_order;
    delete m_data;
    delete m_main;
}

bool Startup::run() {
    if (!createMainWindow()) return false;
    createDataModule();
    if (!connectDatabase()) return false;
    // The list is bound once its rows are read, not told of every table opening on the way.
    m_main->setDataModule(m_data);
    // The windows the main window opens are made when the operator first opens them: the
    // first screen needs none of them.
    m_main->setOrderEditor([this] { return order(); });
    m_main->setConfiguration([this] { return ini(); });
    m_main->setSettingsWindow([this] { return cfg(); });
    m_main->setMonitor([this] { return monitor(); });
    m_main->setModelCatalogue([this] { return modelCatalogue(); });
    m_main->setReferenceBooks([this] { return referenceBooks(); });
    m_print = new TFPrint(m_data);
    m_main->setPrintModule(m_print);
    m_started = true;
    return true;
}

TFOrder* Startup::order() {
    if (m_order || !m_started) return m_order;
    m_order = new TFOrder(m_data);
    m_order->setSettingsStore(*m_store);
    m_order->setModelSelection(modelSelection());
    // The editor's print button drops down the main window's print menu.
    m_order->setPrintMenu(m_main->PopupPr1);
    return m_order;
}

TFMon* Startup::monitor() {
    if (!m_mon && m_started) m_mon = new TFMon(m_data);
    return m_mon;
}

TFIni* Startup::ini() {
    if (m_ini || !m_started) return m_ini;
    m_ini = new TFIni(*m_store, m_data);
    m_ini->setStartupSettings(m_settings);
    m_ini->fillFromStartup();
    m_ini->openTableEditor = [this] {
        if (TFDBEd* dbed = tableEditor()) dialogs().runModal(dbed);
    };
    return m_ini;
}

TFCfg* Startup::cfg() {
    if (!m_cfg && m_started) m_cfg = new TFCfg(*m_store, m_data);
    return m_cfg;
}

// The catalogue holds the selection's tree Busy with its own, whichever of the two came first.
TFModel* Startup::modelCatalogue() {
    if (m_model || !m_started) return m_model;
    m_model = new TFModel(*m_store, m_data);
    if (m_selModel) m_model->setSelectionTree(m_selModel->Tree1);
    return m_model;
}

TFSelModel* Startup::modelSelection() {
    if (m_selModel || !m_started) return m_selModel;
    m_selModel = new TFSelModel(m_data);
    if (m_model) m_model->setSelectionTree(m_selModel->Tree1);
    return m_selModel;
}

TFDBEd* Startup::tableEditor() {
    if (m_dbed || !m_started) return m_dbed;
    m_dbed = new TFDBEd(*m_store, m_data);
    m_dbed->setConnectionSettings({m_settings.database, m_settings.clientLibrary, m_settings.server});
    m_dbed->endProgram = [] { QCoreApplication::exit(0); };
    m_dbed->setScriptRunner(script());
    return m_dbed;
}

TFScript* Startup::script() {
    if (!m_script && m_started) m_script = new TFScript(*m_store, m_data);
    return m_script;
}

TFSpr* Startup::referenceBooks() {
    if (!m_spr && m_started) m_spr = new TFSpr(*m_store, m_data);
    return m_spr;
}

bool Startup::createMainWindow() {
    m_guard = m_options.guardFolder.isEmpty() ? std::make_unique<SingleInstanceGuard>()
                                              : std::make_unique<SingleInstanceGuard>(m_options.guardFolder);
    if (!m_guard->acquire()) {
        m_guard.reset();
        dialogs().warning("Программа уже запущена!", "Внимание!");
        return false;
    }
    findHome();
    setProcessFormats();
    loadKeyboardLayout("00000419");
    m_store = m_options.settingsFile.isEmpty() ? std::make_unique<SettingsStore>()
                                               : std::make_unique<SettingsStore>(m_options.settingsFile);
    try {
        m_settings = loadConnectionSettings(*m_store);
    } catch (const std::exception& e) {
        dialogs().failure(QString::fromUtf8(e.what()));
    }
    if (m_store->isDamaged()) dialogs().failure(m_store->damageReport());
    m_main = new TFMain(*m_store, m_appDir);
    return true;
}

void Startup::findHome() {
    if (m_options.appDir.isEmpty()) {
        m_home = findAppHome(m_executableDir.isEmpty() ? QCoreApplication::applicationDirPath()
                                                       : m_executableDir,
                             userDataHome());
    } else {
        QString dir = m_options.appDir;
        if (!dir.endsWith('/')) dir += '/';
        m_home = {dir, dir, false};
    }
    m_appDir = m_home.appDir;
    try {
        seedAppDir(m_home);
    } catch (const std::exception& e) {
        dialogs().failure(QString::fromUtf8(e.what()));
    }
}

// An installed program's first start: the database named relative to AppDir does not exist
// yet and is made from the installed schema. Run from the build folder a missing database stays
// a failed connection, and a database named by an absolute path or on a server is never made
// here, lest a missing drive or a mistyped path be answered with an empty database.
void Startup::createFirstDatabase() {
    if (!m_home.installed || !m_settings.server.trimmed().isEmpty()) return;
    if (m_settings.database.isEmpty() || !QDir::isRelativePath(m_settings.database)) return;
    const QString path = QDir(m_appDir).absoluteFilePath(m_settings.database);
    if (QFileInfo::exists(path)) return;
    try {
        installDatabase(path, m_home.installDir, false, m_settings.clientLibrary);
    } catch (const std::exception& e) {
        dialogs().failure(databaseNotCreatedText(path, QString::fromUtf8(e.what())));
        return;
    }
    m_main->statusBar()->showMessage(databaseCreatedText(path), FirstDatabaseMessageTime);
}

void Startup::createDataModule() {
    m_data = new TFData(m_appDir);
    m_data->showConnection = [this](const QString& text) { m_main->S_Conn->setText(text); };
    m_data->checkPassword = [this](const QString& stored) { return askPassword(stored); };
    m_data->showScriptProgress = [this](const QString& script, int done, int total) {
        showScriptProgress(script, done, total);
    };
    m_data->showLogFailure = [](const QString& text) { dialogs().error(text); };
}

void Startup::showScriptProgress(const QString& script, int done, int total) {
    if (!m_progress) return;
    if (done < total && m_progressShown.isValid() && m_progressShown.elapsed() < 100) return;
    m_progressShown.start();
    m_progress(QString("Обновление базы: %1, %2 из %3").arg(script).arg(done).arg(total));
}

bool Startup::askPassword(const QString& storedDigest) {
    QString value;
    if (!PasswordPrompt("Доступ", "Пароль", value, '*')) value.clear();
    return PassHash(value) == storedDigest;
}

bool Startup::connectDatabase() {
    // A damaged settings file names no database the operator chose: the configuration window
    // shows what could be read of it instead.
    if (m_store->isDamaged()) return true;
    createFirstDatabase();
    try {
        m_data->connectDatabase({m_settings.database, m_settings.clientLibrary, m_settings.server});
        // The engine put its own signal handlers in front of the program's when it attached.
        SignalWatcher::reinstall();
    } catch (const WrongPassword& e) {
        dialogs().plain(QString::fromUtf8(e.what()));
        return false;
    } catch (const std::exception&) {
        dialogs().plain("Ошибка подключения к базе!");
    }
    return true;
}
