// What the translator makes of one Oracle text: SQLite statements plus the
// little that must run around them (block steps, the role check). A
// Translation is immutable once built and is shared through the cache by
// every Statement prepared from the same text.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace oracompat {

// One step of an anonymous PL/SQL block.
struct BlockStep {
  enum class Kind {
    Sql,      // a DML statement, or SELECT of a procedure call
    Commit,   // COMMIT: makes everything so far durable
    Rollback, // ROLLBACK: undoes everything since the last COMMIT
    ForLoop,  // FOR record IN (query) LOOP body END LOOP
  };
  Kind kind = Kind::Sql;
  std::string sql;  // Sql: the statement; ForLoop: the cursor's query
  // ForLoop: the record's name and, for each column of the cursor, the
  // SQLite parameter through which the body reads record.column.
  std::string recordName;
  std::vector<std::string> cursorColumns;
  std::vector<std::string> recordParameters;  // parallel to cursorColumns
  std::vector<BlockStep> body;
};

struct Translation {
  enum class Kind { Query, Dml, Block, SetRole, Commit, Rollback };
  Kind kind = Kind::Query;
  std::string sql;                        // Query, Dml
  std::vector<std::string> columnNames;   // Query: names as Oracle gives them
  // Query, parallel to columnNames: "DATE" for a date expression (SYSDATE,
  // TRUNC(date), date + days), whose type SQLite cannot know; else empty.
  std::vector<std::string> expressionTypes;
  std::vector<BlockStep> steps;           // Block
  std::string role;                       // SetRole (upper case unless quoted)
  std::string password;                   // SetRole
  std::vector<std::string> parameterNames;  // upper case, in order of first appearance
  bool usesSysdate = false;  // the statement reads the clock: snapshot it per execution
  // Correlated scalar subqueries whose last result is kept, numbered from 1
  // (the sites of oracompat_subquery_kept and its fellows).
  int cachedSubqueries = 0;
};

}  // namespace oracompat
