// The connection text the host hands to the module: lines NAME=VALUE naming
// the server, the user, the password and the default company.
//
// A line ends at CR, LF, CR LF or the end of the text. The name is the text
// before the first "=", compared without letter case; the first line bearing
// a name counts; values are taken exactly as written (never trimmed); unknown
// names and lines without "=" are ignored; a missing key reads as empty.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace session {

struct ConnectionText {
  std::string serverName;      // "SERVER NAME": the database to open
  std::string userName;        // "USER NAME"
  std::string password;        // "PASSWORD"; never logged or shown
  std::string defaultCompany;  // "DEFAULT COMPANY"; empty means the parameter is removed
};

// Parses UTF-8 connection text.
ConnectionText parseConnectionText(std::string_view text);

// The host sends 8-bit text in its code page. Text that already is valid
// UTF-8 (the code page of every Linux locale we support) is returned as it is;
// anything else is read as Windows-1252, the suite's code page on Windows.
std::string connectionTextToUtf8(std::string_view bytes);

// Splits at CR, LF or CR LF. A text ending in a line break has no empty last
// line; an empty text has no line.
std::vector<std::string_view> splitLines(std::string_view text);

}  // namespace session
