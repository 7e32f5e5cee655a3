#pragma once

// The data module: the one connection, one dataset per table with its data source and field
// objects, the calculated fields, order numbering, the status texts and the upgrade-script
// runner with its error log. Created once at start and handed to every window.

#include "data/DataSource.h"
#include "data/Dataset.h"
#include "data/fb/Connection.h"

#include <QObject>
#include <QString>

#include <functional>
#include <stdexcept>

// Thrown out of the connect step when the operator's password does not match; what() is the
// message the operator sees before the program ends.
class WrongPassword : public std::runtime_error {
public:
    WrongPassword() : std::runtime_error("Неверный пароль!\nПрограмма будет закрыта.") {}
};

struct DatabaseSettings {
    QString database;        // as configured: a relative path is resolved against AppDir
    QString clientLibrary;
    QString server;          // empty: the embedded engine
};

class TFData : public QObject {
    Q_OBJECT
public:
    static constexpr const char* User = "SYSDBA";
    static constexpr const char* Password = "kv7m2p9tq";

    explicit TFData(const QString& appDir, QObject* parent = nullptr);
    ~TFData() override;

    const QString& appDir() const { return m_appDir; }

    // Opens Conn1 with the settings and runs Conn1AfterConnect. Throws fb::Error or
    // DatasetError when the database cannot be used, WrongPassword when the password check
    // fails (the connection is then closed).
    void connectDatabase(const DatabaseSettings& settings);
    void disconnectDatabase();
    bool connected() const { return Conn1.isOpen(); }
    // The database path as the engine opens it ("server:path" for a server).
    QString connectionPath() const { return m_connectionPath; }
    static QString resolveDatabasePath(const DatabaseSettings& settings, const QString& appDir);

    // Hooks the windows fill in: the main window's connection pane, and the password check
    // (given the stored digest, answers whether the operator may go on).
    std::function<void(const QString&)> showConnection;
    std::function<bool(const QString& storedDigest)> checkPassword;
    // While an upgrade script runs: its file name, the statements run and their number.
    std::function<void(const QString& script, int done, int total)> showScriptProgress;
    // The first failure of a run to write "err.log", with the file's name and the reason.
    std::function<void(const QString& text)> showLogFailure;

    // Runs and retires every "upd*.sql" in AppDir, in name order.
    void RunUpgradeScripts();
    // Executes a script on Conn1; each failing statement is logged by Q_UpdError and skipped.
    // Returns the number of statements that failed.
    int Q_Upd(const QString& script);
    void Q_UpdError(const QString& message, const QString& statement);
    // "err.log" in AppDir, where Q_UpdError writes.
    QString errorLogPath() const;
    // The date and time that begin an entry of the log: "dd.mm.yyyy H:mm:ss", the time left out
    // at exactly midnight.
    static QString errorLogStamp(const QDateTime& at);

    // The STAT text of a STATUS value, from the order-status table.
    static QString statusText(const QVariant& status);
    bool NewOrderPending = false;

    fb::Connection Conn1;

    Dataset *T_Order, *T_Doors, *T_Cfg, *T_Model, *T_Latch, *T_Hinge, *T_Lock, *T_Glass,
        *T_Sealants, *T_Furn, *T_Obnal, *T_Kor, *T_Inst, *T_Deliv, *T_Hand;
    DataSource *DS_Order, *DS_Doors, *DS_Cfg, *DS_Model, *DS_Latch, *DS_Hinge, *DS_Lock,
        *DS_Glass, *DS_Sealants, *DS_Furn, *DS_Obnal, *DS_Kor, *DS_Inst, *DS_Deliv, *DS_Hand;

    Field *T_OrderID_ORDER, *T_OrderNUMBERS, *T_OrderSTATUS, *T_OrderDATES, *T_OrderCUSTOM_NAME,
        *T_OrderCUSTOM_KONT, *T_OrderCUSTOM_TELEF, *T_OrderCUSTOM_ADDR, *T_OrderSUMMA,
        *T_OrderDELIVERY, *T_OrderDELIVERY_SUM, *T_OrderDELIVERY_ROUTE, *T_OrderSTAT;
    Field *T_DoorsID_DOOR, *T_DoorsID_ORDER, *T_DoorsPRICE, *T_DoorsDH, *T_DoorsDW, *T_DoorsPOROG,
        *T_DoorsKOR_PRICE, *T_DoorsSUM_KD, *T_DoorsGLASS_KOEF, *T_DoorsDS, *T_DoorsDP,
        *T_DoorsKOR_SUMALL, *T_DoorsDOOR_SUM;
    Field *T_CfgNUMBERS, *T_CfgPASS;
    Field *T_ModelID_MODEL, *T_ModelID_PARENT, *T_ModelLEVELS, *T_ModelNAME, *T_ModelPICT;
    Field *T_ObnalNAME, *T_ObnalMATERIAL, *T_ObnalNAMEFULL;

    // The tables in the order they are opened after connecting.
    QList<Dataset*> datasetsInOpenOrder() const;

private:
    void Conn1AfterConnect();
    void Conn1AfterDisconnect();
    void T_OrderAfterInsert(Dataset&);
    void T_OrderPostUnit(const std::function<void()>& post);
    void T_OrderAfterPost(Dataset&);
    void T_OrderAfterCancel(Dataset&);
    void T_OrderCalcFields(Dataset&);
    void T_DoorsCalcFields(Dataset&);
    void T_ObnalCalcFields(Dataset&);

    Dataset* makeTable(const char* name, const char* table, const char* key = nullptr,
                       const char* generator = nullptr, const char* orderBy = nullptr);
    DataSource* makeSource(const char* name, Dataset* dataset);
    void defineFields();

    void appendErrorLog(const QString& entry);
    void runUpgradeScript(const QString& name);

    QString m_appDir;
    QString m_connectionPath;
    bool m_logFailureShown = false;
};
