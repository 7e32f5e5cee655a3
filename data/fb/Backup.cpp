/*
 * Runs a backup or a restore through the Firebird services manager and passes the server's output
 * lines on. runService does the shared work: it attaches to the local services manager with the
 * embedded provider setting, or to "server:service_mgr" with the password. It lets a callback fill
 * the start block, starts the action and polls the service until readReply finds no more output,
 * then detaches. The restore also watches the lines for the engine's closing message, and every
 * engine failure comes out as fb::Error with the server's text.
 */
#include "data/fb/Backup.h"

#include "data/fb/ClientLibrary.h"
#include "data/fb/Connection.h"
#include "data/fb/Handles.h"

#include <firebird/Interface.h>

#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fb {

using namespace detail;

namespace {

// How long one query of the service waits for output, in seconds.
constexpr unsigned char QueryTimeout = 1;
// The reply length is 16 bits wide: a buffer of 65,536 bytes or more wraps it.
constexpr size_t ReplyBuffer = 16384;

// Reads the service's output until it ends; true while there may be more.
bool readReply(const std::vector<unsigned char>& buffer, const BackupService::LineHandler& onLine) {
    // Walks the reply item by item: a line item carries a two-byte little-endian length and that
    // much text for onLine, and a timeout or not-ready item means the action still runs. Only
    // these set more, so a reply whose only line is empty ends the polling.
    bool more = false;
    const unsigned char* p = buffer.data();
    const unsigned char* end = p + buffer.size();
    while (p < end && *p != isc_info_end) {
        switch (*p++) {
        case isc_info_svc_line: {
            // A length cut off by the buffer's end counts as truncated, and the caller queries
            // again.
            if (end - p < 2) return true;
            // Example: length bytes 0x2A, 0x01 give 42 + 256 = 298 bytes of text.
            const unsigned n = p[0] | (p[1] << 8);
            p += 2;
            if (n > unsigned(end - p)) return true;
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
            return true;
        default:
            return more;
        }
    }
    return more;
}

} // namespace

// Only server (trimmed), user, password and client library are copied; database and backupFile
// stay empty for the caller, and the option flags keep their defaults.
BackupConfig BackupConfig::forConnection(const ConnectParams& params) {
    BackupConfig config;
    config.clientLibrary = params.clientLibrary;
    config.server = params.server.trimmed();
    config.user = params.user;
    config.password = params.password;
    return config;
}

namespace {

// Attaches to the services manager of config, starts the action that fillStart describes and
// reads its output to its end.
void runService(
    const BackupConfig& config,
    const std::function<void(Firebird::IXpbBuilder*, Firebird::ThrowStatusWrapper&)>& fillStart,
    const BackupService::LineHandler& onLine) {
    ensureLockFolder();
    Firebird::IMaster* master = masterInterface(config.clientLibrary);
    Disposable<Firebird::IStatus> status(master->getStatus());
    Firebird::ThrowStatusWrapper st(status.get());
    Firebird::IUtil* util = master->getUtilInterface();
    // A server of only spaces counts as none: the embedded engine's local services manager is
    // used.
    const bool embedded = config.server.trimmed().isEmpty();
    const QByteArray serviceName =
        embedded ? QByteArray("service_mgr")
                 : (config.server.trimmed() + QStringLiteral(":service_mgr")).toLocal8Bit();
    try {
        Disposable<Firebird::IXpbBuilder> attachBlock(
            util->getXpbBuilder(&st, Firebird::IXpbBuilder::SPB_ATTACH, nullptr, 0));
        // An empty user falls back to SYSDBA; the embedded attach sends the provider setting and
        // no password.
        const QByteArray user = config.user.isEmpty() ? QByteArray("SYSDBA") : config.user.toUtf8();
        attachBlock->insertString(&st, isc_spb_user_name, user.constData());
        if (embedded) {
            attachBlock->insertString(&st, isc_spb_config, EmbeddedProviders);
        } else {
            const QByteArray password = config.password.toUtf8();
            attachBlock->insertString(&st, isc_spb_password, password.constData());
        }
        Handle<Firebird::IService> service(
            master, master->getDispatcher()->attachServiceManager(&st, serviceName.constData(),
                                                                  attachBlock->getBufferLength(&st),
                                                                  attachBlock->getBuffer(&st)));

        Disposable<Firebird::IXpbBuilder> startBlock(
            util->getXpbBuilder(&st, Firebird::IXpbBuilder::SPB_START, nullptr, 0));
        fillStart(startBlock.get(), st);
        service->start(&st, startBlock->getBufferLength(&st), startBlock->getBuffer(&st));

        // Asks the server to wait at most QueryTimeout seconds per query: the tag, a two-byte
        // length of 4, then the 32-bit little-endian value 1, 0, 0, 0.
        const unsigned char send[] = {isc_info_svc_timeout, 4, 0, QueryTimeout, 0, 0, 0};
        const unsigned char receive[] = {isc_info_svc_line};
        std::vector<unsigned char> buffer(ReplyBuffer);
        for (bool more = true; more;) {
            // Reset before every query so readReply stops where this reply ends, not at bytes left
            // from the last one.
            std::fill(buffer.begin(), buffer.end(), isc_info_end);
            service->query(&st, sizeof send, send, sizeof receive, receive, unsigned(buffer.size()),
                           buffer.data());
            more = readReply(buffer, onLine);
        }
        // The detach goes through the throwing wrapper, so its failure is caught below like any
        // other.
        service.end([&](Firebird::IService* s) { s->detach(&st); });
    } catch (const Firebird::FbException& e) {
        throw Error(errorText(master, e));
    }
}

} // namespace

BackupService::BackupService(BackupConfig config) : m_config(std::move(config)) {}

void BackupService::run(const LineHandler& onLine) {
    runService(
        m_config,
        [this](Firebird::IXpbBuilder* start, Firebird::ThrowStatusWrapper& st) {
            const QByteArray database = m_config.database.toUtf8();
            const QByteArray file = m_config.backupFile.toUtf8();
            start->insertTag(&st, isc_action_svc_backup);
            start->insertString(&st, isc_spb_dbname, database.constData());
            start->insertString(&st, isc_spb_bkp_file, file.constData());
            int options = 0;
            if (m_config.ignoreLimbo) options |= isc_spb_bkp_ignore_limbo;
            if (m_config.nonTransportable) options |= isc_spb_bkp_non_transportable;
            start->insertInt(&st, isc_spb_options, options);
            if (m_config.verbose) start->insertTag(&st, isc_spb_verbose);
        },
        onLine);
}

RestoreService::RestoreService(BackupConfig config) : m_config(std::move(config)) {}

void RestoreService::run(const BackupService::LineHandler& onLine) {
    if (m_config.server.trimmed().isEmpty()) {
        // The embedded engine restores in this process and, when a backup file ends early, asks
        // on standard input for its next volume: with a terminal there it would wait for ever.
        const int null = ::open("/dev/null", O_RDONLY);
        // The redirection is not undone: standard input stays at /dev/null for the rest of the
        // process.
        if (null >= 0) {
            ::dup2(null, STDIN_FILENO);
            ::close(null);
        }
    }
    // A restore that stops early (a backup file cut short) does not always fail through the
    // services manager; only a restore that ran to its end says so in its last lines.
    bool finished = false;
    runService(
        m_config,
        [this](Firebird::IXpbBuilder* start, Firebird::ThrowStatusWrapper& st) {
            const QByteArray database = m_config.database.toUtf8();
            const QByteArray file = m_config.backupFile.toUtf8();
            start->insertTag(&st, isc_action_svc_restore);
            start->insertString(&st, isc_spb_bkp_file, file.constData());
            start->insertString(&st, isc_spb_dbname, database.constData());
            start->insertInt(&st, isc_spb_options, isc_spb_res_create);
            // Verbose output is always requested because the completion check needs the lines;
            // they reach onLine only when config.verbose is set.
            start->insertTag(&st, isc_spb_verbose);
        },
        [&](const QString& line) {
            if (line.contains(QLatin1String("finishing, closing, and going home"))) finished = true;
            if (m_config.verbose && onLine) onLine(line);
        });
    // With no closing line the restore did not run to its end, even when the service reported no
    // error.
    if (!finished)
        throw Error(QStringLiteral(
                        "Восстановление не завершено: резервная копия %1 повреждена или неполна.")
                        .arg(m_config.backupFile));
}

} // namespace fb
