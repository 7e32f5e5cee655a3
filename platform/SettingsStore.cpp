/*
 * Keeps named values in sections of one INI file through QSettings. Each write is synced to disk,
 * and a failing status is turned into a SettingsStoreError. A file that fails to parse on opening
 * is marked damaged, and reads then go on with whatever QSettings parsed. The first write copies
 * the damaged file aside before anything else, because QSettings rewrites the whole file from what
 * it read.
 */
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>

namespace {

QString key(const QString& section, const QString& name) {
    // A section and a name become a QSettings group path: "Main" and "Path" give "Main/Path".
    return section + QLatin1Char('/') + name;
}

// The file is read at the first access to a value, not when the settings object is made.
bool readsAsDamaged(const QSettings& settings) {
    // childGroups forces the file to be read, so status() then reports the outcome of parsing it.
    settings.childGroups();
    return settings.status() == QSettings::FormatError;
}

} // namespace

SettingsStoreError::SettingsStoreError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

// Both constructors check for damage at once, so isDamaged is already set before the first read or
// write.
SettingsStore::SettingsStore()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             QStringLiteral("Vantor"), QStringLiteral("Vantor"))),
      m_damaged(readsAsDamaged(*m_settings)) {}

SettingsStore::SettingsStore(const QString& fileName)
    : m_settings(std::make_unique<QSettings>(fileName, QSettings::IniFormat)),
      m_damaged(readsAsDamaged(*m_settings)) {}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::fileName() const {
    return m_settings->fileName();
}

QString SettingsStore::damagedCopyName() const {
    return fileName() + QStringLiteral(".damaged");
}

QString SettingsStore::damageReport() const {
    return QStringLiteral("Файл настроек \"%1\" повреждён. Подключение к базе не выполнено: "
                          "проверьте настройки подключения. Файл оставлен как есть; перед "
                          "первой записью настроек его копия будет сохранена в \"%2\".")
        .arg(QDir::toNativeSeparators(fileName()), QDir::toNativeSeparators(damagedCopyName()));
}

// The settings object rewrites the whole file from what it could read, dropping the rest.
void SettingsStore::keepDamagedCopy() {
    const QString copy = damagedCopyName();
    // QFile::copy does not overwrite an existing file, so a copy left by an earlier run is removed
    // first.
    if (QFile::exists(copy) && !QFile::remove(copy))
        throw SettingsStoreError(QStringLiteral("Не удалось заменить копию повреждённого файла "
                                                "настроек \"%1\".")
                                     .arg(QDir::toNativeSeparators(copy)));
    QFile damaged(fileName());
    if (!damaged.copy(copy))
        throw SettingsStoreError(QStringLiteral("Файл настроек \"%1\" повреждён, и его копию "
                                                "\"%2\" сохранить не удалось: %3")
                                     .arg(QDir::toNativeSeparators(fileName()),
                                          QDir::toNativeSeparators(copy), damaged.errorString()));
    // This flag is set only after a successful copy. A failed copy is therefore tried again on the
    // next write, and that write throws before anything is stored.
    m_damagedCopyKept = true;
}

bool SettingsStore::sectionExists(const QString& section) const {
    return m_settings->childGroups().contains(section);
}

bool SettingsStore::valueExists(const QString& section, const QString& name) const {
    return m_settings->contains(key(section, name));
}

QVariant SettingsStore::read(const QString& section, const QString& name) const {
    return m_settings->value(key(section, name));
}

QString SettingsStore::readString(const QString& section, const QString& name,
                                  const QString& defaultValue) const {
    const QVariant value = read(section, name);
    // A missing value gives the default, while a value that is present but empty gives an empty
    // string.
    return value.isValid() ? value.toString() : defaultValue;
}

int SettingsStore::readInt(const QString& section, const QString& name, int defaultValue) const {
    bool ok = false;
    // toInt fails both on a missing value and on text that is not a whole number, such as "12a",
    // and then the default is returned.
    const int value = read(section, name).toInt(&ok);
    return ok ? value : defaultValue;
}

bool SettingsStore::readBool(const QString& section, const QString& name, bool defaultValue) const {
    const QVariant value = read(section, name);
    if (!value.isValid()) return defaultValue;
    // Written by this program as "true"/"false"; a number counts as well (non-zero is true).
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    bool ok = false;
    const int number = text.toInt(&ok);
    // Examples: " TRUE " is true, "0" is false, "2" is true, and "yes" gives the default.
    return ok ? number != 0 : defaultValue;
}

void SettingsStore::writeString(const QString& section, const QString& name, const QString& value) {
    write(section, name, value);
}

void SettingsStore::writeInt(const QString& section, const QString& name, int value) {
    write(section, name, value);
}

void SettingsStore::writeBool(const QString& section, const QString& name, bool value) {
    write(section, name, value);
}

void SettingsStore::write(const QString& section, const QString& name, const QVariant& value) {
    // The copy is taken before setValue, because the sync below replaces the file's content.
    if (m_damaged && !m_damagedCopyKept) keepDamagedCopy();
    m_settings->setValue(key(section, name), value);
    // sync writes to the file at once, so status() reports the outcome of this write.
    m_settings->sync();
    switch (m_settings->status()) {
    case QSettings::NoError:
        return;
    case QSettings::AccessError:
        throw SettingsStoreError(
            QStringLiteral("Не удалось записать параметр \"%1\" раздела \"%2\" в файл настроек "
                           "\"%3\".")
                .arg(name, section, QDir::toNativeSeparators(fileName())));
    case QSettings::FormatError:
        // The error of the damaged file read at the start stays; the file is written anew.
        if (m_damagedCopyKept) return;
        throw SettingsStoreError(QStringLiteral("Файл настроек \"%1\" повреждён.")
                                     .arg(QDir::toNativeSeparators(fileName())));
    }
}
