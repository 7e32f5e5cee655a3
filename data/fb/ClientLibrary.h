#pragma once

// The Firebird client library is loaded at run time from the configured path. Each path is
// loaded once per process and never unloaded: interfaces handed out by a library must stay
// valid for as long as anything holds them.

#include <QString>

namespace Firebird {
class IMaster;
class FbException;
} // namespace Firebird

namespace fb {

// The configuration that makes the client library open a local file in-process (embedded),
// never through a server.
inline constexpr const char* EmbeddedProviders = "Providers=Engine12";

// The master interface of the client library at path; throws fb::Error naming the library
// and the loader's reason when it cannot be loaded.
Firebird::IMaster* masterInterface(const QString& path);

// The server's own message text for a failed call.
QString errorText(Firebird::IMaster* master, const Firebird::FbException& error);

} // namespace fb
