// Splitting a block with SELECT ... INTO into the pieces the dialect runs.
#include "standin_blocks.h"

#include <cctype>
#include <optional>
#include <vector>

#include "dataaccess/names.h"
#include "oracompat/error.h"

namespace standin {
namespace {

// A step of the block: with selectInto set, a query whose INTO clause has been cut out; otherwise
// a BEGIN ... END block gathering the consecutive statements that came between queries.
struct Piece {
  std::string text;
  bool selectInto = false;
};

// The text in upper case with quoted literals blanked, so that keyword
// searches do not look inside strings and positions stay those of text.
std::string searchable(const std::string& text) {
  // Each quote toggles the state and stays in place, so a doubled quote inside a literal leaves it
  // quoted; the length never changes, which keeps every position valid in text.
  std::string result = dataaccess::upperCase(text);
  bool quoted = false;
  for (char& character : result) {
    if (character == '\'') {
      quoted = !quoted;
    } else if (quoted) {
      character = ' ';
    }
  }
  return result;
}

bool isWordCharacter(char character) {
  return std::isalnum(static_cast<unsigned char>(character)) != 0 || character == '_' || character == '$' ||
         character == '#';
}

// The position of word in upper (a searchable text) at parenthesis depth 0
// at or after from, or npos.
std::size_t findWord(const std::string& upper, std::string_view word, std::size_t from = 0) {
  // Depth is updated before the match test, so a word right after '(' already counts as nested;
  // parentheses before from are not counted, since the scan starts there.
  int depth = 0;
  for (std::size_t at = from; at < upper.size(); ++at) {
    if (upper[at] == '(') ++depth;
    if (upper[at] == ')') --depth;
    if (depth != 0 || upper.compare(at, word.size(), word) != 0) continue;
    const bool startsWord = at == 0 || !isWordCharacter(upper[at - 1]);
    const bool endsWord = at + word.size() >= upper.size() || !isWordCharacter(upper[at + word.size()]);
    if (startsWord && endsWord) return at;
  }
  return std::string::npos;
}

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The block's statements in order, each SELECT INTO turned into its query,
// the others gathered into blocks; nothing when the block is not one this
// file runs.
std::optional<std::vector<Piece>> split(const std::string& text) {
  const std::string upper = searchable(text);
  const std::string start = trimmed(upper);
  if (!start.starts_with("BEGIN") && !start.starts_with("DECLARE")) return std::nullopt;
  // begin is the first top-level BEGIN, after any DECLARE section, and end the last END anywhere
  // in the text; declarations lie outside the body and are not run.
  const std::size_t begin = findWord(upper, "BEGIN");
  const std::size_t end = upper.rfind("END");
  if (begin == std::string::npos || end == std::string::npos || end < begin) return std::nullopt;
  const std::size_t bodyStart = begin + 5;
  const std::string body = text.substr(bodyStart, end - bodyStart);
  const std::string bodyUpper = upper.substr(bodyStart, end - bodyStart);
  // A nested construct makes the block unsupported, and OCIStmtExecute then prepares the whole
  // text as one statement instead.
  for (std::string_view nested : {"BEGIN", "IF", "LOOP", "CASE", "EXCEPTION"}) {
    if (findWord(bodyUpper, nested) != std::string::npos) return std::nullopt;
  }
  std::vector<Piece> pieces;
  std::string others;
  bool anySelectInto = false;
  std::size_t from = 0;
  while (from < body.size()) {
    // Semicolons are sought in the blanked copy, so one inside a literal does not end a statement.
    std::size_t semicolon = bodyUpper.find(';', from);
    if (semicolon == std::string::npos) semicolon = body.size();
    const std::string statement = trimmed(body.substr(from, semicolon - from));
    const std::string statementUpper = trimmed(bodyUpper.substr(from, semicolon - from));
    from = semicolon + 1;
    if (statement.empty()) continue;
    const std::size_t into = findWord(statementUpper, "INTO");
    // FROM is looked for only after INTO; a SELECT lacking either joins the gathered statements.
    const std::size_t fromWord = into == std::string::npos ? into : findWord(statementUpper, "FROM", into);
    if (!statementUpper.starts_with("SELECT") || fromWord == std::string::npos) {
      others += statement + ";\n";
      continue;
    }
    // Flushing the gathered statements first keeps the block's order of execution.
    if (!others.empty()) pieces.push_back({"BEGIN\n" + others + "END;", false});
    others.clear();
    // For example SELECT a INTO x FROM t WHERE k = :k becomes SELECT a FROM t WHERE k = :k.
    pieces.push_back({statement.substr(0, into) + statement.substr(fromWord), true});
    anySelectInto = true;
  }
  if (!others.empty()) pieces.push_back({"BEGIN\n" + others + "END;", false});
  if (!anySelectInto) return std::nullopt;
  return pieces;
}

}  // namespace

bool isSelectIntoBlock(const std::string& text) { return split(text).has_value(); }

void runSelectIntoBlock(oracompat::Connection& connection, const std::string& text,
                        const std::map<std::string, oracompat::Value>& binds) {
  const auto pieces = split(text);
  if (!pieces) throw oracompat::Error(0, "not a block with SELECT INTO");
  for (const Piece& piece : *pieces) {
    auto statement = connection.prepare(piece.text);
    for (const std::string& name : statement->parameterNames()) {
      // Parameters are matched by upper-case name without the colon, the form the keys of binds
      // take; a name with no bind gets NULL.
      const auto found = binds.find(dataaccess::upperCase(name.starts_with(':') ? name.substr(1) : name));
      statement->bind(name, found != binds.end() ? found->second : oracompat::Value(oracompat::Null{}));
    }
    statement->execute();
    if (!piece.selectInto) continue;
    // A query piece must yield exactly one row: none throws ORA-01403, a second one ORA-01422, and
    // the selected values are never read. Any error stops the remaining pieces.
    if (!statement->hasRow()) throw oracompat::Error::numbered(1403, "no data found");
    statement->next();
    if (statement->hasRow()) {
      throw oracompat::Error::numbered(1422, "exact fetch returns more than requested number of rows");
    }
  }
}

}  // namespace standin
