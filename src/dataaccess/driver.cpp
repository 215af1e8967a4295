// The driver registry: which driver a connection's DriverID names.
#include "dataaccess/driver.h"

#include <map>

#include "dataaccess/errors.h"
#include "dataaccess/names.h"

namespace dataaccess {

namespace {

// The map is a function-local static built on first use, so registering before main does not
// depend on the order of static initialisation across files.
std::map<std::string, DriverFactory>& registry() {
  static std::map<std::string, DriverFactory> drivers;
  return drivers;
}

}  // namespace

// Names are stored upper-cased, so "Scripted" and "SCRIPTED" are one entry and the later call
// replaces the earlier one.
void registerDriver(std::string name, DriverFactory factory) { registry()[upperCase(name)] = std::move(factory); }

std::unique_ptr<DriverSession> openDriverSession(std::string_view driverName, const ConnectionParams& params) {
  auto registered = registry().find(upperCase(driverName));
  // Registered drivers are looked up first, so a registered "embedded" or "oracle" takes
  // precedence over the built-in driver.
  if (registered != registry().end()) return registered->second(params);
  if (equalsIgnoringCase(driverName, kEmbeddedDriverName)) return openEmbeddedSession(params);
  if (equalsIgnoringCase(driverName, kOracleDriverName)) return openOracleSession(params);
  throw DatabaseError(0, "unknown database driver '" + std::string(driverName) + "'");
}

}  // namespace dataaccess
