// Statements: queries, INSERT/UPDATE/DELETE (binds into NUMBER columns
// converted as Oracle converts them, values into NUMBER(p,s) columns rounded
// and checked as Oracle stores them), anonymous blocks with procedure calls
// and FOR loops over a query, COMMIT and ROLLBACK.
#include "oracompat/error.h"
#include "oracompat/generator.h"
#include "oracompat/number_column.h"
#include "oracompat/tokenizer.h"

namespace oracompat {

using namespace ast;

namespace {

// The type a source column is known to have, found by exact name. The first column with that name
// decides. Unknown comes back when the source lists no columns or none has the name.
ValueType columnType(const std::optional<std::vector<OutputColumn>>& columns, const std::string& name) {
  if (!columns) return ValueType::Unknown;
  for (const OutputColumn& column : *columns) {
    if (column.name == name) return column.type;
  }
  return ValueType::Unknown;
}

// The limits of a stored table's column on the numbers it keeps; nothing
// for a column that keeps any value as sent, or an unknown one.
std::optional<NumberColumn> numberLimits(const std::optional<std::vector<CatalogColumn>>& columns,
                                         const std::string& name) {
  if (!columns) return std::nullopt;
  for (const CatalogColumn& column : *columns) {
    // The first catalog column with that name decides. numberColumnOf gives nothing for a type
    // without precision or scale limits, so such a column passes values through unchanged.
    if (column.name == name) return numberColumnOf(column.declaredType);
  }
  return std::nullopt;
}

// SQL of a value as the column keeps it. A bind or a literal reaches Oracle
// as a decimal, which the column rounds as it is; anything the statement
// works out stands for the decimal of its 15 significant digits.
std::string storedValue(const std::string& sql, const std::optional<NumberColumn>& limits, bool sent) {
  if (!limits) return sql;
  // The wrapper gets the column's precision and scale plus a flag: 1 for a sent value, 0 for a
  // computed one. For SQL x going into a computed NUMBER(9,2) column, the result is
  // oracompat_column_number(x, 9, 2, 0).
  return "oracompat_column_number(" + sql + ", " + std::to_string(limits->precision) + ", " +
         std::to_string(limits->scale) + ", " + (sent ? "1" : "0") + ")";
}

bool isSentValue(const Expression& value) {
  // Only a bind or a numeric literal counts as sent; every other expression kind is rounded as a
  // computed value.
  return value.kind == ExpressionKind::Bind || value.kind == ExpressionKind::Number;
}

}  // namespace

void Generator::statement(const ast::Statement& statement) {
  switch (statement.kind) {
    case ast::Statement::Kind::Query: {
      // A query yields its SQL plus one name and one type mark per output column, filled in step
      // so that index i of each list describes the same column.
      const GeneratedQuery generated = query(*statement.query, nullptr);
      m_translation.kind = Translation::Kind::Query;
      m_translation.sql = generated.sql;
      for (const OutputColumn& column : generated.columns) {
        m_translation.columnNames.push_back(column.name);
        // Only DATE is marked; every other type gets an empty string so the two lists keep equal
        // length.
        m_translation.expressionTypes.push_back(column.type == ValueType::Date ? "DATE" : "");
      }
      return;
    }
    case ast::Statement::Kind::Insert:
      m_translation.kind = Translation::Kind::Dml;
      m_translation.sql = insert(*statement.insert);
      return;
    case ast::Statement::Kind::Update:
      m_translation.kind = Translation::Kind::Dml;
      m_translation.sql = update(*statement.update);
      return;
    case ast::Statement::Kind::Delete:
      m_translation.kind = Translation::Kind::Dml;
      m_translation.sql = remove(*statement.remove);
      return;
    case ast::Statement::Kind::Block:
      m_translation.kind = Translation::Kind::Block;
      m_translation.steps = block(statement.block);
      return;
    case ast::Statement::Kind::Commit:
      m_translation.kind = Translation::Kind::Commit;
      return;
    case ast::Statement::Kind::Rollback:
      m_translation.kind = Translation::Kind::Rollback;
      return;
  }
}

// A bind stored into a column converts as in Oracle: text into a NUMBER
// column must be a number (ORA-01722), a number into a VARCHAR2 column is
// stored in Oracle's text form ("5", not SQLite's "5.0").
std::string Generator::tableColumnsValue(const Expression& value, const Scope* scope, ValueType columnType,
                                         const std::optional<NumberColumn>& limits) {
  const Generated generated = expression(value, scope);
  // Only a bind into a text column is wrapped in oracompat_to_char, and no number limits apply to
  // it then; a literal into a text column goes through comparedOperand like any other value.
  if (value.kind == ExpressionKind::Bind && columnType == ValueType::Text) {
    return "oracompat_to_char(" + generated.sql + ")";
  }
  // The operand is shaped by comparedOperand for the column type, then wrapped by storedValue when
  // the column has number limits, with the sent flag taken from the value's kind.
  return storedValue(comparedOperand(value, generated, columnType), limits, isSentValue(value));
}

std::string Generator::insert(const Insert& insert) {
  // The target has no alias; the catalog is looked up under the stored table name, which is also
  // the name the INSERT writes.
  FromItem target;
  target.table = insert.table;
  const Source source = tableSource(target);
  const std::string stored = storedTableName(insert.table, 0);
  const auto catalogColumns = m_catalog.tableColumns(stored);
  std::string sql = "INSERT INTO " + quoteIdentifier(stored);
  std::vector<ValueType> types;
  std::vector<std::optional<NumberColumn>> limits;
  // With a column list, types and limits follow the listed names; without one they follow the
  // table's column order. When neither is known both stay empty, so every value gets Unknown type
  // and no rounding.
  if (!insert.columns.empty()) {
    sql += " (";
    for (std::size_t index = 0; index < insert.columns.size(); ++index) {
      if (index > 0) sql += ", ";
      // Only the last part of a qualified column name is used.
      const std::string& name = insert.columns[index].back().text;
      sql += quoteIdentifier(name);
      types.push_back(columnType(source.columns, name));
      limits.push_back(numberLimits(catalogColumns, name));
    }
    sql += ")";
  } else if (source.columns) {
    for (const OutputColumn& column : *source.columns) {
      types.push_back(column.type);
      limits.push_back(numberLimits(catalogColumns, column.name));
    }
  }
  // INSERT ... SELECT returns here, before the value count check; its width is handled in
  // insertedRows.
  if (insert.query) return sql + " " + insertedRows(*insert.query, limits);
  if (!insert.columns.empty() && insert.values.size() != insert.columns.size()) {
    // The error points at the first value, or at offset 0 when there are none. For example, 2
    // columns with 3 values gives ORA-00913, and 3 columns with 2 values gives ORA-00947.
    const std::size_t offset = insert.values.empty() ? 0 : insert.values.front()->begin;
    if (insert.values.size() > insert.columns.size()) fail(offset, 913, "too many values");
    fail(offset, 947, "not enough values");
  }
  sql += " VALUES (";
  for (std::size_t index = 0; index < insert.values.size(); ++index) {
    if (index > 0) sql += ", ";
    // Values beyond the known column types, possible only without a column list, get Unknown type
    // and no limits.
    const bool known = index < types.size();
    sql += tableColumnsValue(*insert.values[index], nullptr, known ? types[index] : ValueType::Unknown,
                             known ? limits[index] : std::nullopt);
  }
  return sql + ")";
}

// The rows of INSERT ... SELECT, each value that goes into a NUMBER(p,s)
// column rounded by it: the query becomes a named row source whose columns
// the outer select passes on.
std::string Generator::insertedRows(const Query& rows, const std::vector<std::optional<NumberColumn>>& limits) {
  const GeneratedQuery generated = query(rows, nullptr);
  bool rounds = false;
  // Wrapping is needed only when at least one target column has number limits.
  for (const auto& column : limits) rounds = rounds || column.has_value();
  // A query of another width is refused by the database as it stands.
  if (!rounds || generated.columns.size() != limits.size()) return generated.sql;
  std::string names;
  std::string values;
  for (std::size_t index = 0; index < limits.size(); ++index) {
    // Query columns are renamed by position. With two columns where only the second is
    // NUMBER(9,2), the outer select passes quoted oracompat_1 through and wraps oracompat_2 with
    // 9, 2 and flag 0: query results always count as computed.
    const std::string name = quoteIdentifier("oracompat_" + std::to_string(index + 1));
    names += (index > 0 ? ", " : "") + name;
    values += (index > 0 ? ", " : "") + storedValue(name, limits[index], false);
  }
  return "WITH oracompat_rows(" + names + ") AS (" + generated.sql + ") SELECT " + values + " FROM oracompat_rows";
}

std::string Generator::update(const Update& update) {
  FromItem target;
  target.table = update.table;
  // The alias is kept so that the SET values and the WHERE clause can name the target through it.
  target.alias = update.alias;
  target.hasAlias = update.hasAlias;
  Scope scope;
  scope.sources.push_back(tableSource(target));
  // This is a reference into scope.sources: nothing may be pushed onto that vector while the
  // reference is in use, or it could dangle.
  const Source& source = scope.sources.front();
  const auto catalogColumns = m_catalog.tableColumns(storedTableName(update.table, 0));
  std::string sql = "UPDATE " + source.sql + " SET ";
  for (std::size_t index = 0; index < update.assignments.size(); ++index) {
    const Assignment& assignment = update.assignments[index];
    if (index > 0) sql += ", ";
    const std::string& name = assignment.column.back().text;
    // Each value is translated in the target's scope, then converted and rounded for the assigned
    // column.
    sql += quoteIdentifier(name) + " = " +
           tableColumnsValue(*assignment.value, &scope, columnType(source.columns, name),
                             numberLimits(catalogColumns, name));
  }
  if (update.where) sql += " WHERE " + expression(*update.where, &scope).sql;
  return sql;
}

std::string Generator::remove(const Delete& remove) {
  FromItem target;
  target.table = remove.table;
  target.alias = remove.alias;
  target.hasAlias = remove.hasAlias;
  Scope scope;
  scope.sources.push_back(tableSource(target));
  std::string sql = "DELETE FROM " + scope.sources.front().sql;
  if (remove.where) sql += " WHERE " + expression(*remove.where, &scope).sql;
  return sql;
}

std::string Generator::procedureCall(const Expression& call) {
  std::string qualified;
  // The path parts joined by dots form the looked-up name, e.g. the parts pkg and proc become
  // pkg.proc.
  for (const NamePart& part : call.path) qualified += (qualified.empty() ? "" : ".") + part.text;
  const RoutineEntry* routine = m_catalog.findRoutine(qualified);
  const std::string position = describePosition(m_source, call.begin);
  // Each refusal is ORA-06550 with the PLS error and the call's source position in the message.
  if (routine == nullptr) {
    throw Error::numbered(6550, position + ": PLS-00201: identifier '" + qualified + "' must be declared");
  }
  if (routine->kind != RoutineEntry::Kind::Procedure) {
    throw Error::numbered(6550, position + ": PLS-00221: '" + qualified + "' is not a procedure");
  }
  const int count = static_cast<int>(call.children.size());
  // A star argument list, or an argument count outside the routine's minimum and maximum, is
  // refused before any SQL is built.
  if (call.star || count < routine->minArguments || count > routine->maxArguments) {
    throw Error::numbered(6550, position + ": PLS-00306: wrong number or types of arguments in call to '" +
                          qualified + "'");
  }
  // The call becomes a SELECT of the routine's SQLite function; its arguments are translated with
  // no scope.
  std::string sql = "SELECT " + quoteIdentifier(routine->sqliteName) + "(";
  for (std::size_t index = 0; index < call.children.size(); ++index) {
    if (index > 0) sql += ", ";
    sql += expression(*call.children[index], nullptr).sql;
  }
  return sql + ")";
}

std::vector<BlockStep> Generator::block(const std::vector<BlockStatementPointer>& statements) {
  std::vector<BlockStep> steps;
  // Statements become steps in order. A NULL statement makes no step, and the others keep
  // BlockStep's default kind unless it is set below.
  for (const BlockStatementPointer& statement : statements) {
    BlockStep step;
    switch (statement->kind) {
      case BlockStatement::Kind::Insert:
        step.sql = insert(*statement->insert);
        break;
      case BlockStatement::Kind::Update:
        step.sql = update(*statement->update);
        break;
      case BlockStatement::Kind::Delete:
        step.sql = remove(*statement->remove);
        break;
      case BlockStatement::Kind::Call:
        step.sql = procedureCall(*statement->call);
        break;
      case BlockStatement::Kind::Commit:
        step.kind = BlockStep::Kind::Commit;
        break;
      case BlockStatement::Kind::Rollback:
        step.kind = BlockStep::Kind::Rollback;
        break;
      case BlockStatement::Kind::Null:
        continue;
      case BlockStatement::Kind::ForLoop: {
        const GeneratedQuery cursor = query(*statement->cursor, nullptr);
        step.kind = BlockStep::Kind::ForLoop;
        step.sql = cursor.sql;
        step.recordName = statement->record;
        LoopRecord record;
        record.name = statement->record;
        // m_loopCounter only grows over the generator's life, so parameter names stay distinct
        // across sibling and nested loops: the second loop's third column is oracompat_loop2_2.
        const int loop = ++m_loopCounter;
        for (std::size_t index = 0; index < cursor.columns.size(); ++index) {
          record.columns.push_back(cursor.columns[index].name);
          record.parameters.push_back("oracompat_loop" + std::to_string(loop) + "_" + std::to_string(index));
        }
        step.cursorColumns = record.columns;
        step.recordParameters = record.parameters;
        // The record stays on m_loops only while the body is translated; the pop afterwards keeps
        // it off the stack for the statements that follow.
        m_loops.push_back(std::move(record));
        step.body = block(statement->body);
        m_loops.pop_back();
        break;
      }
    }
    steps.push_back(std::move(step));
  }
  return steps;
}

}  // namespace oracompat
