#include "platform/SettingsStore.h"

#include <QDir>

namespace {

QString key(const QString& section, const QString& name) {
    return section + QLatin1Char('/') + name;
}

} // namespace

SettingsStoreError::SettingsStoreError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

SettingsStore::SettingsStore()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             QStringLiteral("Vantor"), QStringLiteral("Vantor"))) {}

SettingsStore::SettingsStore(const QString& fileName)
    : m_settings(std::make_unique<QSettings>(fileName, QSettings::IniFormat)) {}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::fileName() const {
    return m_settings->fileName();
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
    return value.isValid() ? value.toString() : defaultValue;
}

int SettingsStore::readInt(const QString& section, const QString& name, int defaultValue) const {
    bool ok = false;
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
    m_settings->setValue(key(section, name), value);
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
        throw SettingsStoreError(QStringLiteral("Файл настроек \"%1\" повреждён.")
                                     .arg(QDir::toNativeSeparators(fileName())));
    }
}
