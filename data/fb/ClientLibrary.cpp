#include "data/fb/ClientLibrary.h"

#include "data/fb/Connection.h"

#include <firebird/Interface.h>

#include <dlfcn.h>
#include <map>
#include <mutex>

namespace fb {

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
    loaded.emplace(path, master);
    return master;
}

QString errorText(Firebird::IMaster* master, const Firebird::FbException& error) {
    char buffer[4096];
    master->getUtilInterface()->formatStatus(buffer, sizeof buffer, error.getStatus());
    return QString::fromUtf8(buffer).trimmed();
}

} // namespace fb
