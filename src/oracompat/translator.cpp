// Translation of one Oracle text: tokenize, parse, generate SQLite SQL.
#include "oracompat/translator.h"

#include <algorithm>

#include "oracompat/generator.h"
#include "oracompat/parser.h"
#include "oracompat/tokenizer.h"

namespace oracompat {

std::shared_ptr<const Translation> translate(std::string_view oracleText, const Catalog& catalog) {
  auto translation = std::make_shared<Translation>();
  // Parameters in order of first appearance; a name used twice is one.
  for (const Token& token : tokenize(oracleText)) {
    if (token.kind != TokenKind::Bind) continue;
    auto& names = translation->parameterNames;
    if (std::find(names.begin(), names.end(), token.text) == names.end()) names.push_back(token.text);
  }
  const ast::Statement statement = parse(oracleText);
  Generator(oracleText, catalog, *translation).statement(statement);
  return translation;
}

}  // namespace oracompat
