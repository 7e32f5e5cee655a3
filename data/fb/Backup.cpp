#include "data/fb/Backup.h"

#include "data/fb/ClientLibrary.h"
#include "data/fb/Connection.h"
#include "data/fb/Handles.h"

#include <firebird/Interface.h>

#include <vector>

namespace fb {

using namespace detail;

namespace {

// How long one query of the service waits for output, in seconds.
constexpr unsigned char QueryTimeout = 1;
// The reply length is 16 bits wide: a buffer of 65,536 bytes or more wraps it.
constexpr size_t ReplyBuffer = 16384;

// Reads the service's output until it ends; true while there may be more.
bool readReply(const std::vector<unsigned char>& buffer, const BackupService::LineHandler& onLine) {
    bool more = false;
    const unsigned char* p = buffer.data();
    const unsigned char* end = p + buffer.size();
    while (p < end && *p != isc_info_end) {
        switch (*p++) {
        case isc_info_svc_line: {
            if (end - p < 2) return true;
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

BackupConfig BackupConfig::forConnection(const ConnectParams& params) {
    BackupConfig config;
    config.clientLibrary = params.clientLibrary;
    config.server = params.server.trimmed();
    config.user = params.user;
    config.password = params.password;
    return config;
}

BackupService::BackupService(BackupConfig config) : m_config(std::move(config)) {}

void BackupService::run(const LineHandler& onLine) {
    ensureLockFolder();
    Firebird::IMaster* master = masterInterface(m_config.clientLibrary);
    Disposable<Firebird::IStatus> status(master->getStatus());
    Firebird::ThrowStatusWrapper st(status.get());
    Firebird::IUtil* util = master->getUtilInterface();
    const bool embedded = m_config.server.trimmed().isEmpty();
    const QByteArray serviceName =
        embedded ? QByteArray("service_mgr")
                 : (m_config.server.trimmed() + QStringLiteral(":service_mgr")).toLocal8Bit();
    try {
        Disposable<Firebird::IXpbBuilder> attachBlock(
            util->getXpbBuilder(&st, Firebird::IXpbBuilder::SPB_ATTACH, nullptr, 0));
        const QByteArray user =
            m_config.user.isEmpty() ? QByteArray("SYSDBA") : m_config.user.toUtf8();
        attachBlock->insertString(&st, isc_spb_user_name, user.constData());
        if (embedded) {
            attachBlock->insertString(&st, isc_spb_config, EmbeddedProviders);
        } else {
            const QByteArray password = m_config.password.toUtf8();
            attachBlock->insertString(&st, isc_spb_password, password.constData());
        }
        Handle<Firebird::IService> service(
            master, master->getDispatcher()->attachServiceManager(
                        &st, serviceName.constData(), attachBlock->getBufferLength(&st),
                        attachBlock->getBuffer(&st)));

        Disposable<Firebird::IXpbBuilder> startBlock(
            util->getXpbBuilder(&st, Firebird::IXpbBuilder::SPB_START, nullptr, 0));
        const QByteArray database = m_config.database.toUtf8();
        const QByteArray file = m_config.backupFile.toUtf8();
        startBlock->insertTag(&st, isc_action_svc_backup);
        startBlock->insertString(&st, isc_spb_dbname, database.constData());
        startBlock->insertString(&st, isc_spb_bkp_file, file.constData());
        int options = 0;
        if (m_config.ignoreLimbo) options |= isc_spb_bkp_ignore_limbo;
        if (m_config.nonTransportable) options |= isc_spb_bkp_non_transportable;
        startBlock->insertInt(&st, isc_spb_options, options);
        if (m_config.verbose) startBlock->insertTag(&st, isc_spb_verbose);
        service->start(&st, startBlock->getBufferLength(&st), startBlock->getBuffer(&st));

        const unsigned char send[] = {isc_info_svc_timeout, 4, 0, QueryTimeout, 0, 0, 0};
        const unsigned char receive[] = {isc_info_svc_line};
        std::vector<unsigned char> buffer(ReplyBuffer);
        for (bool more = true; more;) {
            std::fill(buffer.begin(), buffer.end(), isc_info_end);
            service->query(&st, sizeof send, send, sizeof receive, receive,
                           unsigned(buffer.size()), buffer.data());
            more = readReply(buffer, onLine);
        }
        service.end([&](Firebird::IService* s) { s->detach(&st); });
    } catch (const Firebird::FbException& e) {
        throw Error(errorText(master, e));
    }
}

} // namespace fb
