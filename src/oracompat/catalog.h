// What the translator needs to know about the database and the registered
// routines: which qualified names are routines (and under which SQLite name
// they run), where synonyms point, and the columns of stored tables.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace oracompat {

struct CatalogColumn {
  std::string name;          // upper case
  std::string declaredType;  // as the table declares it ("NUMBER(14,4)")
  bool notNull = false;      // declared NOT NULL
  // Alone the primary key or a whole-table unique index: about as many
  // distinct values as the table has rows (at least 1). 0 for other columns.
  std::int64_t distinctValues = 0;
};

struct RoutineEntry {
  enum class Kind { Function, Procedure, TableFunction };
  Kind kind = Kind::Function;
  std::string sqliteName;  // the SQLite function or eponymous virtual table
  int minArguments = 0;
  int maxArguments = 0;
  std::vector<std::string> columns;  // TableFunction: result columns, upper case
};

class Catalog {
 public:
  virtual ~Catalog() = default;
  // A routine by its qualified name in upper case ("ZEPRA.PKG_ZEPRA.GET_EMPRESA").
  virtual const RoutineEntry* findRoutine(const std::string& qualifiedName) const = 0;
  // The stored name an unqualified name stands for through a synonym.
  virtual std::optional<std::string> synonymTarget(const std::string& name) const = 0;
  // The columns of a stored table or view, in order; nothing when there is
  // no such table.
  virtual std::optional<std::vector<CatalogColumn>> tableColumns(const std::string& storedName) const = 0;
  // True for a stored table that statements may not name (the dialect's and
  // the database's own bookkeeping): it is refused as a table the user cannot
  // see.
  virtual bool isInternalTable(const std::string& storedName) const {
    static_cast<void>(storedName);
    return false;
  }
};

}  // namespace oracompat
