/*
 * Implements fb::Connection over the Firebird interfaces of a client library loaded at run time. A
 * Session holds the library's interfaces and one throwing status wrapper. It also holds the
 * attachment, a read-only read-committed transaction started on first use, the explicit
 * Transaction if one is open, and two size-limited caches of prepared statements. Cursors read in
 * the read transaction. Writes are prepared there too, then run in the open explicit transaction
 * or in a write transaction of their own that is committed at once; DDL first drops the caches and
 * the idle read transaction. Engine failures are traced and rethrown as fb::Error with the
 * server's text.
 */
#include "data/fb/Connection.h"

#include "data/fb/ClientLibrary.h"
#include "data/fb/Handles.h"
#include "data/fb/Messages.h"

#include <QDir>

#include <firebird/Interface.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fb {

using namespace detail;
using Firebird::FbException;
using Firebird::IStatus;
using Firebird::ThrowStatusWrapper;

// fb::Error is a DataError carrying only the message text.
Error::Error(const QString& text) : DataError(text) {}

namespace {

// Dialect 3 is used both when preparing statements and when creating a database.
constexpr unsigned SqlDialect = 3;
// The size of each blob segment read or written: a blob of 100,000 bytes is written as 32,768,
// 32,768, 32,768 and 1,696 bytes.
constexpr int BlobPiece = 32 * 1024;
// The limit holds for each of the two caches separately, so up to 256 statements may be cached.
constexpr size_t StatementCacheSize = 128;
// Only transactions that change metadata wait this long for a lock; the others fail at once on a
// conflict.
constexpr int MetadataLockTimeoutSeconds = 10;

// Only queries, data changes and procedure calls are kept in the caches; DDL and any other kind is
// prepared anew each time.
bool isCacheable(unsigned statementType) {
    switch (statementType) {
    case isc_info_sql_stmt_select:
    case isc_info_sql_stmt_select_for_upd:
    case isc_info_sql_stmt_insert:
    case isc_info_sql_stmt_update:
    case isc_info_sql_stmt_delete:
    case isc_info_sql_stmt_exec_procedure:
        return true;
    default:
        return false;
    }
}

// These two kinds are read through a result set; every other kind is executed.
bool returnsRows(unsigned statementType) {
    return statementType == isc_info_sql_stmt_select ||
           statementType == isc_info_sql_stmt_select_for_upd;
}

} // namespace

// A prepared statement with the layout of its messages, shared by the statement cache and the
// cursor that currently reads through it. The last owner to let go frees the statement.
struct Prepared {
    // Each Prepared counts itself in the session's liveStatements while it exists, cached or held
    // by a cursor, which is what statementCount reports; the session must therefore outlive it.
    explicit Prepared(int& live) : live(live) { ++live; }
    ~Prepared() { --live; }
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;

    int& live; // the session's count of statements not yet freed
    Handle<Firebird::IStatement> statement;
    QString sql;
    unsigned type = 0;
    Ref<Firebird::IMessageMetadata> inputMeta;
    // The layout the engine declared for the parameters; its size is the number of values bind
    // requires.
    std::vector<Field> inputs;
    // Names found in the SQL text for the parameters, used only to label them in the trace.
    QStringList inputNames;
    Ref<Firebird::IMessageMetadata> outputMeta;
    std::vector<Field> outputs;
    // The size of the output message, zero when the statement has no output metadata.
    unsigned outputLength = 0;
    QList<Column> columns;

    // Input metadata built for the last set of parameter types.
    QByteArray boundSignature;
    Ref<Firebird::IMessageMetadata> boundMeta;
    std::vector<Field> boundFields;
    unsigned boundLength = 0;

    // True while a cursor reads through this statement; prepare then prepares a fresh one, and
    // evictOldest passes it over.
    bool cursorOpen = false;
    // The session's useCounter at the last hand-out, so the smallest value is the least recently
    // used.
    quint64 lastUse = 0;
};

using PreparedPtr = std::shared_ptr<Prepared>;

class CursorImpl;

// Everything the connection holds; cursors reach it while they live. Members are declared so
// that statements go before the transactions they ran in, and those before the attachment.
struct Session {
    ConnectParams params;
    Firebird::IMaster* master = nullptr;
    Firebird::IUtil* util = nullptr;
    Firebird::IProvider* provider = nullptr;
    // The status object and the wrapper that throws FbException from it; the wrapper points into
    // the status, so load drops it before replacing the status.
    Disposable<IStatus> status;
    std::unique_ptr<ThrowStatusWrapper> st;
    Handle<Firebird::IAttachment> attachment;
    Handle<Firebird::ITransaction> readTransaction;
    Transaction::Impl* unit = nullptr; // the explicit transaction open, if any
    // Both caches are keyed by the exact SQL text; the same text used for reading and for writing
    // gets one entry in each.
    std::map<QString, PreparedPtr> readCache;
    std::map<QString, PreparedPtr> writeCache;
    quint64 useCounter = 0;
    int liveStatements = 0;
    // The cursors still reading; close finishes them, and while any exist a metadata change keeps
    // the read transaction.
    std::set<CursorImpl*> cursors;
    TraceSink trace;

    // A server of only spaces counts as none: the database file is opened in-process.
    bool embedded() const { return params.server.trimmed().isEmpty(); }

    // Does nothing without a trace sink.
    void report(TraceKind kind, const QString& text, QList<TraceParameter> parameters = {},
                const QString& error = {}) const {
        if (trace) trace(TraceEvent{kind, text, std::move(parameters), error});
    }

    // Formats the server's message, traces it with the statement and its parameters, then throws
    // it as fb::Error.
    [[noreturn]] void fail(const FbException& e, const QString& sql = {},
                           QList<TraceParameter> parameters = {}) const {
        const QString text = errorText(master, e);
        report(TraceKind::Error, sql, std::move(parameters), text);
        throw Error(text);
    }

    // masterInterface returns the same master for a path already loaded; only a different library
    // replaces the status and the interfaces taken from it.
    void load(const ConnectParams& p) {
        Firebird::IMaster* m = masterInterface(p.clientLibrary);
        if (m == master) return;
        st.reset();
        status = Disposable<IStatus>(m->getStatus());
        master = m;
        util = master->getUtilInterface();
        provider = master->getDispatcher();
        st = std::make_unique<ThrowStatusWrapper>(status.get());
    }

    void requireOpen() const {
        if (!attachment) throw Error(QStringLiteral("Нет соединения с базой данных"));
    }

    // Example: server " host " and database "/data/x.fdb" give "host:/data/x.fdb"; an embedded
    // connection uses the path alone.
    QByteArray attachName() const {
        if (embedded()) return params.database.toLocal8Bit();
        return (params.server.trimmed() + QLatin1Char(':') + params.database).toLocal8Bit();
    }

    // The connection's character set is UTF8, so text travels as UTF-8 whatever the database's own
    // set; an empty user falls back to SYSDBA and an embedded attach sends no password.
    Disposable<Firebird::IXpbBuilder> connectionBlock() {
        Disposable<Firebird::IXpbBuilder> dpb(
            util->getXpbBuilder(st.get(), Firebird::IXpbBuilder::DPB, nullptr, 0));
        const QByteArray user = params.user.isEmpty() ? QByteArray("SYSDBA") : params.user.toUtf8();
        dpb->insertString(st.get(), isc_dpb_user_name, user.constData());
        dpb->insertString(st.get(), isc_dpb_lc_ctype, "UTF8");
        if (embedded()) {
            dpb->insertString(st.get(), isc_dpb_config, EmbeddedProviders);
        } else {
            const QByteArray password = params.password.toUtf8();
            dpb->insertString(st.get(), isc_dpb_password, password.constData());
        }
        return dpb;
    }

    enum class Kind { Read, Write, MetadataChange };

    // Every transaction is read committed and reads the latest committed record version; only the
    // access mode and the lock wait differ by kind.
    Handle<Firebird::ITransaction> startTransaction(Kind kind) {
        Disposable<Firebird::IXpbBuilder> tpb(
            util->getXpbBuilder(st.get(), Firebird::IXpbBuilder::TPB, nullptr, 0));
        tpb->insertTag(st.get(), isc_tpb_read_committed);
        tpb->insertTag(st.get(), isc_tpb_rec_version);
        tpb->insertTag(st.get(), kind == Kind::Read ? isc_tpb_read : isc_tpb_write);
        if (kind == Kind::MetadataChange) {
            // The engine's own garbage collector may hold a table for a moment after a
            // change: a DROP or ALTER waits for it instead of failing at once.
            tpb->insertTag(st.get(), isc_tpb_wait);
            tpb->insertInt(st.get(), isc_tpb_lock_timeout, MetadataLockTimeoutSeconds);
        } else {
            tpb->insertTag(st.get(), isc_tpb_nowait);
        }
        return Handle<Firebird::ITransaction>(
            master, attachment->startTransaction(st.get(), tpb->getBufferLength(st.get()),
                                                 tpb->getBuffer(st.get())));
    }

    // Started on first use and kept until a metadata change or close ends it.
    Firebird::ITransaction* readTra() {
        if (!readTransaction) {
            readTransaction = startTransaction(Kind::Read);
            report(TraceKind::Transaction, QStringLiteral("start read transaction"));
        }
        return readTransaction.get();
    }

    // Ends the read transaction (it changed nothing, so ending it is all it needs).
    void endReadTransaction() {
        if (!readTransaction) return;
        readTransaction.reset();
        report(TraceKind::Transaction, QStringLiteral("end read transaction"));
    }

    // Prepared in tra with metadata fetched at once; the field layouts and the columns given to
    // cursors are all taken here, once per statement.
    PreparedPtr prepareNew(const QString& sql, Firebird::ITransaction* tra) {
        report(TraceKind::Prepare, sql);
        const QByteArray text = sql.toUtf8();
        auto p = std::make_shared<Prepared>(liveStatements);
        p->sql = sql;
        p->statement = Handle<Firebird::IStatement>(
            master, attachment->prepare(st.get(), tra, text.size(), text.constData(), SqlDialect,
                                        Firebird::IStatement::PREPARE_PREFETCH_METADATA));
        p->type = p->statement->getType(st.get());
        p->inputMeta.reset(p->statement->getInputMetadata(st.get()));
        p->inputs = describe(*st, p->inputMeta.get());
        p->inputNames = parameterNames(sql, int(p->inputs.size()));
        p->outputMeta.reset(p->statement->getOutputMetadata(st.get()));
        p->outputs = describe(*st, p->outputMeta.get());
        p->outputLength = p->outputMeta ? p->outputMeta->getMessageLength(st.get()) : 0;
        for (unsigned i = 0; i < p->outputs.size(); ++i)
            p->columns.append(columnOf(*st, p->outputMeta.get(), i, p->outputs[i]));
        return p;
    }

    // A prepared statement for sql, from the cache of its transaction kind when one is free.
    PreparedPtr prepare(const QString& sql, bool write, Firebird::ITransaction* tra) {
        auto& cache = write ? writeCache : readCache;
        if (auto it = cache.find(sql); it != cache.end() && !it->second->cursorOpen) {
            it->second->lastUse = ++useCounter;
            return it->second;
        }
        PreparedPtr p = prepareNew(sql, tra);
        p->lastUse = ++useCounter;
        if (!isCacheable(p->type) || cache.count(sql)) return p;
        if (cache.size() >= StatementCacheSize) evictOldest(cache);
        cache.emplace(sql, p);
        return p;
    }

    // Scans the whole cache for the smallest lastUse among free entries; when every entry has an
    // open cursor nothing is removed, and the cache then holds one more than the limit.
    void evictOldest(std::map<QString, PreparedPtr>& cache) {
        auto oldest = cache.end();
        for (auto it = cache.begin(); it != cache.end(); ++it)
            if (!it->second->cursorOpen &&
                (oldest == cache.end() || it->second->lastUse < oldest->second->lastUse))
                oldest = it;
        if (oldest != cache.end()) cache.erase(oldest);
    }

    // Statements prepared before a change of metadata may describe tables that no longer
    // look the same, and they hold those tables in use: drop them (a cursor still reading
    // keeps its own until it finishes).
    void clearCaches() {
        readCache.clear();
        writeCache.clear();
    }

    // A transaction keeps every table it has read in use until it ends, and so do prepared
    // statements: a DROP would fail with "object in use". The read transaction is ended here
    // when no cursor reads in it; the next read starts a fresh one.
    void prepareForMetadataChange() {
        clearCaches();
        if (cursors.empty()) endReadTransaction();
    }

    // Reads pieces of at most BlobPiece bytes; RESULT_SEGMENT marks a piece of a longer segment,
    // so both results append, and any other result ends the blob.
    QByteArray readBlob(Firebird::ITransaction* tra, ISC_QUAD id) {
        QByteArray bytes;
        Handle<Firebird::IBlob> blob(master, attachment->openBlob(st.get(), tra, &id, 0, nullptr));
        char piece[BlobPiece];
        for (;;) {
            unsigned got = 0;
            const int result = blob->getSegment(st.get(), sizeof piece, piece, &got);
            if (result != IStatus::RESULT_OK && result != IStatus::RESULT_SEGMENT) break;
            bytes.append(piece, got);
        }
        // Closed through the throwing wrapper, so a failure to close reaches the caller.
        blob.end([&](Firebird::IBlob* b) { b->close(st.get()); });
        return bytes;
    }

    // Writes the bytes as new segments in tra and returns the blob's id for the input message;
    // empty bytes give a blob with no segments.
    ISC_QUAD writeBlob(Firebird::ITransaction* tra, const QByteArray& bytes) {
        ISC_QUAD id{};
        Handle<Firebird::IBlob> blob(master,
                                     attachment->createBlob(st.get(), tra, &id, 0, nullptr));
        for (qsizetype at = 0; at < bytes.size(); at += BlobPiece) {
            const auto n = std::min<qsizetype>(BlobPiece, bytes.size() - at);
            blob->putSegment(st.get(), unsigned(n), bytes.constData() + at);
        }
        blob.end([&](Firebird::IBlob* b) { b->close(st.get()); });
        return id;
    }

    // The parameters as the trace shows them.
    QList<TraceParameter> traced(const Prepared& p, const QList<QVariant>& params) const {
        QList<TraceParameter> list;
        // Without a sink the list is not built at all.
        if (!trace) return list;
        for (size_t i = 0; i < p.inputs.size() && i < size_t(params.size()); ++i) {
            TraceParameter t;
            t.name = p.inputNames.value(qsizetype(i));
            t.type = typeName(p.inputs[i]);
            t.value = params[qsizetype(i)];
            t.blob = p.inputs[i].type == SQL_BLOB;
            list << t;
        }
        return list;
    }

    // Fills the input message for params; blobs are written in tra. Returns the metadata of
    // the message (owned by p), or nullptr for a statement without parameters.
    Firebird::IMessageMetadata* bind(Prepared& p, const QList<QVariant>& params,
                                     Firebird::ITransaction* tra,
                                     std::vector<unsigned char>& buffer) {
        // The count is checked before any blob is written, so a wrong call writes nothing.
        if (size_t(params.size()) != p.inputs.size())
            throw Error(QStringLiteral("Неверное число параметров запроса: нужно %1, передано %2")
                            .arg(p.inputs.size())
                            .arg(params.size()));
        if (p.inputs.empty()) return nullptr;

        std::vector<Slot> items;
        items.reserve(p.inputs.size());
        for (size_t i = 0; i < p.inputs.size(); ++i) {
            // Blob values are written first, in the statement's own transaction, since the message
            // carries only their ids.
            items.push_back(slotFor(params[qsizetype(i)], p.inputs[i]));
            if (items.back().type == SQL_BLOB && !items.back().null)
                items.back().blobId = writeBlob(tra, items.back().bytes);
        }

        // The parameter types come from the values given, not from the declared layout; adding 1
        // to a Firebird SQL type marks it nullable, so every parameter can take null.
        const QByteArray sig = signature(items);
        if (!p.boundMeta || sig != p.boundSignature) {
            Ref<Firebird::IMetadataBuilder> builder(p.inputMeta->getBuilder(st.get()));
            for (unsigned i = 0; i < items.size(); ++i) {
                const Slot& s = items[i];
                builder->setType(st.get(), i, s.type | 1);
                builder->setSubType(st.get(), i, s.subType);
                builder->setLength(st.get(), i, s.length);
                builder->setCharSet(st.get(), i, s.charset);
                builder->setScale(st.get(), i, s.scale);
            }
            Ref<Firebird::IMessageMetadata> meta(builder->getMetadata(st.get()));
            p.boundFields = describe(*st, meta.get());
            p.boundLength = meta->getMessageLength(st.get());
            p.boundMeta = std::move(meta);
            p.boundSignature = sig;
        }

        // Zero-filled to the bound length, then each value and its null flag go at the offsets of
        // the rebuilt layout.
        buffer.assign(p.boundLength, 0);
        for (size_t i = 0; i < items.size(); ++i)
            writeSlot(items[i], p.boundFields[i].offset, p.boundFields[i].nullOffset,
                      buffer.data());
        return p.boundMeta.get();
    }

    // Blob columns are read in the same transaction as the row, while decoding.
    Row decode(const Prepared& p, const std::vector<unsigned char>& buffer,
               Firebird::ITransaction* tra) {
        Row row;
        row.reserve(qsizetype(p.outputs.size()));
        const BlobReader blobs = [&](const ISC_QUAD& id) { return readBlob(tra, id); };
        for (const Field& f : p.outputs)
            row.append(readField(f, buffer.data(), blobs));
        return row;
    }

    // Executes p in tra. The first row a statement gives back (a select, RETURNING, a
    // procedure) goes to firstRow. Returns the number of rows changed.
    int run(Prepared& p, const QList<QVariant>& params, Firebird::ITransaction* tra,
            Row* firstRow) {
        std::vector<unsigned char> in;
        auto* inMeta = bind(p, params, tra, in);
        report(TraceKind::Execute, p.sql, traced(p, params));
        std::vector<unsigned char> out(p.outputLength);
        if (returnsRows(p.type)) {
            Handle<Firebird::IResultSet> rs(
                master,
                p.statement->openCursor(st.get(), tra, inMeta, in.data(), p.outputMeta.get(), 0));
            if (rs->fetchNext(st.get(), out.data()) == IStatus::RESULT_OK && firstRow)
                *firstRow = decode(p, out, tra);
            rs.end([&](Firebird::IResultSet* r) { r->close(st.get()); });
            return 0;
        }
        p.statement->execute(st.get(), tra, inMeta, in.data(),
                             p.outputs.empty() ? nullptr : p.outputMeta.get(),
                             p.outputs.empty() ? nullptr : out.data());
        if (firstRow && !p.outputs.empty()) *firstRow = decode(p, out, tra);
        if (p.type == isc_info_sql_stmt_ddl) return 0;
        return int(p.statement->getAffectedRecords(st.get()));
    }

    int write(const QString& sql, const QList<QVariant>& params, Row* firstRow);

    void detachCursors();
    void close();
};

struct Transaction::Impl {
    Transaction* owner = nullptr;
    Session* session = nullptr;
    Handle<Firebird::ITransaction> handle;

    // Rolls back what is still open and lets go of the connection.
    void abandon() {
        if (!session) return;
        Session* s = session;
        s->unit = nullptr;
        session = nullptr;
        if (handle) {
            handle.reset();
            s->report(TraceKind::Transaction, QStringLiteral("rollback"));
        }
    }
};

int Session::write(const QString& sql, const QList<QVariant>& params, Row* firstRow) {
    requireOpen();
    PreparedPtr p;
    Handle<Firebird::ITransaction> own;
    try {
        // Prepared in the read transaction, so that the kind of the statement decides the
        // kind of the write transaction.
        p = prepare(sql, true, readTra());
        // Inside an explicit transaction the statement simply runs in it: no transaction of its
        // own, no commit, and no cache clearing for DDL.
        if (unit) return run(*p, params, unit->handle.get(), firstRow);
        const bool ddl = p->type == isc_info_sql_stmt_ddl;
        // Must come before the metadata transaction starts, so that the cached statements and the
        // read transaction no longer hold the tables in use.
        if (ddl) prepareForMetadataChange();
        own = startTransaction(ddl ? Kind::MetadataChange : Kind::Write);
        report(TraceKind::Transaction, QStringLiteral("start transaction"));
        const int affected = run(*p, params, own.get(), firstRow);
        // Committed before the trace reports it; a failing commit lands in the catch below.
        own.end([&](Firebird::ITransaction* t) { t->commit(st.get()); });
        report(TraceKind::Transaction, QStringLiteral("commit"));
        return affected;
    } catch (const FbException& e) {
        // Dropping the uncommitted transaction is reported as a rollback before the failure is
        // traced and thrown as fb::Error.
        if (own) {
            own.reset();
            report(TraceKind::Transaction, QStringLiteral("rollback"));
        }
        fail(e, sql, p ? traced(*p, params) : QList<TraceParameter>{});
    } catch (...) {
        if (own) {
            own.reset();
            report(TraceKind::Transaction, QStringLiteral("rollback"));
        }
        throw;
    }
}

class CursorImpl final : public Cursor {
public:
    // Takes a share of the prepared statement and the open result set, marks the statement busy
    // and registers with the session so that close can finish it.
    CursorImpl(Session* owner, PreparedPtr prepared, Handle<Firebird::IResultSet> rs)
        : m_owner(owner), m_prepared(std::move(prepared)), m_rs(std::move(rs)),
          m_buffer(m_prepared->outputLength) {
        m_prepared->cursorOpen = true;
        // A copy, so the columns stay readable after finish has let go of the statement.
        m_columns = m_prepared->columns;
        m_owner->cursors.insert(this);
    }

    ~CursorImpl() override { finish(); }

    const QList<Column>& columns() const override { return m_columns; }

    // Decodes each row in the read transaction. At the end of the rows or on a failure the cursor
    // finishes itself, and every later call returns false.
    bool fetch(Row& row) override {
        if (!m_rs) return false;
        try {
            if (m_rs->fetchNext(m_owner->st.get(), m_buffer.data()) == IStatus::RESULT_OK) {
                row = m_owner->decode(*m_prepared, m_buffer, m_owner->readTransaction.get());
                return true;
            }
        } catch (const FbException& e) {
            // Copied first because finish clears the owner and the statement.
            Session* owner = m_owner;
            const QString sql = m_prepared->sql;
            finish();
            owner->fail(e, sql);
        }
        finish();
        return false;
    }

    // Closes the result set and lets go of the statement; the cursor then reads no more rows.
    void finish() {
        // A null owner marks a finished cursor, so finishing twice does nothing.
        if (!m_owner) return;
        m_rs.reset();
        if (m_prepared) m_prepared->cursorOpen = false;
        m_prepared.reset();
        m_owner->cursors.erase(this);
        m_owner = nullptr;
    }

private:
    Session* m_owner;
    PreparedPtr m_prepared;
    Handle<Firebird::IResultSet> m_rs;
    std::vector<unsigned char> m_buffer;
    QList<Column> m_columns;
};

void Session::detachCursors() {
    // finish removes the cursor from the set, so the loop ends when all are finished.
    while (!cursors.empty())
        (*cursors.begin())->finish();
}

// The order follows the rule of Session's members: the explicit transaction, the cursors, the
// cached statements and the read transaction all go before the attachment.
void Session::close() {
    if (!attachment) return;
    if (unit) unit->abandon();
    detachCursors();
    clearCaches();
    endReadTransaction();
    attachment.reset();
    report(TraceKind::Disconnect, QStringLiteral("detach"));
}

struct Connection::Impl : Session {};

Connection::Connection() : d(std::make_unique<Impl>()) {}

Connection::~Connection() {
    // Whoever listens may already be gone while its owner tears down.
    d->trace = nullptr;
    d->close();
}

void Connection::open(const ConnectParams& params) { attach(params, false); }

void Connection::create(const ConnectParams& params) { attach(params, true); }

// Any connection already open is closed first. The lock folder is settled before the library
// loads, and the parameters are stored first because attachName reads them.
void Connection::attach(const ConnectParams& params, bool create) {
    close();
    ensureLockFolder();
    d->load(params);
    d->params = params;
    const QByteArray name = d->attachName();
    try {
        auto dpb = d->connectionBlock();
        if (create) {
            // A new database gets pages of 8192 bytes, dialect 3 and WIN1251 as its character set,
            // while the connection itself still talks UTF8.
            dpb->insertInt(d->st.get(), isc_dpb_page_size, 8192);
            dpb->insertInt(d->st.get(), isc_dpb_sql_dialect, SqlDialect);
            dpb->insertString(d->st.get(), isc_dpb_set_db_charset, "WIN1251");
        }
        const unsigned length = dpb->getBufferLength(d->st.get());
        const unsigned char* buffer = dpb->getBuffer(d->st.get());
        d->attachment = Handle<Firebird::IAttachment>(
            d->master,
            create ? d->provider->createDatabase(d->st.get(), name.constData(), length, buffer)
                   : d->provider->attachDatabase(d->st.get(), name.constData(), length, buffer));
    } catch (const FbException& e) {
        d->fail(e, (create ? QStringLiteral("create ") : QStringLiteral("attach ")) +
                       QString::fromLocal8Bit(name));
    }
    d->report(TraceKind::Connect, (create ? QStringLiteral("create: ") : QStringLiteral("attach: ")) +
                                      QString::fromLocal8Bit(name));
}

void Connection::close() {
    d->close();
}

bool Connection::isOpen() const {
    return bool(d->attachment);
}

const ConnectParams& Connection::params() const {
    return d->params;
}

std::unique_ptr<Cursor> Connection::openCursor(const QString& sql, const QList<QVariant>& params) {
    d->requireOpen();
    PreparedPtr p;
    try {
        Firebird::ITransaction* tra = d->readTra();
        p = d->prepare(sql, false, tra);
        // This Error is not an FbException, so it leaves without a trace event.
        if (!returnsRows(p->type))
            throw Error(QStringLiteral("Запрос не возвращает строк: %1").arg(sql));
        std::vector<unsigned char> in;
        auto* inMeta = d->bind(*p, params, tra, in);
        d->report(TraceKind::Execute, sql, d->traced(*p, params));
        Handle<Firebird::IResultSet> rs(
            d->master,
            p->statement->openCursor(d->st.get(), tra, inMeta, in.data(), p->outputMeta.get(), 0));
        // The cursor holds the statement from here on; the read transaction stays open while it
        // reads.
        return std::make_unique<CursorImpl>(d.get(), std::move(p), std::move(rs));
    } catch (const FbException& e) {
        d->fail(e, sql, p ? d->traced(*p, params) : QList<TraceParameter>{});
    }
}

int Connection::execute(const QString& sql, const QList<QVariant>& params) {
    // Runs in the explicit transaction if one is open, otherwise in its own committed at once;
    // returns the rows changed.
    return d->write(sql, params, nullptr);
}

Row Connection::executeReturning(const QString& sql, const QList<QVariant>& params) {
    Row row;
    d->write(sql, params, &row);
    return row;
}

// Reads every row into memory before returning.
QList<Row> Connection::query(const QString& sql, const QList<QVariant>& params) {
    QList<Row> rows;
    auto cursor = openCursor(sql, params);
    Row row;
    while (cursor->fetch(row))
        rows.append(row);
    return rows;
}

// Goes through the write path, so the generator moves in a write transaction or in the open
// explicit one. Example: step 1 returns the next value, and step 0 returns the current one
// unchanged.
qint64 Connection::generatorValue(const QString& generator, int step) {
    const QString sql = QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE")
                            .arg(quoteIdentifier(generator))
                            .arg(step);
    Row row;
    d->write(sql, {}, &row);
    if (row.isEmpty())
        throw Error(QStringLiteral("Генератор %1 не вернул значения").arg(generator));
    return row.first().toLongLong();
}

int Connection::statementCount() const {
    return d->liveStatements;
}

Transaction* Connection::currentTransaction() const {
    return d->unit ? d->unit->owner : nullptr;
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Connection& connection) : d(std::make_unique<Impl>()) {
    // A connection has at most one explicit transaction; a second one throws before anything
    // starts.
    Session& s = *connection.d;
    s.requireOpen();
    if (s.unit) throw Error(QStringLiteral("Транзакция уже начата"));
    try {
        d->handle = s.startTransaction(Session::Kind::Write);
    } catch (const FbException& e) {
        s.fail(e, QStringLiteral("start transaction"));
    }
    // Registered only after the engine started it, so a failed start leaves the session as it was.
    d->session = &s;
    d->owner = this;
    s.unit = d.get();
    s.report(TraceKind::Transaction, QStringLiteral("start transaction"));
}

// A transaction neither committed nor rolled back is abandoned here, which traces a rollback.
Transaction::~Transaction() { d->abandon(); }

// Committing a finished transaction throws. A failed commit abandons the transaction before
// throwing, so the session is free either way.
void Transaction::commit() {
    if (!d->session) throw Error(QStringLiteral("Транзакция уже завершена"));
    Session& s = *d->session;
    try {
        d->handle.end([&](Firebird::ITransaction* t) { t->commit(s.st.get()); });
    } catch (const FbException& e) {
        d->abandon();
        s.fail(e, QStringLiteral("commit"));
    }
    s.unit = nullptr;
    d->session = nullptr;
    s.report(TraceKind::Transaction, QStringLiteral("commit"));
}

// A second rollback, or one after a commit, does nothing.
void Transaction::rollback() { d->abandon(); }

bool Transaction::isActive() const { return d->session != nullptr; }

// User tables and views only, sorted by name; a view is told apart by its view BLR.
QList<Relation> Connection::relations() {
    QList<Relation> result;
    const auto rows = query(QStringLiteral(
        "SELECT TRIM(RDB$RELATION_NAME), RDB$VIEW_BLR IS NOT NULL FROM RDB$RELATIONS "
        "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    for (const Row& row : rows)
        result.append({row[0].toString(), row[1].toBool()});
    return result;
}

// Key columns in their order within the key, empty when the table has no primary key.
QStringList Connection::primaryKey(const QString& table) {
    QStringList columns;
    const auto rows = query(QStringLiteral("SELECT TRIM(s.RDB$FIELD_NAME) "
                                           "FROM RDB$RELATION_CONSTRAINTS c "
                                           "JOIN RDB$INDEX_SEGMENTS s "
                                           "ON s.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
                                           "WHERE c.RDB$RELATION_NAME = ? "
                                           "AND c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                                           "ORDER BY s.RDB$FIELD_POSITION"),
                            {table});
    for (const Row& row : rows)
        columns.append(row[0].toString());
    return columns;
}

bool Connection::hasPrimaryKey(const QString& table) {
    return !primaryKey(table).isEmpty();
}

// Integer types with a non-zero scale become Numeric: type 8 with scale -2 is Numeric, with scale
// 0 Integer. Lengths are taken only for the two character types, in characters where the system
// table gives them.
QList<TableColumn> Connection::tableColumns(const QString& table) {
    const auto rows =
        query(QStringLiteral("SELECT TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, f.RDB$FIELD_SCALE, "
                             "COALESCE(f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_LENGTH), "
                             "COALESCE(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0) "
                             "FROM RDB$RELATION_FIELDS rf "
                             "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                             "WHERE rf.RDB$RELATION_NAME = ? ORDER BY rf.RDB$FIELD_POSITION"),
              {table});
    QList<TableColumn> columns;
    for (const Row& row : rows) {
        TableColumn c;
        c.name = row[0].toString();
        const int scale = row[2].toInt();
        switch (row[1].toInt()) {
        case 7:
            c.type = scale ? ColumnType::Numeric : ColumnType::SmallInt;
            break;
        case 8:
            c.type = scale ? ColumnType::Numeric : ColumnType::Integer;
            break;
        case 16:
            c.type = scale ? ColumnType::Numeric : ColumnType::BigInt;
            break;
        case 10:
        case 11:
        case 27:
            c.type = ColumnType::Double;
            break;
        case 14:
            c.type = ColumnType::Char;
            c.length = row[3].toInt();
            break;
        case 37:
            c.type = ColumnType::VarChar;
            c.length = row[3].toInt();
            break;
        case 12:
            c.type = ColumnType::Date;
            break;
        case 13:
            c.type = ColumnType::Time;
            break;
        case 35:
            c.type = ColumnType::Timestamp;
            break;
        case 261:
            c.type = ColumnType::Blob;
            break;
        case 23:
            c.type = ColumnType::Boolean;
            break;
        default:
            c.type = ColumnType::Other;
        }
        // Not null when the column or its domain says so; the column's own flag comes first.
        c.notNull = row[4].toInt() != 0;
        columns.append(c);
    }
    return columns;
}

void Connection::setTraceSink(TraceSink sink) {
    d->trace = std::move(sink);
}

// An existing non-empty FIREBIRD_LOCK is left alone. Otherwise a folder for this user under the
// temporary directory is created with mode 0700, for example ".../vantor-fb-lock-1000" for user
// 1000, and set in the process's environment.
void ensureLockFolder() {
    const char* current = std::getenv("FIREBIRD_LOCK");
    if (current && *current) return;
    QByteArray path = QDir::tempPath().toLocal8Bit() + "/vantor-fb-lock-" +
                      QByteArray::number(qulonglong(getuid()));
    struct stat info {};
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        throw Error(
            QStringLiteral("Не удалось создать папку блокировок %1: %2")
                .arg(QString::fromLocal8Bit(path), QString::fromLocal8Bit(strerror(errno))));
    // lstat does not follow links, so a link does not pass the directory test; a folder that fails
    // the test is replaced by a new unique one from mkdtemp.
    if (lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) {
        // Somebody else's folder under our name: take a fresh one of our own.
        QByteArray pattern = path + "-XXXXXX";
        if (!mkdtemp(pattern.data()))
            throw Error(QStringLiteral("Не удалось создать папку блокировок %1")
                            .arg(QString::fromLocal8Bit(path)));
        path = pattern;
    }
    setenv("FIREBIRD_LOCK", path.constData(), 1);
}

} // namespace fb
