// The schema of the development suite database: every table, view and index
// that the pricing module's statements and the stored routines of this folder
// rely on, in the one-file layout of the Oracle dialect (SCHEMA.NAME stored as
// table schema__name) with Oracle-style declared types, from which the
// data-access layer derives result types.
#pragma once

#include <string>
#include <vector>

struct sqlite3;

namespace suitedb {

// Creates every table, view and index. Throws oracompat::Error when one exists
// already or SQLite refuses a statement.
void createSchema(sqlite3* db);
// The two halves of createSchema, for a bulk load between them.
void createTables(sqlite3* db);
void createIndexes(sqlite3* db);

// A table or view of the schema as statements name it ("ZEPRA_VEN",
// "TABELA_PRECO"); the base of the public synonyms.
struct SchemaObject {
  std::string schema;
  std::string name;
};
const std::vector<SchemaObject>& schemaObjects();

// The sequences the module draws keys from ("ZEPRA_VEN.SQ_ITEM_PRECO", ...).
const std::vector<std::string>& sequenceNames();

}  // namespace suitedb
