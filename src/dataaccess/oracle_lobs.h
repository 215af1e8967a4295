// CLOB values of the Oracle driver: the locators a CLOB column is defined
// with, one per row of the fetch array, and reading a fetched locator's text
// whole, piece by piece, whatever its length.
#pragma once

#include <string>
#include <vector>

#include "dataaccess/oracle_handles.h"

namespace dataaccess {

class OracleLobLocators {
 public:
  // Throws DatabaseError when the client cannot allocate a locator.
  OracleLobLocators(const OracleHandles& handles, oci::ub4 count);
  ~OracleLobLocators();
  OracleLobLocators(const OracleLobLocators&) = delete;
  OracleLobLocators& operator=(const OracleLobLocators&) = delete;

  // The define's value buffer: an array of locator pointers.
  oci::OCILobLocator** data() { return m_locators.data(); }
  oci::OCILobLocator* at(oci::ub4 row) const { return m_locators[row]; }

 private:
  const OciLibrary& m_library;
  std::vector<oci::OCILobLocator*> m_locators;
};

// The whole text of a fetched CLOB, in UTF-8. Throws DatabaseError with the
// server's ORA- code when a read fails.
std::string readClob(const OracleHandles& handles, oci::OCILobLocator* locator, const std::string& columnName);

}  // namespace dataaccess
