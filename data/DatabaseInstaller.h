#pragma once

// Builds a new database file from the installation folder: the schema script, and on request
// the demo data with the model pictures. Used by vantor-initdb and by the tests' fixtures.

#include <QString>

// Files of the installation folder.
inline constexpr const char* SchemaScriptName = "schema.sql";
inline constexpr const char* DemoScriptName = "demo.sql";
inline constexpr const char* PicturesFolderName = "pictures";
// Lines "model name = picture file" in the pictures folder.
inline constexpr const char* PicturesListName = "pictures.txt";

// Creates the database at path (which must not exist) with the embedded engine. Any failure
// throws fb::Error and leaves no file behind.
void installDatabase(const QString& path, const QString& installDir, bool demo,
                     const QString& clientLibrary = QStringLiteral("libfbclient.so.2"));

// What the operator is told once a database has been made, or could not be.
QString databaseCreatedText(const QString& path);
QString databaseNotCreatedText(const QString& path, const QString& error);
