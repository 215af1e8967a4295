// Failures of the database file itself (it cannot be opened, is not a
// database, is read-only, the disk fails or is full, the file is damaged,
// another writer holds it locked for longer than the wait) as the user sees them: a Portuguese message with the ORA code Oracle gives
// for the same situation on its server, naming the file, instead of SQLite's
// own English text. Internal to the dialect.
#pragma once

#include <optional>
#include <string_view>

#include "oracompat/error.h"

namespace oracompat {

// The error for an SQLite result code (extended codes included) that is a
// failure of the file named file; nullopt for any other failure.
std::optional<Error> databaseFileError(int resultCode, std::string_view file);

}  // namespace oracompat
