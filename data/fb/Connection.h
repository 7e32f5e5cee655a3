#pragma once

// The one gateway to a Firebird database. Whether the file is opened by the embedded engine
// or through a server is decided once, in open(); everything above this class is the same for
// both.
//
// Transactions: every cursor reads in one long read-only read-committed transaction (it does not
// hold back garbage collection and always sees what is committed); every write runs in a short
// read-committed write transaction that is committed before execute() returns.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>

namespace fb {

// The one exception type of the gateway. what() and text() carry the server's own message.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& text);
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

struct ConnectParams {
    QString database;                          // a path, resolved by the caller
    QString clientLibrary = "libfbclient.so.2";
    QString server;                            // empty: embedded engine
    QString user = "SYSDBA";
    QString password;
};

enum class ColumnType {
    SmallInt,
    Integer,
    BigInt,
    Double,     // DOUBLE PRECISION and FLOAT
    Numeric,    // NUMERIC/DECIMAL with a scale, read as double
    VarChar,
    Char,       // trimmed on reading
    Date,
    Time,
    Timestamp,
    Blob,       // QByteArray (text blobs as QString)
    DbKey,      // RDB$DB_KEY: 8 raw bytes in a QByteArray
    Boolean,
    Other
};

struct Column {
    QString name;       // alias as selected
    QString relation;   // table of the column, empty for expressions
    QString field;      // column name in that table
    ColumnType type = ColumnType::Other;
    int length = 0;     // characters for text columns
    bool nullable = true;
    bool textBlob = false;
};

struct Relation {
    QString name;
    bool isView = false;
};

// Column of a table as the database describes it (from the system tables).
struct TableColumn {
    QString name;
    ColumnType type = ColumnType::Other;
    int length = 0;     // characters for text columns
    bool notNull = false;
};

// Values: NULL is an invalid QVariant; integers are int/qlonglong, doubles double, text QString,
// dates QDate, timestamps QDateTime, blobs and db keys QByteArray.
using Row = QList<QVariant>;

class Cursor {
public:
    virtual ~Cursor() = default;
    virtual const QList<Column>& columns() const = 0;
    // Reads the next row into row; false at the end (the cursor is then closed).
    virtual bool fetch(Row& row) = 0;
};

using TraceSink = std::function<void(const QString&)>;

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void open(const ConnectParams& params);
    void close();
    bool isOpen() const;
    const ConnectParams& params() const;

    // Creates a new database file (dialect 3, page size 8192, default character set WIN1251)
    // and leaves this connection attached to it.
    void create(const ConnectParams& params);

    // A cursor in the read transaction. Parameters are bound by position (?).
    std::unique_ptr<Cursor> openCursor(const QString& sql, const QList<QVariant>& params = {});

    // Runs one statement in a write transaction and commits it. A QByteArray bound to a BLOB
    // parameter is written as a blob. Returns the number of rows inserted, updated or deleted.
    int execute(const QString& sql, const QList<QVariant>& params = {});

    // As execute(), for a statement that gives back one row (INSERT ... RETURNING).
    Row executeReturning(const QString& sql, const QList<QVariant>& params = {});

    // Runs a select and returns all its rows (small lookups).
    QList<Row> query(const QString& sql, const QList<QVariant>& params = {});

    // "SELECT GEN_ID(name, step) FROM RDB$DATABASE"
    qint64 generatorValue(const QString& generator, int step = 1);

    QList<Relation> relations();          // user tables and views, by name
    bool hasPrimaryKey(const QString& table);
    QStringList primaryKey(const QString& table);
    QList<TableColumn> tableColumns(const QString& table);

    // Every statement and transaction step is reported here (the SQL monitor).
    void setTraceSink(TraceSink sink);

    // Backup through the services manager; each verbose line goes to onLine.
    struct BackupConfig {
        QString database;   // absolute path (or server:path as attached)
        QString backupFile; // absolute path
    };
    void backup(const BackupConfig& config, const std::function<void(const QString&)>& onLine);

private:
    void attach(const ConnectParams& params, bool create);

    struct Impl;
    std::unique_ptr<Impl> d;
};

// Gives the embedded engine a lock folder of this user's own (unless FIREBIRD_LOCK is set),
// since the default one belongs to root. Called before the first attach.
void ensureLockFolder();

} // namespace fb
