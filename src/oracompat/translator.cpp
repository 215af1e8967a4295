// Translation of Oracle texts into SQLite SQL, token by token: names of
// schemas, sequences and routines are mapped, Oracle functions are replaced
// by the runtime functions of runtime_functions.cpp, anonymous blocks are
// split into steps.
#include "oracompat/translator.h"

#include <algorithm>

#include "oracompat/connection.h"
#include "oracompat/error.h"
#include "oracompat/tokenizer.h"

namespace oracompat {

namespace {

std::string quoteIdentifier(const std::string& name) {
  std::string result = "\"";
  for (char character : name) {
    if (character == '"') result += '"';
    result += character;
  }
  return result + "\"";
}

std::string quoteString(const std::string& text) {
  std::string result = "'";
  for (char character : text) {
    if (character == '\'') result += '\'';
    result += character;
  }
  return result + "'";
}

std::string lowerCase(std::string text) {
  for (char& character : text) {
    if (character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
  }
  return text;
}

struct Builtin {
  const char* oracleName;
  const char* sqliteName;
};

constexpr Builtin kBuiltins[] = {
    {"NVL", "ifnull"},           {"TRUNC", "oracompat_trunc"},      {"ROUND", "oracompat_round"},
    {"TO_CHAR", "oracompat_to_char"}, {"TO_NUMBER", "oracompat_to_number"}, {"TRIM", "oracompat_trim"},
    {"UPPER", "oracompat_upper"}, {"LOWER", "oracompat_lower"},     {"MOD", "oracompat_mod"},
    {"SUM", "sum"},               {"COUNT", "count"},               {"MAX", "max"},
    {"MIN", "min"},               {"AVG", "avg"},                   {"ABS", "abs"},
    {"COALESCE", "coalesce"},     {"LENGTH", "length"},             {"REPLACE", "replace"},
    {"GREATEST", "max"},          {"LEAST", "min"},
};

class TokenTranslator {
 public:
  TokenTranslator(std::string_view source, const std::vector<Token>& tokens, const Catalog& catalog,
                  Translation& translation)
      : m_source(source), m_tokens(tokens), m_catalog(catalog), m_translation(translation) {}

  // Translates tokens [begin, end) into SQLite SQL.
  std::string run(std::size_t begin, std::size_t end) {
    std::string sql;
    for (std::size_t index = begin; index < end;) index = emit(index, end, sql);
    return sql;
  }

  [[noreturn]] void fail(const Token& token, const std::string& what) const {
    throw Error(0, what + " at " + describePosition(m_source, token.offset));
  }

  void noteParameter(const std::string& name) {
    auto& names = m_translation.parameterNames;
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }

  std::string loopRecord;  // the FOR loop record whose fields become parameters
  std::vector<std::string> loopFields;

 private:
  static void append(std::string& sql, const std::string& text) {
    if (!sql.empty() && sql.back() != '(' && sql.back() != ' ') sql += ' ';
    sql += text;
  }

  std::size_t emit(std::size_t index, std::size_t end, std::string& sql) {
    const Token& token = m_tokens[index];
    switch (token.kind) {
      case TokenKind::String:
        append(sql, token.text.empty() ? "NULL" : quoteString(token.text));
        return index + 1;
      case TokenKind::Number:
        append(sql, token.text);
        return index + 1;
      case TokenKind::Bind:
        noteParameter(token.text);
        append(sql, ":" + token.text);
        return index + 1;
      case TokenKind::Symbol:
        if (token.text == "(+)") fail(token, "outer-join marker (+) is not supported");
        if (token.text == "!=" || token.text == "^=") {
          append(sql, "<>");
        } else if (token.text == ")" || token.text == "," || token.text == ".") {
          sql += token.text;
        } else {
          append(sql, token.text);
        }
        return index + 1;
      case TokenKind::Identifier:
      case TokenKind::QuotedIdentifier:
        return emitName(index, end, sql);
      case TokenKind::End:
        return end;
    }
    return index + 1;
  }

  std::size_t emitName(std::size_t index, std::size_t end, std::string& sql) {
    std::vector<const Token*> parts{&m_tokens[index]};
    std::size_t next = index + 1;
    while (next + 1 < end && m_tokens[next].isSymbol(".") &&
           (m_tokens[next + 1].kind == TokenKind::Identifier ||
            m_tokens[next + 1].kind == TokenKind::QuotedIdentifier)) {
      parts.push_back(&m_tokens[next + 1]);
      next += 2;
    }
    const bool call = next < end && m_tokens[next].isSymbol("(");
    const Token& first = *parts.front();
    if (parts.size() >= 2 && parts.back()->isKeyword("NEXTVAL")) {
      std::string sequence;
      for (std::size_t part = 0; part + 1 < parts.size(); ++part) {
        if (part > 0) sequence += "__";
        sequence += lowerCase(parts[part]->text);
      }
      append(sql, "oracompat_nextval(" + quoteString(sequence) + ")");
      return next;
    }
    std::string qualified;
    for (const Token* part : parts) qualified += (qualified.empty() ? "" : ".") + part->text;
    if (const RoutineEntry* routine = m_catalog.findRoutine(qualified)) {
      if (routine->kind == RoutineEntry::Kind::TableFunction) fail(first, "table function " + qualified + " outside TABLE()");
      append(sql, quoteIdentifier(routine->sqliteName));
      if (!call) sql += "()";
      return next;
    }
    if (parts.size() == 1 && first.kind == TokenKind::Identifier) {
      if (first.text == "SYSDATE") {
        m_translation.usesSysdate = true;
        append(sql, "oracompat_sysdate()");
        return next;
      }
      if (first.text == "USER") {
        append(sql, "oracompat_user()");
        return next;
      }
      if (first.text == "DUAL" && sql.size() >= 4 && sql.compare(sql.size() - 4, 4, "FROM") == 0) {
        sql.erase(sql.size() - 4);
        return next;
      }
      if (call) {
        for (const Builtin& builtin : kBuiltins) {
          if (first.text == builtin.oracleName) {
            append(sql, builtin.sqliteName);
            return next;
          }
        }
      }
      if (const auto target = m_catalog.synonymTarget(first.text)) {
        append(sql, quoteIdentifier(*target));
        return next;
      }
    }
    if (parts.size() == 2 && !loopRecord.empty() && first.text == loopRecord) {
      const std::string parameter = "loop_" + lowerCase(loopRecord) + "_" + lowerCase(parts[1]->text);
      if (std::find(loopFields.begin(), loopFields.end(), parts[1]->text) == loopFields.end()) {
        fail(first, "the loop record " + loopRecord + " has no column " + parts[1]->text);
      }
      append(sql, ":" + parameter);
      return next;
    }
    if (parts.size() >= 2 && first.kind == TokenKind::Identifier) {
      const std::string stored = mappedName(first.text, parts[1]->text);
      if (m_catalog.tableColumns(stored)) {
        std::string text = quoteIdentifier(stored);
        for (std::size_t part = 2; part < parts.size(); ++part) text += "." + quoteIdentifier(parts[part]->text);
        append(sql, text);
        return next;
      }
    }
    std::string text;
    for (const Token* part : parts) {
      text += (text.empty() ? "" : ".") +
              (part->kind == TokenKind::Identifier ? part->text : quoteIdentifier(part->text));
    }
    append(sql, text);
    return next;
  }

  std::string_view m_source;
  const std::vector<Token>& m_tokens;
  const Catalog& m_catalog;
  Translation& m_translation;
};

// Column names of the outermost select list, as Oracle names them; empty
// when a * makes them depend on the tables.
std::vector<std::string> selectListNames(const std::vector<Token>& tokens, std::size_t begin, std::size_t end) {
  std::vector<std::string> names;
  std::size_t position = begin + 1;
  if (position < end && (tokens[position].isKeyword("DISTINCT") || tokens[position].isKeyword("ALL"))) ++position;
  int depth = 0;
  std::size_t itemStart = position;
  for (; position <= end; ++position) {
    const Token& token = tokens[position];
    const bool atEnd = position == end || (depth == 0 && token.isKeyword("FROM"));
    if (token.isSymbol("(")) ++depth;
    if (token.isSymbol(")")) --depth;
    if (!atEnd && !(depth == 0 && token.isSymbol(","))) continue;
    const std::size_t count = position - itemStart;
    if (count == 0) return {};
    const Token& last = tokens[position - 1];
    if (last.isSymbol("*")) return {};
    const bool nameToken = last.kind == TokenKind::Identifier || last.kind == TokenKind::QuotedIdentifier;
    if (nameToken) {
      names.push_back(last.text);
    } else {
      std::string text;
      for (std::size_t index = itemStart; index < position; ++index) text += tokens[index].text;
      names.push_back(text);
    }
    itemStart = position + 1;
    if (atEnd) break;
  }
  return names;
}

std::size_t findEnd(const std::vector<Token>& tokens) {
  std::size_t end = tokens.size() - 1;
  while (end > 0 && tokens[end - 1].isSymbol(";")) --end;
  return end;
}

void translateBlockSteps(TokenTranslator& translator, const std::vector<Token>& tokens, std::size_t& position,
                         std::vector<BlockStep>& steps, const char* terminator) {
  while (position < tokens.size() && !tokens[position].isKeyword(terminator)) {
    const Token& first = tokens[position];
    if (first.kind == TokenKind::End) translator.fail(first, std::string("missing ") + terminator);
    if (first.isSymbol(";")) {
      ++position;
      continue;
    }
    std::size_t statementEnd = position;
    int depth = 0;
    while (tokens[statementEnd].kind != TokenKind::End && !(depth == 0 && tokens[statementEnd].isSymbol(";"))) {
      if (tokens[statementEnd].isSymbol("(")) ++depth;
      if (tokens[statementEnd].isSymbol(")")) --depth;
      if (depth == 0 && first.isKeyword("FOR") && tokens[statementEnd].isKeyword("LOOP")) break;
      ++statementEnd;
    }
    BlockStep step;
    if (first.isKeyword("COMMIT")) {
      step.kind = BlockStep::Kind::Commit;
      position = statementEnd + 1;
    } else if (first.isKeyword("ROLLBACK")) {
      step.kind = BlockStep::Kind::Rollback;
      position = statementEnd + 1;
    } else if (first.isKeyword("FOR")) {
      // FOR record IN ( query ) LOOP ... END LOOP;
      if (tokens[position + 1].kind != TokenKind::Identifier || !tokens[position + 2].isKeyword("IN") ||
          !tokens[position + 3].isSymbol("(") || !tokens[statementEnd].isKeyword("LOOP")) {
        translator.fail(first, "unsupported FOR loop");
      }
      step.kind = BlockStep::Kind::ForLoop;
      step.recordName = tokens[position + 1].text;
      const std::size_t queryBegin = position + 4;
      const std::size_t queryEnd = statementEnd - 1;  // the closing parenthesis
      step.cursorColumns = selectListNames(tokens, queryBegin, queryEnd);
      if (step.cursorColumns.empty()) translator.fail(first, "a FOR loop query needs named columns");
      step.sql = translator.run(queryBegin, queryEnd);
      const std::string outerRecord = translator.loopRecord;
      const std::vector<std::string> outerFields = translator.loopFields;
      translator.loopRecord = step.recordName;
      translator.loopFields = step.cursorColumns;
      for (const std::string& column : step.cursorColumns) {
        std::string parameter = "loop_" + lowerCase(step.recordName) + "_" + lowerCase(column);
        step.recordParameters.push_back(parameter);
      }
      position = statementEnd + 1;
      translateBlockSteps(translator, tokens, position, step.body, "END");
      if (!tokens[position + 1].isKeyword("LOOP")) translator.fail(tokens[position], "END LOOP expected");
      position += 2;
      if (tokens[position].isSymbol(";")) ++position;
      translator.loopRecord = outerRecord;
      translator.loopFields = outerFields;
    } else if (first.isKeyword("INSERT") || first.isKeyword("UPDATE") || first.isKeyword("DELETE")) {
      step.sql = translator.run(position, statementEnd);
      position = statementEnd + 1;
    } else if (first.kind == TokenKind::Identifier) {
      step.sql = "SELECT " + translator.run(position, statementEnd);
      position = statementEnd + 1;
    } else {
      translator.fail(first, "unsupported statement in a block");
    }
    steps.push_back(std::move(step));
  }
}

}  // namespace

std::shared_ptr<const Translation> translate(std::string_view oracleText, const Catalog& catalog) {
  const std::vector<Token> tokens = tokenize(oracleText);
  auto translation = std::make_shared<Translation>();
  TokenTranslator translator(oracleText, tokens, catalog, *translation);
  const Token& first = tokens.front();
  const std::size_t end = findEnd(tokens);
  if (first.isKeyword("SELECT")) {
    translation->kind = Translation::Kind::Query;
    translation->columnNames = selectListNames(tokens, 0, end);
    translation->sql = translator.run(0, end);
  } else if (first.isKeyword("INSERT") || first.isKeyword("UPDATE") || first.isKeyword("DELETE")) {
    translation->kind = Translation::Kind::Dml;
    translation->sql = translator.run(0, end);
  } else if (first.isKeyword("COMMIT")) {
    translation->kind = Translation::Kind::Commit;
  } else if (first.isKeyword("ROLLBACK")) {
    translation->kind = Translation::Kind::Rollback;
  } else if (first.isKeyword("SET") && tokens.size() >= 7 && tokens[1].isKeyword("ROLE") &&
             tokens[3].isKeyword("IDENTIFIED") && tokens[4].isKeyword("BY")) {
    translation->kind = Translation::Kind::SetRole;
    translation->role = tokens[2].text;
    const Token& password = tokens[5];
    translation->password =
        password.kind == TokenKind::Identifier
            ? std::string(oracleText.substr(password.offset, password.text.size()))
            : password.text;
  } else if (first.isKeyword("BEGIN")) {
    translation->kind = Translation::Kind::Block;
    std::size_t position = 1;
    translateBlockSteps(translator, tokens, position, translation->steps, "END");
  } else {
    translator.fail(first, "unsupported statement '" + first.text + "'");
  }
  return translation;
}

}  // namespace oracompat
