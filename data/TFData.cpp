/*
 * Holds the single connection Conn1 together with the tables, data sources and field pointers the
 * forms use, and wires the dataset events to its handlers. `connectDatabase()` opens the
 * connection, then runs the upd*.sql scripts, opens the datasets in a fixed order and checks the
 * password; any failure on that path disconnects again. A new order moves through
 * `T_OrderAfterInsert`, `T_OrderPostUnit`, `T_OrderAfterPost` and `T_OrderAfterCancel`, which
 * share the NewOrderPending flag so that the order and the CFG number counter are stored in one
 * transaction. Script errors and upgrade obstacles are appended to err.log next to the
 * application.
 */
#include "data/TFData.h"

#include "data/Money.h"
#include "data/OrderStatus.h"
#include "data/ReadFile.h"
#include "data/ScriptRunner.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// A null label or format, an invalid newValue or a zero width leaves that property of the field
// untouched.
struct FieldSetup {
    const char* field;
    const char* label = nullptr;
    const char* format = nullptr;
    QVariant newValue = {};
    int width = 0;
};

// Looks each field up by name and applies only the members given; `{}` as newValue sets no
// default, while 0 does.
void setUp(Dataset* dataset, std::initializer_list<FieldSetup> setups) {
    for (const FieldSetup& s : setups) {
        Field* f = dataset->field(s.field);
        if (s.label) f->setDisplayLabel(QString::fromUtf8(s.label));
        if (s.format) f->setDisplayFormat(QString::fromUtf8(s.format));
        if (s.newValue.isValid()) f->setDefaultValue(s.newValue);
        if (s.width) f->setDisplayWidth(s.width);
    }
}

} // namespace

TFData::TFData(const QString& appDir, QObject* parent) : QObject(parent), m_appDir(appDir) {
    setObjectName("FData");
    // Tables with a key get their ID from the named generator.
    T_Order = makeTable("T_Order", "ORDERS", "ID_ORDER", "GEN_ORDERS_ID");
    T_Doors = makeTable("T_Doors", "DOORS", "ID_DOOR", "GEN_DOORS_ID");
    // CFG has neither key nor sort order.
    T_Cfg = makeTable("T_Cfg", "CFG");
    T_Model = makeTable("T_Model", "MODELS", "ID_MODEL", "GEN_MODELS_ID");
    // Lookup tables have no key and are listed in NAME order.
    T_Latch = makeTable("T_Latch", "LATCHS", nullptr, nullptr, "NAME");
    T_Hinge = makeTable("T_Hinge", "HINGES", nullptr, nullptr, "NAME");
    T_Lock = makeTable("T_Lock", "LOCKS", nullptr, nullptr, "NAME");
    T_Glass = makeTable("T_Glass", "GLASSES", nullptr, nullptr, "NAME");
    T_Sealants = makeTable("T_Sealants", "SEALANTS", nullptr, nullptr, "NAME");
    T_Furn = makeTable("T_Furn", "FURN", nullptr, nullptr, "NAME");
    T_Obnal = makeTable("T_Obnal", "OBNAL", nullptr, nullptr, "NAME");
    T_Kor = makeTable("T_Kor", "KOR", nullptr, nullptr, "NAME");
    T_Inst = makeTable("T_Inst", "INST", nullptr, nullptr, "NAME");
    T_Deliv = makeTable("T_Deliv", "DELIV", nullptr, nullptr, "NAME");
    T_Hand = makeTable("T_Hand", "HANDS", nullptr, nullptr, "NAME");

    DS_Order = makeSource("DS_Order", T_Order);
    DS_Doors = makeSource("DS_Doors", T_Doors);
    DS_Cfg = makeSource("DS_Cfg", T_Cfg);
    DS_Model = makeSource("DS_Model", T_Model);
    DS_Latch = makeSource("DS_Latch", T_Latch);
    DS_Hinge = makeSource("DS_Hinge", T_Hinge);
    DS_Lock = makeSource("DS_Lock", T_Lock);
    DS_Glass = makeSource("DS_Glass", T_Glass);
    DS_Sealants = makeSource("DS_Sealants", T_Sealants);
    DS_Furn = makeSource("DS_Furn", T_Furn);
    DS_Obnal = makeSource("DS_Obnal", T_Obnal);
    DS_Kor = makeSource("DS_Kor", T_Kor);
    DS_Inst = makeSource("DS_Inst", T_Inst);
    DS_Deliv = makeSource("DS_Deliv", T_Deliv);
    DS_Hand = makeSource("DS_Hand", T_Hand);

    // The order list can grow large: it is read a screenful at a time, as the grid scrolls.
    T_Order->setFetchBlock(50);
    // Door rows follow the current order through ID_ORDER on both sides.
    T_Doors->setMasterSource(DS_Order, "ID_ORDER", "ID_ORDER");

    // Runs after all tables exist, because it fills the field pointers that the handlers below
    // use.
    defineFields();

    // The handlers capture this; the datasets are children of this object and are destroyed with
    // it.
    T_Order->afterInsert = [this](Dataset& d) { T_OrderAfterInsert(d); };
    T_Order->afterPost = [this](Dataset& d) { T_OrderAfterPost(d); };
    T_Order->postUnit = [this](Dataset&, const std::function<void()>& post) {
        T_OrderPostUnit(post);
    };
    T_Order->afterCancel = [this](Dataset& d) { T_OrderAfterCancel(d); };
    T_Order->onCalcFields = [this](Dataset& d) { T_OrderCalcFields(d); };
    T_Doors->onCalcFields = [this](Dataset& d) { T_DoorsCalcFields(d); };
    T_Obnal->onCalcFields = [this](Dataset& d) { T_ObnalCalcFields(d); };
}

// Closes the datasets and the connection.
TFData::~TFData() { disconnectDatabase(); }

Dataset* TFData::makeTable(const char* name, const char* table, const char* key, const char* generator,
                           const char* orderBy) {
    // Parented to this object, so Qt deletes it along with TFData.
    auto* d = new Dataset(QString::fromLatin1(name), this);
    d->setConnection(&Conn1);
    d->setTableName(QString::fromLatin1(table));
    if (key) d->setKey(QString::fromLatin1(key), QString::fromLatin1(generator));
    if (orderBy) d->setOrderBy(QString::fromLatin1(orderBy));
    return d;
}

DataSource* TFData::makeSource(const char* name, Dataset* dataset) {
    auto* s = new DataSource(dataset, this);
    s->setObjectName(QString::fromLatin1(name));
    return s;
}

void TFData::defineFields() {
    setUp(T_Order, {{"ID_ORDER"}, {"NUMBERS", "Номер"}, {"STATUS"}, {"DATES", "Дата"},
                    {"CUSTOM_NAME", "Заказчик"}, {"CUSTOM_KONT"}, {"CUSTOM_TELEF"},
                    {"CUSTOM_ADDR", "Адрес"}, {"SUMMA", "Сумма", ",0.00"}, {"DELIVERY"},
                    {"DELIVERY_SUM"}, {"DELIVERY_ROUTE"}});
    T_OrderID_ORDER = T_Order->field("ID_ORDER");
    T_OrderNUMBERS = T_Order->field("NUMBERS");
    T_OrderSTATUS = T_Order->field("STATUS");
    T_OrderDATES = T_Order->field("DATES");
    T_OrderCUSTOM_NAME = T_Order->field("CUSTOM_NAME");
    T_OrderCUSTOM_KONT = T_Order->field("CUSTOM_KONT");
    T_OrderCUSTOM_TELEF = T_Order->field("CUSTOM_TELEF");
    T_OrderCUSTOM_ADDR = T_Order->field("CUSTOM_ADDR");
    T_OrderSUMMA = T_Order->field("SUMMA");
    T_OrderDELIVERY = T_Order->field("DELIVERY");
    T_OrderDELIVERY_SUM = T_Order->field("DELIVERY_SUM");
    T_OrderDELIVERY_ROUTE = T_Order->field("DELIVERY_ROUTE");
    // STAT is not stored; `T_OrderCalcFields` fills it for each row.
    T_OrderSTAT = T_Order->addCalculatedField("STAT", FieldType::String, 20);
    T_OrderSTAT->setDisplayLabel("Статус");

    // Money sums default to 0.0, counts to 0, and GLASS_KOEF to 1.0 so that a new door's DOOR_SUM
    // is not multiplied by zero.
    setUp(T_Doors, {{"SUM1", nullptr, ",0.00", 0.0},
                    {"KOR_D", "Глубина"},
                    {"KOR_PRICE", "Цена", nullptr, 0.0},
                    {"KD", "Добор"},
                    {"SUM_KD", "Сумма добора", "0.00", 0.0},
                    {"SUM_KW1", nullptr, nullptr, 0.0},
                    {"SUM_KW2", nullptr, nullptr, 0.0},
                    {"SUMD", nullptr, ",0.00"},
                    {"LATCH_SET", nullptr, nullptr, 0},
                    {"LATCH_SETSUM", nullptr, nullptr, 0.0},
                    {"HINGE_SET", nullptr, nullptr, 0},
                    {"HINGE_SETSUM", nullptr, nullptr, 0.0},
                    {"LOCK_SET", nullptr, nullptr, 0},
                    {"LOCK_SETSUM", nullptr, nullptr, 0.0},
                    {"SEALANT_NUM", nullptr, ",0.000", 0.0},
                    {"GLASS_KOEF", nullptr, ",0.00", 1.0},
                    {"SUM2", nullptr, ",0.00", 0.0},
                    {"FURN_NUM", nullptr, ",0.000", 0.0},
                    {"FURN_SUM", nullptr, ",0.00", 0.0},
                    {"FLOOR", nullptr, nullptr, 0},
                    {"SUM3", nullptr, ",0.00", 0.0},
                    {"SUM_ITOG", nullptr, ",0.00", 0.0}});
    T_Doors->field("GLASS_KOEF")->setEditFormat(",0.00");
    T_DoorsID_DOOR = T_Doors->field("ID_DOOR");
    T_DoorsID_ORDER = T_Doors->field("ID_ORDER");
    T_DoorsPRICE = T_Doors->field("PRICE");
    T_DoorsDH = T_Doors->field("DH");
    T_DoorsDW = T_Doors->field("DW");
    T_DoorsPOROG = T_Doors->field("POROG");
    T_DoorsKOR_PRICE = T_Doors->field("KOR_PRICE");
    T_DoorsSUM_KD = T_Doors->field("SUM_KD");
    T_DoorsGLASS_KOEF = T_Doors->field("GLASS_KOEF");
    // DS (area) and DP (perimeter) are filled by `T_DoorsCalcFields`.
    T_DoorsDS = T_Doors->addCalculatedField("DS", FieldType::Float);
    T_DoorsDP = T_Doors->addCalculatedField("DP", FieldType::Float);
    T_DoorsDP->setDisplayFormat("0.000");
    T_DoorsKOR_SUMALL = T_Doors->addCalculatedField("KOR_SUMALL", FieldType::Money);
    T_DoorsKOR_SUMALL->setDisplayLabel("Сумма коробки");
    T_DoorsDOOR_SUM = T_Doors->addCalculatedField("DOOR_SUM", FieldType::Money);
    T_DoorsDOOR_SUM->setDisplayFormat("0.00");

    setUp(T_Cfg, {{"NUMBERS"}, {"PASS"}, {"LATCH_SETSUM", nullptr, ",0.00"},
                  {"HINGE_SETSUM", nullptr, ",0.00"}, {"LOCK_SETSUM", nullptr, ",0.00"},
                  {"HAND_SETSUM"}, {"FLOOR_UPSUM", "Подъем"}});
    T_CfgNUMBERS = T_Cfg->field("NUMBERS");
    T_CfgPASS = T_Cfg->field("PASS");

    T_ModelID_MODEL = T_Model->field("ID_MODEL");
    T_ModelID_PARENT = T_Model->field("ID_PARENT");
    T_ModelLEVELS = T_Model->field("LEVELS");
    T_ModelNAME = T_Model->field("NAME");
    T_ModelPICT = T_Model->field("PICT");
    T_Model->field("PRICE")->setDisplayLabel("Цена 1 м2");

    // The five lookups with just a name and a price share one setup.
    for (Dataset* d : {T_Latch, T_Hinge, T_Lock, T_Sealants, T_Furn})
        setUp(d, {{"NAME", "Название"}, {"PRICE", "Цена"}});
    setUp(T_Glass, {{"NAME", "Название"}, {"GW", "Толщина"}, {"KOEF", "Коэфф.", ",0.00", 1.0}});
    setUp(T_Hand, {{"NAME", "Модель"}, {"PRICE", "Стоимость"}});
    setUp(T_Obnal, {{"NAME", "Ширина"}, {"PRICE", "Цена"}, {"MATERIAL", "Материал"}});
    setUp(T_Kor, {{"NAME", "Модель", nullptr, {}, 14},
                  {"MATER", "Материал", nullptr, {}, 14},
                  {"KD", "Ширина", nullptr, 0, 4},
                  {"KW", "Толщина", nullptr, {}, 4},
                  {"PRICE", "Цена", "0.00", 0.0, 7},
                  {"SUM_ADD", "Добор", "0.00", 0.0, 7}});
    setUp(T_Inst, {{"NAME", "Вид установки"}, {"PRICE", "Цена", "0.00", 0.0}});
    setUp(T_Deliv, {{"NAME", "Маршрут"}, {"PRICE", "Стоимость", "0.00", 0.0}});
    T_ObnalNAME = T_Obnal->field("NAME");
    T_ObnalMATERIAL = T_Obnal->field("MATERIAL");
    // Built by `T_ObnalCalcFields` and hidden from the grids.
    T_ObnalNAMEFULL = T_Obnal->addCalculatedField("NAMEFULL", FieldType::String, 20);
    T_ObnalNAMEFULL->setVisible(false);
}

// CFG opens first, since the password check and the new-order number read it; T_Order opens before
// T_Doors, its detail. `disconnectDatabase()` closes in the same order.
QList<Dataset*> TFData::datasetsInOpenOrder() const {
    return {T_Cfg,  T_Kor,   T_Inst,  T_Deliv, T_Hand,     T_Obnal, T_Latch, T_Hinge,
            T_Lock, T_Glass, T_Furn,  T_Sealants, T_Model, T_Order, T_Doors};
}

// ---------------------------------------------------------------- connection

QString TFData::resolveDatabasePath(const DatabaseSettings& settings, const QString& appDir) {
    // With a server the result is "server:database", the database left as typed; with " host " and
    // "d.fdb" it is "host:d.fdb".
    if (!settings.server.trimmed().isEmpty()) return settings.server.trimmed() + ":" + settings.database;
    // A relative local path is taken from the application folder.
    if (QDir::isRelativePath(settings.database)) return QDir(appDir).absoluteFilePath(settings.database);
    return settings.database;
}

void TFData::connectDatabase(const DatabaseSettings& settings) {
    // Reconnecting first closes everything open.
    if (Conn1.isOpen()) disconnectDatabase();
    fb::ConnectParams params;
    params.server = settings.server.trimmed();
    // A remote path goes to the server unchanged; only a local one is made absolute.
    params.database = params.server.isEmpty() ? resolveDatabasePath(settings, m_appDir) : settings.database;
    if (!settings.clientLibrary.isEmpty()) params.clientLibrary = settings.clientLibrary;
    params.user = User;
    params.password = Password;
    Conn1.open(params);
    // Recorded only after `open()` has succeeded.
    m_connectionPath = resolveDatabasePath(settings, m_appDir);
    // A failure in scripts, dataset opening or the password check closes the connection again
    // before rethrowing, so no half-ready connection remains.
    try {
        Conn1AfterConnect();
    } catch (...) {
        disconnectDatabase();
        throw;
    }
}

void TFData::disconnectDatabase() {
    for (Dataset* d : datasetsInOpenOrder()) d->close();
    // The destructor calls this even when nothing is open; the disconnect notice is sent only when
    // a connection was actually closed.
    const bool wasOpen = Conn1.isOpen();
    Conn1.close();
    if (wasOpen) Conn1AfterDisconnect();
}

void TFData::Conn1AfterConnect() {
    // Scripts run before any dataset opens, so the tables are opened on the upgraded schema.
    RunUpgradeScripts();
    if (showConnection) showConnection(Conn1.params().database.toLower());
    for (Dataset* d : datasetsInOpenOrder()) d->open();
    // A null PASS reads as empty, which is not "00000000", so it still requires `checkPassword`.
    const QString stored = T_CfgPASS->isNull() ? QString() : T_CfgPASS->asString();
    if (stored == QLatin1String("00000000")) return;
    // Missing or rejecting checker: WrongPassword, which `connectDatabase` turns into a
    // disconnect.
    if (!checkPassword || !checkPassword(stored)) throw WrongPassword();
}

void TFData::Conn1AfterDisconnect() {
    if (showConnection) showConnection(QString());
}

// ---------------------------------------------------------------- scripts

void TFData::RunUpgradeScripts() {
    const QDir dir(m_appDir);
    // The folder is listed again after each script, because running a script renames it; the loop
    // ends when no upd*.sql is left, or with the first exception.
    for (;;) {
        // "upd*.sql" is matched without regard to case, in name order.
        static const QRegularExpression pattern("^upd.*\\.sql$", QRegularExpression::CaseInsensitiveOption);
        QStringList scripts;
        for (const QString& name :
             dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase))
            if (pattern.match(name).hasMatch()) scripts << name;
        if (scripts.isEmpty()) return;
        runUpgradeScript(scripts.first());
    }
}

// A script that could not be retired would run again at every start, so it runs only when
// nothing stands in the way of its retirement.
void TFData::runUpgradeScript(const QString& name) {
    const QDir dir(m_appDir);
    const QString path = dir.absoluteFilePath(name);
    // The retired name replaces the last extension: "upd12.sql" becomes "upd12.OLD", and
    // "upd.a.sql" becomes "upd.a.OLD".
    const QString retired = dir.absoluteFilePath(QFileInfo(name).completeBaseName() + ".OLD");
    QString obstacle;
    if (!QFileInfo(dir.absolutePath()).isWritable())
        obstacle = QString("папка %1 закрыта для записи").arg(QDir::toNativeSeparators(dir.absolutePath()));
    else if (QFileInfo(retired).isDir())
        obstacle = QString("на месте %1 находится папка").arg(QDir::toNativeSeparators(retired));
    if (!obstacle.isEmpty()) {
        const QString text = QString("Скрипт %1 не выполнен: его нельзя переименовать в %2, %3")
                                 .arg(QDir::toNativeSeparators(path), QFileInfo(retired).fileName(), obstacle);
        // The obstacle is both logged and thrown, so the connection attempt fails.
        appendErrorLog(errorLogStamp(QDateTime::currentDateTime()) + ' ' + text);
        throw fb::Error(text);
    }

    // Read before anything runs: an unreadable script throws here and is neither run nor renamed.
    const QString text = scriptText(readWholeFile(path));
    auto retire = [&] {
        // An earlier .OLD of the same name is replaced.
        if (QFile::exists(retired)) QFile::remove(retired);
        if (!QFile::rename(path, retired))
            throw fb::Error(QString("Не удается переименовать скрипт %1 в %2").arg(path, retired));
    };
    try {
        ScriptRunner().run(
            Conn1, text,
            [this](const fb::Error& error, const QString& statement) {
                // Each failing statement is logged and accepted, so the script always runs to its
                // end.
                Q_UpdError(error.text(), statement);
                return true;
            },
            [&](int done, int total) {
                if (showScriptProgress) showScriptProgress(name, done, total);
            });
    } catch (...) {
        // Even when the run is broken off, the script is retired before the error goes on, so it
        // is not run again at the next start.
        retire();
        throw;
    }
    retire();
}

// Runs script text directly and returns how many statements failed; each failure is also logged.
int TFData::Q_Upd(const QString& script) {
    int failed = 0;
    ScriptRunner runner;
    runner.run(Conn1, script, [&](const fb::Error& error, const QString& statement) {
        Q_UpdError(error.text(), statement);
        ++failed;
        return true;
    });
    return failed;
}

QString TFData::errorLogPath() const { return QDir(m_appDir).absoluteFilePath("err.log"); }

QString TFData::errorLogStamp(const QDateTime& at) {
    QString stamp = at.date().toString("dd.MM.yyyy");
    // The time is added unless it is exactly midnight; the date is written as dd.MM.yyyy and the
    // time as H:mm:ss.
    if (at.time() != QTime(0, 0)) stamp += ' ' + at.time().toString("H:mm:ss");
    return stamp;
}

void TFData::Q_UpdError(const QString& message, const QString& statement) {
    appendErrorLog(errorLogStamp(QDateTime::currentDateTime()) + ' ' + message + ' ' + statement);
}

// Each entry is appended in one write, its lines ending with CR LF: what the log held stays as
// it was, whatever happens to the program while it writes.
void TFData::appendErrorLog(const QString& entry) {
    // "\r\n" comes first, so an existing CR LF becomes one line end, not two.
    static const QRegularExpression lineBreak("\r\n|\n|\r");
    QString text = entry;
    text.replace(lineBreak, "\r\n");
    QByteArray bytes = (text + "\r\n").toUtf8();
    QFile file(errorLogPath());
    // Looks at the log's last byte; a non-empty log not ending in "\n" first gets a line end.
    if (file.open(QIODevice::ReadOnly) && file.size() > 0 && file.seek(file.size() - 1) &&
        file.read(1) != "\n")
        bytes.prepend("\r\n");   // the last line of the log had no line end
    // The read handle is closed before the file is reopened for appending.
    file.close();
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Append) &&
                         file.write(bytes) == bytes.size() && file.flush();
    // Only the first failure is shown during this object's life; later ones stay silent.
    if (written || m_logFailureShown) return;
    m_logFailureShown = true;
    if (showLogFailure)
        showLogFailure(QString("Не удается записать журнал ошибок %1: %2")
                           .arg(QDir::toNativeSeparators(errorLogPath()), file.errorString()));
}

// ---------------------------------------------------------------- orders

void TFData::T_OrderAfterInsert(Dataset&) {
    // The next number is CFG.NUMBERS + 1: 41 gives 42. With CFG closed or NUMBERS null the first
    // order gets 1.
    const int last = T_Cfg->isActive() && !T_CfgNUMBERS->isNull() ? T_CfgNUMBERS->asInteger() : 0;
    T_OrderNUMBERS->setValue(last + 1);
    T_OrderDATES->setValue(QDate::currentDate());
    T_OrderSTATUS->setValue(0);
    // Tells the post unit to wrap this post in a transaction.
    NewOrderPending = true;
}

// A new order and the advance of the number counter land together: the order's INSERT and the
// CFG update of T_OrderAfterPost run in one transaction, so a failure or a kill between them
// neither loses the counter nor repeats a number. When any of it fails nothing is stored, the
// order stays in insert with the operator's input, NewOrderPending stays set and T_Cfg is out
// of edit, showing what the database holds.
void TFData::T_OrderPostUnit(const std::function<void()>& post) {
    // Edits of existing orders post without the extra transaction.
    if (!NewOrderPending) {
        post();
        return;
    }
    try {
        fb::inTransaction(Conn1, post);
    } catch (...) {
        // `T_OrderAfterPost` may already have cleared the flag inside the failed unit; restoring
        // it makes the next attempt advance the counter again.
        NewOrderPending = true;
        // Drops the CFG edit that `T_OrderAfterPost` may have left open.
        T_Cfg->cancel();
        try {
            T_Cfg->refresh(); // a row posted in the unit that was rolled back
        } catch (...) {
            // The unit's own error is the one to show.
        }
        throw;
    }
}

void TFData::T_OrderAfterPost(Dataset&) {
    if (NewOrderPending) {
        T_Cfg->edit(); // an empty CFG gets its row here
        // The counter takes the order's own number, so a number changed by hand to 100 makes the
        // next order 101.
        T_CfgNUMBERS->setValue(T_OrderNUMBERS->value());
        T_Cfg->post();
    }
    // Cleared after every post, new order or not.
    NewOrderPending = false;
}

// A cancelled insert owes the counter nothing.
void TFData::T_OrderAfterCancel(Dataset&) { NewOrderPending = false; }

QString TFData::statusText(const QVariant& status) { return orderStatusText(status); }

void TFData::T_OrderCalcFields(Dataset&) { T_OrderSTAT->setValue(orderStatusText(T_OrderSTATUS->value())); }

void TFData::T_DoorsCalcFields(Dataset&) {
    // DH and DW are millimetres, turned into metres: 2000 × 800 gives 2.0 × 0.8, an area of 1.6.
    const long double height = T_DoorsDH->asInteger() / 1000.0;
    const long double width = T_DoorsDW->asInteger() / 1000.0;
    const double area = thousandthRound(height * width);
    T_DoorsDS->setValue(area);
    // Two heights plus the width once per POROG + 1: 2000 × 800 gives 4.8 with POROG 0 and 5.6
    // with POROG 1.
    T_DoorsDP->setValue(thousandthRound(height * 2 + width * (T_DoorsPOROG->asInteger() + 1)));
    T_DoorsKOR_SUMALL->setAsMoney(T_DoorsKOR_PRICE->asMoney() + T_DoorsSUM_KD->asMoney());
    const long double koef = T_DoorsGLASS_KOEF->asFloat();
    // PRICE × area × glass factor: 1000 × 1.6 × 1.0 gives 1600.00.
    T_DoorsDOOR_SUM->setAsMoney(Money::fromDouble(T_DoorsPRICE->asMoney().toLongDouble() * area * koef));
}

void TFData::T_ObnalCalcFields(Dataset&) {
    // NAME holds the width as a number: NAME 70 and MATERIAL "X" give "70, X"; a null NAME gives
    // ", X".
    const QString width = T_ObnalNAME->isNull() ? QString() : QString::number(T_ObnalNAME->asInteger());
    T_ObnalNAMEFULL->setValue(width + ", " + T_ObnalMATERIAL->asString());
}
