#include "data/fb/Connection.h"

#include "data/fb/ClientLibrary.h"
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

Error::Error(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}

namespace {

constexpr unsigned SqlDialect = 3;
constexpr int BlobPiece = 32 * 1024;
constexpr size_t StatementCacheSize = 128;
constexpr int MetadataLockTimeoutSeconds = 10;

const char* const EmbeddedProviders = "Providers=Engine12";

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

bool returnsRows(unsigned statementType) {
    return statementType == isc_info_sql_stmt_select ||
           statementType == isc_info_sql_stmt_select_for_upd;
}

} // namespace

// A prepared statement with the layout of its messages. Shared by the statement cache and the
// cursor that currently reads through it.
struct Prepared {
    Firebird::IStatement* statement = nullptr;
    QString sql;
    unsigned type = 0;
    Firebird::IMessageMetadata* inputMeta = nullptr;
    std::vector<Field> inputs;
    Firebird::IMessageMetadata* outputMeta = nullptr;
    std::vector<Field> outputs;
    unsigned outputLength = 0;
    QList<Column> columns;

    // Input metadata built for the last set of parameter types.
    QByteArray boundSignature;
    Firebird::IMessageMetadata* boundMeta = nullptr;
    std::vector<Field> boundFields;
    unsigned boundLength = 0;

    bool cursorOpen = false;
    quint64 lastUse = 0;

    // Frees the statement; with an attachment gone, only the references are dropped.
    void release(ThrowStatusWrapper* st) {
        for (auto* meta : {inputMeta, outputMeta, boundMeta})
            if (meta) meta->release();
        inputMeta = outputMeta = boundMeta = nullptr;
        if (!statement) return;
        try {
            if (st) {
                statement->free(st);
                statement = nullptr;
                return;
            }
        } catch (const FbException&) {
        }
        statement->release();
        statement = nullptr;
    }
};

using PreparedPtr = std::shared_ptr<Prepared>;

class CursorImpl;

// Everything the connection holds; cursors reach it while they live.
struct Session {
    ConnectParams params;
    Firebird::IMaster* master = nullptr;
    Firebird::IUtil* util = nullptr;
    Firebird::IProvider* provider = nullptr;
    IStatus* status = nullptr;
    std::unique_ptr<ThrowStatusWrapper> st;
    Firebird::IAttachment* attachment = nullptr;
    Firebird::ITransaction* readTransaction = nullptr;
    std::map<QString, PreparedPtr> readCache;
    std::map<QString, PreparedPtr> writeCache;
    quint64 useCounter = 0;
    std::set<CursorImpl*> cursors;
    TraceSink trace;

    ~Session() {
        if (status) status->dispose();
    }

    bool embedded() const { return params.server.trimmed().isEmpty(); }

    void report(const QString& line) const {
        if (trace) trace(line);
    }

    [[noreturn]] void fail(const FbException& e) const {
        char buffer[4096];
        util->formatStatus(buffer, sizeof buffer, e.getStatus());
        throw Error(QString::fromUtf8(buffer).trimmed());
    }

    void load(const ConnectParams& p) {
        Firebird::IMaster* m = masterInterface(p.clientLibrary);
        if (m != master) {
            if (status) status->dispose();
            master = m;
            util = master->getUtilInterface();
            provider = master->getDispatcher();
            status = master->getStatus();
            st = std::make_unique<ThrowStatusWrapper>(status);
        }
    }

    void requireOpen() const {
        if (!attachment) throw Error(QStringLiteral("Нет соединения с базой данных"));
    }

    QByteArray attachName() const {
        if (embedded()) return params.database.toLocal8Bit();
        return (params.server.trimmed() + QLatin1Char(':') + params.database).toLocal8Bit();
    }

    Firebird::IXpbBuilder* connectionBlock() {
        auto* dpb = util->getXpbBuilder(st.get(), Firebird::IXpbBuilder::DPB, nullptr, 0);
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

    Firebird::ITransaction* startTransaction(Kind kind) {
        auto* tpb = util->getXpbBuilder(st.get(), Firebird::IXpbBuilder::TPB, nullptr, 0);
        try {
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
            auto* tra = attachment->startTransaction(st.get(), tpb->getBufferLength(st.get()),
                                                     tpb->getBuffer(st.get()));
            tpb->dispose();
            return tra;
        } catch (...) {
            tpb->dispose();
            throw;
        }
    }

    Firebird::ITransaction* readTra() {
        if (!readTransaction) {
            readTransaction = startTransaction(Kind::Read);
            report(QStringLiteral("start read transaction"));
        }
        return readTransaction;
    }

    PreparedPtr prepareNew(const QString& sql, Firebird::ITransaction* tra) {
        report(QStringLiteral("prepare: ") + sql);
        const QByteArray text = sql.toUtf8();
        auto p = std::make_shared<Prepared>();
        p->sql = sql;
        p->statement = attachment->prepare(st.get(), tra, text.size(), text.constData(), SqlDialect,
                                           Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        try {
            p->type = p->statement->getType(st.get());
            p->inputMeta = p->statement->getInputMetadata(st.get());
            p->inputs = describe(*st, p->inputMeta);
            p->outputMeta = p->statement->getOutputMetadata(st.get());
            p->outputs = describe(*st, p->outputMeta);
            p->outputLength = p->outputMeta ? p->outputMeta->getMessageLength(st.get()) : 0;
            for (unsigned i = 0; i < p->outputs.size(); ++i)
                p->columns.append(columnOf(*st, p->outputMeta, i, p->outputs[i]));
        } catch (...) {
            p->release(st.get());
            throw;
        }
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

    void evictOldest(std::map<QString, PreparedPtr>& cache) {
        auto oldest = cache.end();
        for (auto it = cache.begin(); it != cache.end(); ++it)
            if (!it->second->cursorOpen &&
                (oldest == cache.end() || it->second->lastUse < oldest->second->lastUse))
                oldest = it;
        if (oldest == cache.end()) return;
        oldest->second->release(st.get());
        cache.erase(oldest);
    }

    // Statements prepared before a change of metadata may describe tables that no longer
    // look the same, and they hold those tables in use: drop them.
    void clearCaches() {
        for (auto* cache : {&readCache, &writeCache}) {
            for (auto& [sql, p] : *cache)
                if (!p->cursorOpen) p->release(st.get());
            cache->clear();
        }
    }

    // A transaction keeps every table it has read in use until it ends, and so do prepared
    // statements: a DROP would fail with "object in use". The read transaction is ended here
    // when no cursor reads in it; the next read starts a fresh one.
    void prepareForMetadataChange() {
        clearCaches();
        if (readTransaction && cursors.empty()) {
            try {
                readTransaction->commit(st.get());
            } catch (const FbException&) {
                readTransaction->release();
            }
            readTransaction = nullptr;
            report(QStringLiteral("commit read transaction"));
        }
    }

    QByteArray readBlob(Firebird::ITransaction* tra, ISC_QUAD id) {
        QByteArray bytes;
        auto* blob = attachment->openBlob(st.get(), tra, &id, 0, nullptr);
        try {
            char piece[BlobPiece];
            for (;;) {
                unsigned got = 0;
                const int result = blob->getSegment(st.get(), sizeof piece, piece, &got);
                if (result == IStatus::RESULT_OK || result == IStatus::RESULT_SEGMENT)
                    bytes.append(piece, got);
                else
                    break;
            }
            blob->close(st.get());
        } catch (...) {
            blob->release();
            throw;
        }
        return bytes;
    }

    ISC_QUAD writeBlob(Firebird::ITransaction* tra, const QByteArray& bytes) {
        ISC_QUAD id{};
        auto* blob = attachment->createBlob(st.get(), tra, &id, 0, nullptr);
        try {
            for (qsizetype at = 0; at < bytes.size(); at += BlobPiece) {
                const auto n = std::min<qsizetype>(BlobPiece, bytes.size() - at);
                blob->putSegment(st.get(), unsigned(n), bytes.constData() + at);
            }
            blob->close(st.get());
        } catch (...) {
            blob->release();
            throw;
        }
        return id;
    }

    // Fills the input message for params; blobs are written in tra. Returns the metadata of
    // the message (owned by p), or nullptr for a statement without parameters.
    Firebird::IMessageMetadata* bind(Prepared& p, const QList<QVariant>& params,
                                     Firebird::ITransaction* tra,
                                     std::vector<unsigned char>& buffer) {
        if (size_t(params.size()) != p.inputs.size())
            throw Error(QStringLiteral("Неверное число параметров запроса: нужно %1, передано %2")
                            .arg(p.inputs.size())
                            .arg(params.size()));
        if (p.inputs.empty()) return nullptr;

        std::vector<Slot> items;
        items.reserve(p.inputs.size());
        for (size_t i = 0; i < p.inputs.size(); ++i) {
            items.push_back(slotFor(params[qsizetype(i)], p.inputs[i]));
            if (items.back().type == SQL_BLOB && !items.back().null)
                items.back().blobId = writeBlob(tra, items.back().bytes);
        }

        const QByteArray sig = signature(items);
        if (!p.boundMeta || sig != p.boundSignature) {
            auto* builder = p.inputMeta->getBuilder(st.get());
            try {
                for (unsigned i = 0; i < items.size(); ++i) {
                    const Slot& s = items[i];
                    builder->setType(st.get(), i, s.type | 1);
                    builder->setSubType(st.get(), i, s.subType);
                    builder->setLength(st.get(), i, s.length);
                    builder->setCharSet(st.get(), i, s.charset);
                    builder->setScale(st.get(), i, s.scale);
                }
                auto* meta = builder->getMetadata(st.get());
                builder->release();
                builder = nullptr;
                if (p.boundMeta) p.boundMeta->release();
                p.boundMeta = meta;
                p.boundSignature = sig;
                p.boundFields = describe(*st, meta);
                p.boundLength = meta->getMessageLength(st.get());
            } catch (...) {
                if (builder) builder->release();
                throw;
            }
        }

        buffer.assign(p.boundLength, 0);
        for (size_t i = 0; i < items.size(); ++i)
            writeSlot(items[i], p.boundFields[i].offset, p.boundFields[i].nullOffset,
                      buffer.data());
        return p.boundMeta;
    }

    Row decode(const Prepared& p, const std::vector<unsigned char>& buffer,
               Firebird::ITransaction* tra) {
        Row row;
        row.reserve(qsizetype(p.outputs.size()));
        const BlobReader blobs = [&](const ISC_QUAD& id) { return readBlob(tra, id); };
        for (const Field& f : p.outputs)
            row.append(readField(f, buffer.data(), blobs));
        return row;
    }

    // Runs sql in a write transaction of its own and commits it. The first row a statement
    // gives back (a select, RETURNING, a procedure) goes to firstRow.
    int write(const QString& sql, const QList<QVariant>& params, Row* firstRow) {
        requireOpen();
        Firebird::ITransaction* tra = nullptr;
        try {
            // Prepared in the read transaction, so that the kind of the statement decides the
            // kind of the write transaction.
            PreparedPtr p = prepare(sql, true, readTra());
            const bool ddl = p->type == isc_info_sql_stmt_ddl;
            if (ddl) prepareForMetadataChange();
            tra = startTransaction(ddl ? Kind::MetadataChange : Kind::Write);
            std::vector<unsigned char> in;
            auto* inMeta = bind(*p, params, tra, in);
            report(QStringLiteral("execute: ") + sql);
            int affected = 0;
            std::vector<unsigned char> out(p->outputLength);
            if (returnsRows(p->type)) {
                auto* rs =
                    p->statement->openCursor(st.get(), tra, inMeta, in.data(), p->outputMeta, 0);
                try {
                    if (rs->fetchNext(st.get(), out.data()) == IStatus::RESULT_OK && firstRow)
                        *firstRow = decode(*p, out, tra);
                    rs->close(st.get());
                } catch (...) {
                    rs->release();
                    throw;
                }
            } else {
                p->statement->execute(st.get(), tra, inMeta, in.data(),
                                      p->outputs.empty() ? nullptr : p->outputMeta,
                                      p->outputs.empty() ? nullptr : out.data());
                if (firstRow && !p->outputs.empty()) *firstRow = decode(*p, out, tra);
                if (p->type != isc_info_sql_stmt_ddl)
                    affected = int(p->statement->getAffectedRecords(st.get()));
            }
            if (!isCacheable(p->type)) p->release(st.get());
            tra->commit(st.get());
            tra = nullptr;
            report(QStringLiteral("commit"));
            return affected;
        } catch (const FbException& e) {
            rollback(tra);
            fail(e);
        } catch (...) {
            rollback(tra);
            throw;
        }
    }

    void rollback(Firebird::ITransaction* tra) {
        if (!tra) return;
        try {
            tra->rollback(st.get());
        } catch (const FbException&) {
            tra->release();
        }
        report(QStringLiteral("rollback"));
    }

    void detachCursors();
    void close();
};

class CursorImpl final : public Cursor {
public:
    CursorImpl(Session* owner, PreparedPtr prepared, Firebird::IResultSet* rs)
        : m_owner(owner), m_prepared(std::move(prepared)), m_rs(rs),
          m_buffer(m_prepared->outputLength) {
        m_prepared->cursorOpen = true;
        m_columns = m_prepared->columns;
        m_owner->cursors.insert(this);
    }

    ~CursorImpl() override { finish(); }

    const QList<Column>& columns() const override { return m_columns; }

    bool fetch(Row& row) override {
        if (!m_rs) return false;
        auto* st = m_owner->st.get();
        try {
            if (m_rs->fetchNext(st, m_buffer.data()) == IStatus::RESULT_OK) {
                row = m_owner->decode(*m_prepared, m_buffer, m_owner->readTransaction);
                return true;
            }
        } catch (const FbException& e) {
            Session* owner = m_owner;
            finish();
            owner->fail(e);
        }
        finish();
        return false;
    }

    // Closes the result set and lets go of the statement; the cursor then reads no more rows.
    void finish() {
        if (!m_owner) return;
        if (m_rs) {
            try {
                m_rs->close(m_owner->st.get());
            } catch (const FbException&) {
                m_rs->release();
            }
            m_rs = nullptr;
        }
        if (m_prepared) {
            m_prepared->cursorOpen = false;
            const bool cached = [&] {
                auto it = m_owner->readCache.find(m_prepared->sql);
                return it != m_owner->readCache.end() && it->second == m_prepared;
            }();
            if (!cached) m_prepared->release(m_owner->st.get());
            m_prepared.reset();
        }
        m_owner->cursors.erase(this);
        m_owner = nullptr;
    }

private:
    Session* m_owner;
    PreparedPtr m_prepared;
    Firebird::IResultSet* m_rs;
    std::vector<unsigned char> m_buffer;
    QList<Column> m_columns;
};

void Session::detachCursors() {
    while (!cursors.empty())
        (*cursors.begin())->finish();
}

void Session::close() {
    if (!attachment) return;
    detachCursors();
    clearCaches();
    if (readTransaction) {
        try {
            readTransaction->commit(st.get());
        } catch (const FbException&) {
            readTransaction->release();
        }
        readTransaction = nullptr;
    }
    try {
        attachment->detach(st.get());
    } catch (const FbException&) {
        attachment->release();
    }
    attachment = nullptr;
    report(QStringLiteral("detach"));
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

void Connection::attach(const ConnectParams& params, bool create) {
    close();
    ensureLockFolder();
    d->load(params);
    d->params = params;
    const QByteArray name = d->attachName();
    try {
        auto* dpb = d->connectionBlock();
        try {
            if (create) {
                dpb->insertInt(d->st.get(), isc_dpb_page_size, 8192);
                dpb->insertInt(d->st.get(), isc_dpb_sql_dialect, SqlDialect);
                dpb->insertString(d->st.get(), isc_dpb_set_db_charset, "WIN1251");
            }
            const unsigned length = dpb->getBufferLength(d->st.get());
            const unsigned char* buffer = dpb->getBuffer(d->st.get());
            d->attachment = create
                ? d->provider->createDatabase(d->st.get(), name.constData(), length, buffer)
                : d->provider->attachDatabase(d->st.get(), name.constData(), length, buffer);
        } catch (...) {
            dpb->dispose();
            throw;
        }
        dpb->dispose();
    } catch (const FbException& e) {
        d->fail(e);
    }
    d->report((create ? QStringLiteral("create: ") : QStringLiteral("attach: ")) + QString::fromLocal8Bit(name));
}

void Connection::close() {
    d->close();
}

bool Connection::isOpen() const {
    return d->attachment != nullptr;
}

const ConnectParams& Connection::params() const {
    return d->params;
}

std::unique_ptr<Cursor> Connection::openCursor(const QString& sql, const QList<QVariant>& params) {
    d->requireOpen();
    try {
        Firebird::ITransaction* tra = d->readTra();
        PreparedPtr p = d->prepare(sql, false, tra);
        if (!returnsRows(p->type)) {
            if (!isCacheable(p->type)) p->release(d->st.get());
            throw Error(QStringLiteral("Запрос не возвращает строк: %1").arg(sql));
        }
        std::vector<unsigned char> in;
        auto* inMeta = d->bind(*p, params, tra, in);
        d->report(QStringLiteral("open: ") + sql);
        auto* rs = p->statement->openCursor(d->st.get(), tra, inMeta, in.data(), p->outputMeta, 0);
        return std::make_unique<CursorImpl>(d.get(), std::move(p), rs);
    } catch (const FbException& e) {
        d->fail(e);
    }
}

int Connection::execute(const QString& sql, const QList<QVariant>& params) {
    return d->write(sql, params, nullptr);
}

Row Connection::executeReturning(const QString& sql, const QList<QVariant>& params) {
    Row row;
    d->write(sql, params, &row);
    return row;
}

QList<Row> Connection::query(const QString& sql, const QList<QVariant>& params) {
    QList<Row> rows;
    auto cursor = openCursor(sql, params);
    Row row;
    while (cursor->fetch(row))
        rows.append(row);
    return rows;
}

qint64 Connection::generatorValue(const QString& generator, int step) {
    const QString sql = QString::asprintf("SELECT GEN_ID(%s, %d) FROM RDB$DATABASE",
                                          generator.toUtf8().constData(), step);
    Row row;
    d->write(sql, {}, &row);
    if (row.isEmpty())
        throw Error(QStringLiteral("Генератор %1 не вернул значения").arg(generator));
    return row.first().toLongLong();
}

QList<Relation> Connection::relations() {
    QList<Relation> result;
    const auto rows = query(QStringLiteral(
        "SELECT TRIM(RDB$RELATION_NAME), RDB$VIEW_BLR IS NOT NULL FROM RDB$RELATIONS "
        "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    for (const Row& row : rows)
        result.append({row[0].toString(), row[1].toBool()});
    return result;
}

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
        c.notNull = row[4].toInt() != 0;
        columns.append(c);
    }
    return columns;
}

void Connection::setTraceSink(TraceSink sink) {
    d->trace = std::move(sink);
}

void Connection::backup(const BackupConfig& config,
                        const std::function<void(const QString&)>& onLine) {
    ensureLockFolder();
    d->load(d->params);
    auto& st = *d->st;
    const bool embedded = d->embedded();
    const QByteArray serviceName =
        embedded ? QByteArray("service_mgr")
                 : (d->params.server.trimmed() + QStringLiteral(":service_mgr")).toLocal8Bit();
    Firebird::IService* service = nullptr;
    try {
        auto* spb = d->util->getXpbBuilder(&st, Firebird::IXpbBuilder::SPB_ATTACH, nullptr, 0);
        try {
            const QByteArray user =
                d->params.user.isEmpty() ? QByteArray("SYSDBA") : d->params.user.toUtf8();
            spb->insertString(&st, isc_spb_user_name, user.constData());
            if (embedded) {
                spb->insertString(&st, isc_spb_config, EmbeddedProviders);
            } else {
                const QByteArray password = d->params.password.toUtf8();
                spb->insertString(&st, isc_spb_password, password.constData());
            }
            d->report(QStringLiteral("attach: ") + QString::fromLocal8Bit(serviceName));
            service = d->provider->attachServiceManager(
                &st, serviceName.constData(), spb->getBufferLength(&st), spb->getBuffer(&st));
        } catch (...) {
            spb->dispose();
            throw;
        }
        spb->dispose();

        auto* start = d->util->getXpbBuilder(&st, Firebird::IXpbBuilder::SPB_START, nullptr, 0);
        try {
            const QByteArray database = config.database.toUtf8();
            const QByteArray file = config.backupFile.toUtf8();
            start->insertTag(&st, isc_action_svc_backup);
            start->insertString(&st, isc_spb_dbname, database.constData());
            start->insertString(&st, isc_spb_bkp_file, file.constData());
            start->insertInt(&st, isc_spb_options,
                             isc_spb_bkp_ignore_limbo | isc_spb_bkp_non_transportable);
            start->insertTag(&st, isc_spb_verbose);
            d->report(QStringLiteral("backup: %1 -> %2").arg(config.database, config.backupFile));
            service->start(&st, start->getBufferLength(&st), start->getBuffer(&st));
        } catch (...) {
            start->dispose();
            throw;
        }
        start->dispose();

        const unsigned char send[] = {isc_info_svc_timeout, 4, 0, 1, 0, 0, 0};
        const unsigned char receive[] = {isc_info_svc_line};
        std::vector<unsigned char> buffer(16384); // the reply length is 16 bits wide
        for (bool more = true; more;) {
            service->query(&st, sizeof send, send, sizeof receive, receive, unsigned(buffer.size()),
                           buffer.data());
            more = false;
            const unsigned char* p = buffer.data();
            const unsigned char* end = p + buffer.size();
            while (p < end && *p != isc_info_end) {
                switch (*p++) {
                case isc_info_svc_line: {
                    const unsigned n = p[0] | (p[1] << 8);
                    p += 2;
                    if (n) {
                        more = true;
                        if (onLine) onLine(QString::fromUtf8(reinterpret_cast<const char*>(p), n));
                    }
                    p += n;
                    break;
                }
                case isc_info_svc_timeout:
                case isc_info_data_not_ready:
                    more = true;
                    break;
                case isc_info_truncated:
                    more = true;
                    p = end;
                    break;
                default:
                    p = end;
                }
            }
        }
        service->detach(&st);
        d->report(QStringLiteral("detach: service_mgr"));
    } catch (const FbException& e) {
        if (service) {
            try {
                service->detach(&st);
            } catch (const FbException&) {
                service->release();
            }
        }
        d->fail(e);
    }
}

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
