#pragma once

// The one gateway to a Firebird database. Whether the file is opened by the embedded engine
// or through a server is decided once, in open(); everything above this class is the same for
// both.
//
// Transactions: every cursor reads in one long read-only read-committed transaction (it does not
// hold back garbage collection and always sees what is committed); every write runs in a short
// read-committed write transaction that is committed before execute() returns, unless a
// Transaction (below) is open: then writes join it and land together when it commits.
//
// Every interface of the client library is held by an owner (data/fb/Handles.h): nothing leaks
// when a call fails, and a prepared statement is freed by its last user.

#include "data/DataError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>

namespace fb {

// The one exception type of the gateway. what() and text() carry the server's own message.
class Error : public DataError {
public:
    explicit Error(const QString& text);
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

// One step the connection reports to its trace sink (the SQL monitor): a statement prepared
// or executed with its parameters, a transaction step, attaching or detaching, or the error a
// step ended in. Row fetches and blob transfers are not reported.
enum class TraceKind { Prepare, Execute, Error, Connect, Disconnect, Transaction, Misc };

struct TraceParameter {
    QString name;                  // the column the parameter is compared with, else P1, P2, ...
    QString type;                  // the declared SQL type: VARCHAR, INTEGER, BLOB, ...
    QString direction = QStringLiteral("IN");
    QVariant value;                // NULL: an invalid QVariant; a blob: its bytes
    bool blob = false;

    // ":NAME(type, IN) = value": text in single quotes, "<NULL>", "<BLOB:n>" (n bytes),
    // numbers with a "." separator, dates dd.mm.yyyy.
    QString text() const;
};

struct TraceEvent {
    TraceKind kind = TraceKind::Misc;
    QString text;                       // the statement's SQL, or a short description
    QList<TraceParameter> parameters;   // of a statement execution
    QString error;                      // the server's message when the step failed

    // The text, then one line per parameter, then the error: what the monitor shows.
    QString toText() const;
};

using TraceSink = std::function<void(const TraceEvent&)>;

// Names for the first count parameter marks (?) of sql, as the trace shows them: the column a
// mark is stored into or compared with ("INSERT INTO T (A) VALUES (?)", "A = ?",
// "A IS NOT DISTINCT FROM ?"), else P1, P2, ... by position.
QStringList parameterNames(const QString& sql, int count);

// name as a quoted SQL identifier: "NAME", a double quote inside doubled.
QString quoteIdentifier(const QString& name);

// The QVariant types that carry whole numbers (bool is not one of them).
bool isIntegerMetaType(int typeId);

class Transaction;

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

    // Runs one statement in a write transaction and commits it; while a Transaction of this
    // connection is open, the statement runs in it instead and is committed with it. A
    // QByteArray bound to a BLOB parameter is written as a blob. Returns the number of rows
    // inserted, updated or deleted.
    int execute(const QString& sql, const QList<QVariant>& params = {});

    // As execute(), for a statement that gives back one row (INSERT ... RETURNING).
    Row executeReturning(const QString& sql, const QList<QVariant>& params = {});

    // Runs a select and returns all its rows (small lookups).
    QList<Row> query(const QString& sql, const QList<QVariant>& params = {});

    // "SELECT GEN_ID("name", step) FROM RDB$DATABASE" (the name quoted as an identifier)
    qint64 generatorValue(const QString& generator, int step = 1);

    QList<Relation> relations();          // user tables and views, by name
    bool hasPrimaryKey(const QString& table);
    QStringList primaryKey(const QString& table);
    QList<TableColumn> tableColumns(const QString& table);

    // Every statement and transaction step is reported here (the SQL monitor); an empty sink
    // turns reporting off.
    void setTraceSink(TraceSink sink);

    // Prepared statements not yet freed: those kept for reuse and those a cursor reads through.
    int statementCount() const;

    // The explicit transaction open on this connection, or nullptr.
    Transaction* currentTransaction() const;

private:
    friend class Transaction;
    void attach(const ConnectParams& params, bool create);

    struct Impl;
    std::unique_ptr<Impl> d;
};

// A unit of work: every write of its connection made while it is open (execute(),
// executeReturning(), generatorValue(), and so every dataset's post) runs in this one
// read-committed transaction, and all of it is committed together or not at all. It rolls back
// unless committed; closing the connection rolls it back too. One at a time per connection.
//
//     fb::Transaction work(connection);
//     connection.execute(...);   // joins work
//     dataset->post();           // joins work
//     work.commit();             // leaving the scope without it rolls everything back
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();
    bool isActive() const;

private:
    friend struct Session;
    friend class Connection;
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Runs work in one Transaction of connection: committed when work returns, rolled back when
// it throws (the exception goes on).
template <typename Work> void inTransaction(Connection& connection, Work&& work) {
    Transaction transaction(connection);
    std::forward<Work>(work)();
    transaction.commit();
}

// Gives the embedded engine a lock folder of this user's own (unless FIREBIRD_LOCK is set),
// since the default one belongs to root. Called before the first attach.
void ensureLockFolder();

} // namespace fb
