#pragma once

// The per-user settings: named sections of named values, kept in an INI file in the user's
// config folder (organisation "Vantor", application "Vantor"), one group per section.

#include <QObject>
#include <QSettings>
#include <QString>

#include <memory>
#include <stdexcept>

// A value could not be written; what() and message() carry the text shown to the operator.
class SettingsStoreError : public std::runtime_error {
public:
    explicit SettingsStoreError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

class SettingsStore : public QObject {
    Q_OBJECT
public:
    // The user's own store.
    SettingsStore();
    // A store in the given INI file (tests, or a copy elsewhere).
    explicit SettingsStore(const QString& fileName);
    ~SettingsStore() override;

    QString fileName() const;

    // The file could not be read as settings when the store was opened. It is left as it is
    // until the first write, which first keeps a copy of it under damagedCopyName().
    bool isDamaged() const { return m_damaged; }
    QString damagedCopyName() const;
    // What the operator is told about a damaged file.
    QString damageReport() const;

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& name) const;

    QString readString(const QString& section, const QString& name,
                       const QString& defaultValue = {}) const;
    int readInt(const QString& section, const QString& name, int defaultValue = 0) const;
    bool readBool(const QString& section, const QString& name, bool defaultValue = false) const;

    // Each write reaches the file at once; throws SettingsStoreError when it cannot.
    void writeString(const QString& section, const QString& name, const QString& value);
    void writeInt(const QString& section, const QString& name, int value);
    void writeBool(const QString& section, const QString& name, bool value);

private:
    QVariant read(const QString& section, const QString& name) const;
    void write(const QString& section, const QString& name, const QVariant& value);
    void keepDamagedCopy();

    std::unique_ptr<QSettings> m_settings;
    bool m_damaged = false;
    bool m_damagedCopyKept = false;
};
