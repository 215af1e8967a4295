// Errors of the data-access layer.
//
// Every failure of this layer is an exception derived from dataaccess::Error:
//   DatabaseError      - the database refused something; carries its own text and
//                        code (the ORA- number where there is one, else 0)
//   ConversionError    - a value cannot be turned into what was asked
//                        ("'12x' is not a valid floating point value")
//   FieldNotFoundError - a field name the data set does not have
//   DataSetError       - an operation the data set's state does not allow
//                        (editing a closed table, opening a statement without rows)
//
//   try { query.open(); } catch (const dataaccess::DatabaseError& error) { show(error.what()); }
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "base/oracle_error.h"

namespace dataaccess {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DatabaseError : public Error {
 public:
  // code: the database's error number (1017 for ORA-01017), 0 when it has none.
  DatabaseError(int code, const std::string& message) : Error(message), m_code(code) {}
  // The error Oracle numbers code, shown as "ORA-%05d: text".
  static DatabaseError numbered(int code, std::string_view text) {
    return DatabaseError(code, base::oracleMessage(code, text));
  }
  int code() const { return m_code; }

 private:
  int m_code;
};

class ConversionError : public Error {
 public:
  using Error::Error;
};

class FieldNotFoundError : public Error {
 public:
  explicit FieldNotFoundError(const std::string& fieldName)
      : Error("Field '" + fieldName + "' not found"), m_fieldName(fieldName) {}
  const std::string& fieldName() const { return m_fieldName; }

 private:
  std::string m_fieldName;
};

class DataSetError : public Error {
 public:
  using Error::Error;
};

}  // namespace dataaccess
