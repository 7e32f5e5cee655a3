#include "data/fb/ClientLibrary.h"

#include "data/fb/Connection.h"

#include <firebird/Interface.h>

#include <dlfcn.h>
#include <map>
#include <mutex>

namespace fb {

namespace {

// The engine catches SIGINT and SIGTERM itself and, unless told otherwise, shuts every
// connection of the process down, leaving the program's windows over a dead connection. The
// program handles those signals itself (and ends cleanly), so a shutdown for a signal is refused.
int refuseSignalShutdown(const int reason, const int, void*) {
    return reason == fb_shutrsn_signal ? 1 : 0;
}

void keepSignalsToTheProgram(void* library) {
    using Register = ISC_STATUS (*)(ISC_STATUS*, FB_SHUTDOWN_CALLBACK, const int, void*);
    auto registerCallback = reinterpret_cast<Register>(dlsym(library, "fb_shutdown_callback"));
    if (!registerCallback) return;   // a client without it installs no signal handlers either
    ISC_STATUS_ARRAY status{};
    registerCallback(status, refuseSignalShutdown, fb_shut_confirmation, nullptr);
}

} // namespace

Firebird::IMaster* masterInterface(const QString& path) {
    static std::mutex mutex;
    static std::map<QString, Firebird::IMaster*> loaded;

    std::lock_guard lock(mutex);
    if (auto it = loaded.find(path); it != loaded.end()) return it->second;

    const QByteArray file = path.toLocal8Bit();
    void* handle = dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        throw Error(QStringLiteral("Не удалось загрузить клиентскую библиотеку %1: %2")
                        .arg(path, QString::fromLocal8Bit(reason ? reason : "")));
    }
    using GetMaster = Firebird::IMaster* (*)();
    auto getMaster = reinterpret_cast<GetMaster>(dlsym(handle, "fb_get_master_interface"));
    if (!getMaster) {
        const char* reason = dlerror();
        dlclose(handle); // nothing was taken from it yet
        throw Error(QStringLiteral("Библиотека %1 не является клиентом Firebird: %2")
                        .arg(path, QString::fromLocal8Bit(reason ? reason : "")));
    }
    Firebird::IMaster* master = getMaster();
    keepSignalsToTheProgram(handle);
    loaded.emplace(path, master);
    return master;
}

QString errorText(Firebird::IMaster* master, const Firebird::FbException& error) {
    char buffer[4096];
    master->getUtilInterface()->formatStatus(buffer, sizeof buffer, error.getStatus());
    return QString::fromUtf8(buffer).trimmed();
}

} // namespace fb
