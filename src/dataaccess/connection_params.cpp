// A connection's NAME=VALUE parameter list.
#include "dataaccess/connection_params.h"

#include <algorithm>

#include "dataaccess/names.h"

namespace dataaccess {

// Scans the list in order and stops at the first entry whose name matches, as equalsIgnoringCase
// decides.
bool ConnectionParams::contains(std::string_view name) const {
  return std::any_of(m_entries.begin(), m_entries.end(),
                     [&](const auto& entry) { return equalsIgnoringCase(entry.first, name); });
}

std::string ConnectionParams::value(std::string_view name) const {
  for (const auto& [entryName, entryValue] : m_entries) {
    if (equalsIgnoringCase(entryName, name)) return entryValue;
  }
  // An absent name yields "", the same as a name stored with an empty value, so use contains to
  // tell the two apart.
  return {};
}

void ConnectionParams::set(std::string_view name, std::string_view value) {
  for (auto& [entryName, entryValue] : m_entries) {
    // Only the first matching entry is updated, and its name keeps the spelling it was added with:
    // set("user_name", "X") on "User_Name" still gives "User_Name=X" from lines().
    if (equalsIgnoringCase(entryName, name)) {
      entryValue = value;
      return;
    }
  }
  m_entries.emplace_back(std::string(name), std::string(value));
}

void ConnectionParams::addLine(std::string_view line) {
  // Splits at the first "=", so "Password=a=b" gives the name "Password" and the value "a=b".
  std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) {
    set(line, "");
    return;
  }
  set(line.substr(0, equals), line.substr(equals + 1));
}

void ConnectionParams::remove(std::string_view name) {
  // Erases every entry whose name matches, not just the first.
  m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                 [&](const auto& entry) { return equalsIgnoringCase(entry.first, name); }),
                  m_entries.end());
}

void ConnectionParams::clear() { m_entries.clear(); }

std::vector<std::string> ConnectionParams::lines() const {
  std::vector<std::string> result;
  result.reserve(m_entries.size());
  // An empty value comes out as "NAME=", which addLine reads back as the same entry.
  for (const auto& [entryName, entryValue] : m_entries) result.push_back(entryName + "=" + entryValue);
  return result;
}

}  // namespace dataaccess
