#pragma once

// Where the program keeps its files (AppDir: the database by default, upgrade scripts, err.log,
// backups, the clearing script, the report template, the help file) and where its read-only
// installation files are.
//
// The rule, decided here only: when the installation files (marked by "schema.sql") lie beside
// the executable, the program runs from its build folder or from a folder of its own, and
// AppDir is the executable's folder. Otherwise, when they lie in <prefix>/share/vantor beside
// the executable's <prefix>/bin, the program is installed: its folder is not the operator's to
// write, and AppDir is the operator's data folder $XDG_DATA_HOME/Vantor (by default
// ~/.local/share/Vantor), seeded from the installation files. With neither, AppDir is the
// executable's folder, as in the build folder.

#include <QString>
#include <QStringList>

#include <stdexcept>

// The file whose presence marks a folder of installation files.
inline constexpr const char* InstallationMarker = "schema.sql";
// The installation files' folder under the prefix, and AppDir's name in the user's data folder.
inline constexpr const char* InstalledDataFolder = "share/vantor";
inline constexpr const char* UserDataFolder = "Vantor";

struct AppHome {
    QString appDir;     // ends with '/'
    QString installDir; // ends with '/'; the same as appDir unless installed
    bool installed = false;
};

// The home of a program whose executable lies in executableDir; dataHome is the user's data
// folder (XDG_DATA_HOME).
AppHome findAppHome(const QString& executableDir, const QString& dataHome);
// The home of this process.
AppHome findAppHome();

// $XDG_DATA_HOME, by default ~/.local/share.
QString userDataHome();

// A folder or a file of AppDir could not be made; what() is the operator's text (UTF-8).
class AppHomeError : public std::runtime_error {
public:
    explicit AppHomeError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// For an installed program: creates AppDir when missing and copies into it each installation
// file it does not hold yet; a file already there is never touched. Upgrade scripts
// ("upd*.sql") are never seeded, since each would run again at every start. The copies are
// the operator's to change. Returns the names copied; throws AppHomeError.
QStringList seedAppDir(const AppHome& home);
