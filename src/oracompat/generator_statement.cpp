// Statements: queries, INSERT/UPDATE/DELETE (binds into NUMBER columns
// converted as Oracle converts them), anonymous blocks with procedure calls
// and FOR loops over a query, COMMIT and ROLLBACK.
#include "oracompat/error.h"
#include "oracompat/generator.h"
#include "oracompat/tokenizer.h"

namespace oracompat {

using namespace ast;

namespace {

ValueType columnType(const std::optional<std::vector<OutputColumn>>& columns, const std::string& name) {
  if (!columns) return ValueType::Unknown;
  for (const OutputColumn& column : *columns) {
    if (column.name == name) return column.type;
  }
  return ValueType::Unknown;
}

}  // namespace

void Generator::statement(const ast::Statement& statement) {
  switch (statement.kind) {
    case ast::Statement::Kind::Query: {
      const GeneratedQuery generated = query(*statement.query, nullptr);
      m_translation.kind = Translation::Kind::Query;
      m_translation.sql = generated.sql;
      for (const OutputColumn& column : generated.columns) {
        m_translation.columnNames.push_back(column.name);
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
std::string Generator::tableColumnsValue(const Expression& value, const Scope* scope, ValueType columnType) {
  const Generated generated = expression(value, scope);
  if (value.kind == ExpressionKind::Bind && columnType == ValueType::Text) {
    return "oracompat_to_char(" + generated.sql + ")";
  }
  return comparedOperand(value, generated, columnType);
}

std::string Generator::insert(const Insert& insert) {
  FromItem target;
  target.table = insert.table;
  const Source source = tableSource(target);
  std::string sql = "INSERT INTO " + quoteIdentifier(storedTableName(insert.table, 0));
  std::vector<ValueType> types;
  if (!insert.columns.empty()) {
    sql += " (";
    for (std::size_t index = 0; index < insert.columns.size(); ++index) {
      if (index > 0) sql += ", ";
      const std::string& name = insert.columns[index].back().text;
      sql += quoteIdentifier(name);
      types.push_back(columnType(source.columns, name));
    }
    sql += ")";
  } else if (source.columns) {
    for (const OutputColumn& column : *source.columns) types.push_back(column.type);
  }
  if (insert.query) return sql + " " + query(*insert.query, nullptr).sql;
  if (!insert.columns.empty() && insert.values.size() != insert.columns.size()) {
    const std::size_t offset = insert.values.empty() ? 0 : insert.values.front()->begin;
    if (insert.values.size() > insert.columns.size()) fail(offset, 913, "too many values");
    fail(offset, 947, "not enough values");
  }
  sql += " VALUES (";
  for (std::size_t index = 0; index < insert.values.size(); ++index) {
    if (index > 0) sql += ", ";
    sql += tableColumnsValue(*insert.values[index], nullptr, index < types.size() ? types[index] : ValueType::Unknown);
  }
  return sql + ")";
}

std::string Generator::update(const Update& update) {
  FromItem target;
  target.table = update.table;
  target.alias = update.alias;
  target.hasAlias = update.hasAlias;
  Scope scope;
  scope.sources.push_back(tableSource(target));
  const Source& source = scope.sources.front();
  std::string sql = "UPDATE " + source.sql + " SET ";
  for (std::size_t index = 0; index < update.assignments.size(); ++index) {
    const Assignment& assignment = update.assignments[index];
    if (index > 0) sql += ", ";
    const std::string& name = assignment.column.back().text;
    sql += quoteIdentifier(name) + " = " +
           tableColumnsValue(*assignment.value, &scope, columnType(source.columns, name));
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
  for (const NamePart& part : call.path) qualified += (qualified.empty() ? "" : ".") + part.text;
  const RoutineEntry* routine = m_catalog.findRoutine(qualified);
  const std::string position = describePosition(m_source, call.begin);
  if (routine == nullptr) {
    throw Error::numbered(6550, position + ": PLS-00201: identifier '" + qualified + "' must be declared");
  }
  if (routine->kind != RoutineEntry::Kind::Procedure) {
    throw Error::numbered(6550, position + ": PLS-00221: '" + qualified + "' is not a procedure");
  }
  const int count = static_cast<int>(call.children.size());
  if (call.star || count < routine->minArguments || count > routine->maxArguments) {
    throw Error::numbered(6550, position + ": PLS-00306: wrong number or types of arguments in call to '" +
                          qualified + "'");
  }
  std::string sql = "SELECT " + quoteIdentifier(routine->sqliteName) + "(";
  for (std::size_t index = 0; index < call.children.size(); ++index) {
    if (index > 0) sql += ", ";
    sql += expression(*call.children[index], nullptr).sql;
  }
  return sql + ")";
}

std::vector<BlockStep> Generator::block(const std::vector<BlockStatementPointer>& statements) {
  std::vector<BlockStep> steps;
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
        const int loop = ++m_loopCounter;
        for (std::size_t index = 0; index < cursor.columns.size(); ++index) {
          record.columns.push_back(cursor.columns[index].name);
          record.parameters.push_back("oracompat_loop" + std::to_string(loop) + "_" + std::to_string(index));
        }
        step.cursorColumns = record.columns;
        step.recordParameters = record.parameters;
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
