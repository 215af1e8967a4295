// Recursive-descent parser emitting postfix code. IF and IFERROR become
// jumps; a reference given straight to a function that reads ranges stays a
// reference, elsewhere it reads the cell's value.
#include "formula/parser.h"

#include <algorithm>
#include <string>

#include "formula/error_values.h"
#include "formula/errors.h"
#include "formula/function_table.h"
#include "formula/lexer.h"
#include "formula/messages.h"

namespace formula {

namespace {

// Cap on how deep parentheses, unary signs and function calls may nest together; binary operators
// loop instead of recursing, so only these three deepen the recursion.
constexpr int kDeepestNesting = 100;

struct CellPosition {
  std::uint32_t row = 0;
  std::uint32_t column = 0;
};

// $A$1, A1, $A1, A$1: nothing when the word is not a cell reference.
std::optional<CellPosition> cellPosition(std::string_view word) {
  // The longest reference is $XFD$1048576.
  if (word.size() < 2 || word.size() > 12) return std::nullopt;
  std::size_t position = 0;
  if (position < word.size() && word[position] == '$') ++position;
  const std::size_t lettersStart = position;
  // Up to four letters pass this loop; columnIndex then rejects more than three letters or a
  // column past the last, so "ABCD1" yields nothing.
  while (position < word.size() && position - lettersStart <= 3 &&
         ((word[position] >= 'A' && word[position] <= 'Z') || (word[position] >= 'a' && word[position] <= 'z'))) {
    ++position;
  }
  const auto column = columnIndex(word.substr(lettersStart, position - lettersStart));
  if (!column) return std::nullopt;
  if (position < word.size() && word[position] == '$') ++position;
  const std::size_t digitsStart = position;
  std::uint64_t row = 0;
  // The row <= kRowCount test stops reading digits once the row is already too big, and the
  // leftover digits then fail the position check below; with at most twelve characters the 64-bit
  // sum cannot overflow.
  while (position < word.size() && word[position] >= '0' && word[position] <= '9' && row <= kRowCount) {
    row = row * 10 + static_cast<std::uint64_t>(word[position] - '0');
    ++position;
  }
  // Rejects trailing characters, a missing row, row 0 and rows past the last. For "$B$8", column B
  // is index 1 and row 8 becomes zero-based 7, giving {7, 1}; "B0" and "B" yield nothing.
  if (position != word.size() || position == digitsStart || row == 0 || row > kRowCount) return std::nullopt;
  return CellPosition{static_cast<std::uint32_t>(row - 1), *column};
}

// One parser per formula text with one token of lookahead in m_token: each grammar method starts
// on the first token of what it parses and leaves m_token on the first token after it.
class Parser {
 public:
  Parser(std::string_view text, std::uint32_t sheet, const ParseSettings& settings, ReferenceResolver& resolver,
         CompiledFormula& out)
      : m_text(text), m_sheet(sheet), m_settings(settings), m_resolver(resolver), m_out(out),
        m_lexer(text, settings.format, settings.language) {}

  void parse() {
    m_out.clear();
    // A formula that is only a number as the user writes numbers (1.234,56
    // with its thousands separators, too) is that number: the screen passes
    // the base price this way when a table has no formula.
    std::string_view body = m_text;
    while (!body.empty() && (body.front() == ' ' || body.front() == '\t')) body.remove_prefix(1);
    if (!body.empty() && body.front() == '=') body.remove_prefix(1);
    // With ',' as the decimal separator and '.' for thousands, "=1.234,56" becomes the single
    // number 1234.56; only a text that is wholly a number takes this path, so "1+2" goes on to the
    // lexer.
    if (const auto number = parseNumberText(body, m_settings.format)) {
      m_out.numbers.push_back(*number);
      emit(OpCode::PushNumber, 0);
      pushed();
      return;
    }
    advance();
    // A text of "=" alone, or of blanks, ends here with EmptyFormula at position 0.
    if (m_token.kind == TokenKind::Equal) advance();
    if (m_token.kind == TokenKind::End) {
      throw FormulaError(message(m_settings.language, MessageId::EmptyFormula), 0);
    }
    comparison();
    // Anything left over, such as the ")" in "1)", is reported at its own position.
    if (m_token.kind != TokenKind::End) unexpected();
  }

 private:
  void advance() { m_lexer.next(m_token); }

  // Messages count characters, not UTF-8 bytes, so byte offsets are converted first.
  std::string positionText(std::size_t byteOffset) const {
    return std::to_string(characterPosition(m_text, byteOffset));
  }

  [[noreturn]] void fail(MessageId id, std::initializer_list<std::string_view> arguments,
                         std::size_t byteOffset) const {
    throw FormulaError(message(m_settings.language, id, arguments), characterPosition(m_text, byteOffset));
  }

  // At the end of the text the message names what was expected, in the message language; otherwise
  // it quotes the source of the offending token.
  [[noreturn]] void unexpected() const {
    if (m_token.kind == TokenKind::End) {
      const std::string_view expected = m_settings.language == Language::English ? "a value" : "um valor";
      fail(MessageId::UnexpectedEnd, {expected, positionText(m_token.start)}, m_token.start);
    }
    fail(MessageId::UnexpectedToken, {m_token.source, positionText(m_token.start)}, m_token.start);
  }

  void emit(OpCode code, std::uint32_t operand = 0, std::uint8_t argumentCount = 0) {
    m_out.code.push_back(Instruction{code, argumentCount, operand});
  }

  // Stack depth bookkeeping: every value pushed, every value consumed.
  void pushed() {
    ++m_depth;
    m_out.maximumStackDepth = std::max(m_out.maximumStackDepth, m_depth);
  }
  void consumed(std::uint32_t count) { m_depth -= count; }

  // Each precedence level first parses the next tighter level, then loops over its own operators,
  // so operators of one level group to the left; every binary operator takes two values and leaves
  // one, hence consumed(1).
  void comparison() {
    concatenation();
    while (true) {
      OpCode code;
      switch (m_token.kind) {
        case TokenKind::Equal: code = OpCode::Equal; break;
        case TokenKind::NotEqual: code = OpCode::NotEqual; break;
        case TokenKind::Less: code = OpCode::Less; break;
        case TokenKind::LessEqual: code = OpCode::LessEqual; break;
        case TokenKind::Greater: code = OpCode::Greater; break;
        case TokenKind::GreaterEqual: code = OpCode::GreaterEqual; break;
        // Any other token ends the chain, so a=b=c compares the result of a=b with c.
        default: return;
      }
      advance();
      concatenation();
      emit(code);
      consumed(1);
    }
  }

  void concatenation() {
    additive();
    while (m_token.kind == TokenKind::Ampersand) {
      advance();
      additive();
      emit(OpCode::Concatenate);
      consumed(1);
    }
  }

  // 1-2-3 emits 1, 2, Subtract, 3, Subtract, which is (1-2)-3.
  void additive() {
    multiplicative();
    while (m_token.kind == TokenKind::Plus || m_token.kind == TokenKind::Minus) {
      const OpCode code = m_token.kind == TokenKind::Plus ? OpCode::Add : OpCode::Subtract;
      advance();
      multiplicative();
      emit(code);
      consumed(1);
    }
  }

  void multiplicative() {
    power();
    while (m_token.kind == TokenKind::Star || m_token.kind == TokenKind::Slash) {
      const OpCode code = m_token.kind == TokenKind::Star ? OpCode::Multiply : OpCode::Divide;
      advance();
      power();
      emit(code);
      consumed(1);
    }
  }

  // Unary signs bind tighter than ^, so -2^2 emits 2, Negate, 2, Power and gives (-2)^2; 2^3^2 is
  // (2^3)^2.
  void power() {
    percent();
    while (m_token.kind == TokenKind::Caret) {
      advance();
      percent();
      emit(OpCode::Power);
      consumed(1);
    }
  }

  // Percent is postfix and may repeat, as in 50%%; it replaces the top value, so the depth does
  // not change.
  void percent() {
    unary();
    while (m_token.kind == TokenKind::Percent) {
      advance();
      emit(OpCode::Percent);
    }
  }

  // Signs recurse, so --1 nests twice and each sign counts against kDeepestNesting; the sign's
  // opcode follows its operand and replaces the top value without changing the depth.
  void unary() {
    if (m_token.kind == TokenKind::Minus || m_token.kind == TokenKind::Plus) {
      const OpCode code = m_token.kind == TokenKind::Minus ? OpCode::Negate : OpCode::UnaryPlus;
      enterNesting();
      advance();
      unary();
      leaveNesting();
      emit(code);
      return;
    }
    primary();
  }

  // Checked before advancing, so the error points at the '(' or sign that went one level too deep.
  void enterNesting() {
    if (++m_nesting > kDeepestNesting) {
      fail(MessageId::TooDeeplyNested, {positionText(m_token.start)}, m_token.start);
    }
  }
  void leaveNesting() { --m_nesting; }

  void primary() {
    switch (m_token.kind) {
      case TokenKind::Number:
        m_out.numbers.push_back(m_token.number);
        // The operand is the index of the number just appended to the number pool.
        emit(OpCode::PushNumber, static_cast<std::uint32_t>(m_out.numbers.size() - 1));
        pushed();
        advance();
        return;
      case TokenKind::Text:
        textConstant(m_token.content);
        advance();
        return;
      case TokenKind::ErrorLiteral:
        emit(OpCode::PushError, static_cast<std::uint32_t>(m_token.error));
        pushed();
        advance();
        return;
      // Parentheses emit no code of their own; they only steer precedence.
      case TokenKind::LeftParenthesis: {
        const std::size_t open = m_token.start;
        enterNesting();
        advance();
        comparison();
        leaveNesting();
        // An end of text before ')' is reported at the opening parenthesis, not at the end.
        if (m_token.kind == TokenKind::End) fail(MessageId::UnclosedParenthesis, {positionText(open)}, open);
        if (m_token.kind != TokenKind::RightParenthesis) unexpected();
        advance();
        return;
      }
      case TokenKind::QuotedSheet: {
        // Copied because advance overwrites m_token, and the sheet's position is still needed for
        // errors.
        const Token sheetToken = m_token;
        advance();
        sheetQualified(sheetToken, sheetToken.content);
        return;
      }
      case TokenKind::Word:
        word();
        return;
      default:
        unexpected();
    }
  }

  // The token content lies between the quotes; each doubled quote collapses to one, so a""b is
  // stored as a"b. The constant is an offset and length into the shared textPool.
  void textConstant(std::string_view quoted) {
    TextConstant constant;
    constant.offset = static_cast<std::uint32_t>(m_out.textPool.size());
    for (std::size_t position = 0; position < quoted.size(); ++position) {
      m_out.textPool.push_back(quoted[position]);
      if (quoted[position] == '"') ++position;  // a doubled quote stands for one
    }
    constant.length = static_cast<std::uint32_t>(m_out.textPool.size() - constant.offset);
    m_out.texts.push_back(constant);
    emit(OpCode::PushText, static_cast<std::uint32_t>(m_out.texts.size() - 1));
    pushed();
  }

  void word() {
    const Token wordToken = m_token;
    advance();
    // Only a '(' touching the word makes a call: "SUM(1)" calls SUM, while "SUM (1)" reads SUM as
    // a name and then fails on the '('.
    if (m_token.kind == TokenKind::LeftParenthesis && m_token.start == wordToken.start + wordToken.source.size()) {
      functionCall(wordToken);
      return;
    }
    if (m_token.kind == TokenKind::Exclamation) {
      sheetQualified(wordToken, wordToken.source);
      return;
    }
    // Cell references are tried before logical words and names, so a word shaped like AB12 can
    // never be a name.
    if (const auto cell = cellPosition(wordToken.source)) {
      reference(m_sheet, *cell);
      return;
    }
    // A '$' in a word that is not a valid reference is an error rather than part of a name.
    if (wordToken.source.find('$') != std::string_view::npos) {
      fail(MessageId::InvalidReference, {wordToken.source, positionText(wordToken.start)}, wordToken.start);
    }
    if (const auto logical = logicalWord(wordToken.source)) {
      emit(OpCode::PushLogical, *logical ? 1 : 0);
      pushed();
      return;
    }
    // The name's text is copied into textPool, so the compiled formula keeps it after the formula
    // text is gone; the resolver fills the rest of the use.
    NameUse use;
    use.textOffset = static_cast<std::uint32_t>(m_out.textPool.size());
    use.textLength = static_cast<std::uint32_t>(wordToken.source.size());
    m_out.textPool.append(wordToken.source);
    m_resolver.resolveName(wordToken.source, m_sheet, use);
    m_out.names.push_back(use);
    emit(OpCode::PushName, static_cast<std::uint32_t>(m_out.names.size() - 1));
    pushed();
  }

  // Sheet!A1 or 'Sheet name'!A1:B2; the current token is the '!'.
  void sheetQualified(const Token& sheetToken, std::string_view sheetName) {
    if (m_token.kind != TokenKind::Exclamation) unexpected();
    const auto sheet = m_resolver.sheetIndex(sheetName);
    if (!sheet) fail(MessageId::UnknownSheet, {sheetName, positionText(sheetToken.start)}, sheetToken.start);
    advance();
    // Only a cell or a range may follow the '!', never a name or a function.
    if (m_token.kind != TokenKind::Word) unexpected();
    const Token cellToken = m_token;
    const auto cell = cellPosition(cellToken.source);
    if (!cell) fail(MessageId::InvalidReference, {cellToken.source, positionText(cellToken.start)}, cellToken.start);
    advance();
    reference(*sheet, *cell);
  }

  // A cell, or a range when a ':' follows; the current token follows the cell.
  void reference(std::uint32_t sheet, CellPosition first) {
    RangeReference range;
    range.sheet = sheet;
    range.firstRow = range.lastRow = first.row;
    range.firstColumn = range.lastColumn = first.column;
    // The second corner takes the first corner's sheet; it cannot carry a sheet of its own.
    if (m_token.kind == TokenKind::Colon) {
      advance();
      if (m_token.kind != TokenKind::Word) unexpected();
      const auto last = cellPosition(m_token.source);
      if (!last) fail(MessageId::InvalidReference, {m_token.source, positionText(m_token.start)}, m_token.start);
      advance();
      // Corners are normalised, so B5:A2 covers zero-based rows 1 to 4 and columns 0 to 1, the
      // same as A2:B5.
      range.firstRow = std::min(first.row, last->row);
      range.lastRow = std::max(first.row, last->row);
      range.firstColumn = std::min(first.column, last->column);
      range.lastColumn = std::max(first.column, last->column);
    }
    // Only a single cell gets a slot, created by the resolver when the cell has none yet.
    if (range.isSingleCell()) range.slot = m_resolver.slotFor(sheet, range.firstRow, range.firstColumn);
    m_out.ranges.push_back(range);
    // A single cell compiles to PushCell and a larger range to PushIntersection, unless argument
    // turns either into a reference below.
    emit(range.isSingleCell() ? OpCode::PushCell : OpCode::PushIntersection,
         static_cast<std::uint32_t>(m_out.ranges.size() - 1));
    pushed();
  }

  // One argument, or Missing when it is left empty; the current token starts it.
  void argument(bool keepReferences) {
    // An empty argument, as in F(1;;3) or F(1;), pushes Missing and still counts as an argument.
    if (m_token.kind == TokenKind::Separator || m_token.kind == TokenKind::RightParenthesis) {
      emit(OpCode::PushMissing);
      pushed();
      return;
    }
    const std::size_t start = m_out.code.size();
    comparison();
    // Only an argument that compiled to exactly one instruction is a bare reference: SUM(A1:B2)
    // and SUM((A1:B2)) keep it, since parentheses emit nothing, while SUM(A1:B2+0) reads values.
    if (!keepReferences || m_out.code.size() != start + 1) return;
    Instruction& only = m_out.code.back();
    if (only.code == OpCode::PushCell || only.code == OpCode::PushIntersection) {
      only.code = OpCode::PushReference;
    } else if (only.code == OpCode::PushName) {
      only.code = OpCode::PushNameReference;
    }
  }

  // Called where ')' must come; every other token throws: the end of text as an unclosed
  // parenthesis at the '(', a separator as too many arguments, anything else as unexpected.
  void expectArgumentEnd(const Token& nameToken, const FunctionInfo& info, std::size_t open) {
    if (m_token.kind == TokenKind::End) fail(MessageId::UnclosedParenthesis, {positionText(open)}, open);
    if (m_token.kind == TokenKind::Separator) {
      fail(MessageId::TooManyArguments,
           {nameToken.source, positionText(nameToken.start), std::to_string(info.maximumArguments)}, nameToken.start);
    }
    if (m_token.kind != TokenKind::RightParenthesis) unexpected();
  }

  void tooFew(const Token& nameToken, const FunctionInfo& info) const {
    fail(MessageId::TooFewArguments,
         {nameToken.source, positionText(nameToken.start), std::to_string(info.minimumArguments)}, nameToken.start);
  }

  // The current token is the '('.
  void functionCall(const Token& nameToken) {
    const FunctionInfo* info = findFunction(nameToken.source);
    if (info == nullptr) fail(MessageId::UnknownFunction, {nameToken.source, positionText(nameToken.start)}, nameToken.start);
    const std::size_t open = m_token.start;
    // The nesting level covers the argument list; each branch method returns with m_token on the
    // ')', which the advance below consumes.
    enterNesting();
    advance();
    if (info->id == FunctionId::If) {
      conditional(nameToken, *info, open);
    } else if (info->id == FunctionId::IfError) {
      errorFallback(nameToken, *info, open);
    } else {
      ordinaryCall(nameToken, *info, open);
    }
    leaveNesting();
    advance();
  }

  void ordinaryCall(const Token& nameToken, const FunctionInfo& info, std::size_t open) {
    std::uint32_t count = 0;
    // F() has no arguments, while F(;) has two, both Missing.
    if (m_token.kind != TokenKind::RightParenthesis) {
      while (true) {
        // Checked before each argument, so with a maximum of 2 a third argument is refused before
        // it is parsed.
        if (count == info.maximumArguments) {
          fail(MessageId::TooManyArguments,
               {nameToken.source, positionText(nameToken.start), std::to_string(info.maximumArguments)},
               nameToken.start);
        }
        argument(info.takesReferences);
        ++count;
        if (m_token.kind != TokenKind::Separator) break;
        advance();
      }
    }
    expectArgumentEnd(nameToken, info, open);
    // The minimum is checked after the ')' is seen, so an unclosed call reports that first.
    if (count < info.minimumArguments) tooFew(nameToken, info);
    emit(OpCode::Call, static_cast<std::uint32_t>(info.id), static_cast<std::uint8_t>(count));
    // Call takes its count arguments off the stack and leaves its one result.
    consumed(count);
    pushed();
  }

  // IF(condition; then; else): the condition jumps over the branch not taken.
  void conditional(const Token& nameToken, const FunctionInfo& info, std::size_t open) {
    // Layout: condition, JumpUnlessTrue to else, then-branch, Jump to end, else: else-branch or
    // FALSE, end. Jump operands are absolute instruction indices, patched once the target is
    // known.
    argument(false);
    // IF(x) alone is too few arguments.
    if (m_token.kind == TokenKind::RightParenthesis) tooFew(nameToken, info);
    // Any token other than ';' here throws through expectArgumentEnd.
    if (m_token.kind != TokenKind::Separator) expectArgumentEnd(nameToken, info, open);
    advance();
    const std::size_t conditionJump = m_out.code.size();
    emit(OpCode::JumpUnlessTrue);
    consumed(1);
    argument(false);
    const std::size_t endJump = m_out.code.size();
    emit(OpCode::Jump);
    // Only one branch runs, so the then-value is counted off here and the else-branch's push
    // restores it: the whole IF leaves one value.
    consumed(1);
    m_out.code[conditionJump].operand = static_cast<std::uint32_t>(m_out.code.size());
    if (m_token.kind == TokenKind::Separator) {
      advance();
      argument(false);
    } else {
      // With two arguments, IF yields FALSE when the condition is not true.
      emit(OpCode::PushLogical, 0);
      pushed();
    }
    // A fourth argument ends up here as TooManyArguments.
    expectArgumentEnd(nameToken, info, open);
    m_out.code[endJump].operand = static_cast<std::uint32_t>(m_out.code.size());
  }

  // IFERROR(value; fallback): the fallback runs only when the value is an error.
  void errorFallback(const Token& nameToken, const FunctionInfo& info, std::size_t open) {
    // Layout: value, JumpUnlessError to end, fallback, end; the jump target is patched once the
    // fallback is compiled.
    argument(false);
    if (m_token.kind == TokenKind::RightParenthesis) tooFew(nameToken, info);
    if (m_token.kind != TokenKind::Separator) expectArgumentEnd(nameToken, info, open);
    advance();
    const std::size_t jump = m_out.code.size();
    emit(OpCode::JumpUnlessError);
    // Counting the value off and then pushing the fallback leaves the net depth at one value, as
    // for any other call.
    consumed(1);
    argument(false);
    expectArgumentEnd(nameToken, info, open);
    m_out.code[jump].operand = static_cast<std::uint32_t>(m_out.code.size());
  }

  std::string_view m_text;
  std::uint32_t m_sheet;
  const ParseSettings& m_settings;
  ReferenceResolver& m_resolver;
  CompiledFormula& m_out;
  Lexer m_lexer;
  Token m_token;
  // Values the emitted code leaves on the stack so far.
  std::uint32_t m_depth = 0;
  // Current count of open parentheses, unary signs and function calls.
  int m_nesting = 0;
};

}  // namespace

void parseFormula(std::string_view text, std::uint32_t sheet, const ParseSettings& settings,
                  ReferenceResolver& resolver, CompiledFormula& out) {
  // A fresh parser per call, so no state carries over between formulas.
  Parser(text, sheet, settings, resolver, out).parse();
}

// Letters are digits 1 to 26 in base 26 with no zero: AA is 27, so index 26; XFD is 24*676+6*26+4
// = 16384, so index 16383, the last column.
std::optional<std::uint32_t> columnIndex(std::string_view letters) {
  if (letters.empty() || letters.size() > 3) return std::nullopt;
  std::uint32_t column = 0;
  for (const char letter : letters) {
    const char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
    if (upper < 'A' || upper > 'Z') return std::nullopt;
    column = column * 26 + static_cast<std::uint32_t>(upper - 'A' + 1);
  }
  // Three letters reach at most ZZZ = 18278, so the sum cannot overflow before this check.
  if (column > kColumnCount) return std::nullopt;
  return column - 1;
}

std::string columnLetters(std::uint32_t column) {
  std::string letters;
  // Works on index+1, taking (remaining-1)%26 as the last letter each round. Column 26: 27 gives
  // 'A', then 1 gives 'A', so "AA".
  for (std::uint32_t remaining = column + 1; remaining > 0; remaining = (remaining - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('A' + (remaining - 1) % 26));
  }
  return letters;
}

}  // namespace formula
