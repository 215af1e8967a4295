// Sheets, names and cells of the formula workbook.
#include "formula/workbook.h"

#include <cctype>
#include <cmath>
#include <stdexcept>

#include "formula/error_values.h"
#include "formula/messages.h"
#include "formula/text_folding.h"
#include "formula/workbook_state.h"

namespace formula {

namespace {

// The sheet-name limit is counted in characters (addSheet uses characterCount), while the
// defined-name limit is counted in bytes (checkName uses name.size()), so an accented name reaches
// 255 with fewer letters.
constexpr std::size_t kLongestSheetName = 31;
constexpr std::size_t kLongestName = 255;

// Every byte from 0x80 up is accepted, so each byte of a multi-byte UTF-8 letter passes on its own
// and accented names such as "preço" are allowed without decoding.
bool isNameStart(char character) {
  const auto byte = static_cast<unsigned char>(character);
  return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z') || character == '_' ||
         character == '\\' || byte >= 0x80;
}

// Digits and '.' may follow the first character but not start a name: "preco.base2" is valid,
// "2preco" is not.
bool isNamePart(char character) {
  return isNameStart(character) || (character >= '0' && character <= '9') || character == '.';
}

// True when the whole text is leading letters that columnIndex accepts, followed by at least one
// digit. "AB12" is a reference; "A" alone has no digits and is not. The row digits are not
// range-checked, so "B0" still counts.
bool isCellReference(std::string_view text) {
  std::size_t position = 0;
  while (position < text.size() && std::isalpha(static_cast<unsigned char>(text[position]))) ++position;
  if (!columnIndex(text.substr(0, position))) return false;
  const std::size_t digits = position;
  while (position < text.size() && std::isdigit(static_cast<unsigned char>(text[position]))) ++position;
  return position == text.size() && position > digits;
}

// A name must be non-empty, at most 255 bytes, start with a name-start byte, use only name-part
// bytes, not read as a cell reference and not be a word logicalWord recognises. Any failure throws
// std::invalid_argument that quotes the name.
void checkName(std::string_view name) {
  bool valid = !name.empty() && name.size() <= kLongestName && isNameStart(name.front());
  for (const char character : name) valid = valid && isNamePart(character);
  valid = valid && !isCellReference(name) && !logicalWord(name);
  if (!valid) throw std::invalid_argument("invalid defined name '" + std::string(name) + "'");
}

// Both views point into the definition text passed to splitDefinition and are valid only while
// that text lives.
struct CellDefinition {
  std::string_view sheetName;
  std::string_view cell;
};

// Sheet!$B$8, 'Sheet name'!$B$8, with an optional leading '='.
std::optional<CellDefinition> splitDefinition(std::string_view definition) {
  // Only one leading '=' is dropped.
  if (!definition.empty() && definition.front() == '=') definition.remove_prefix(1);
  CellDefinition parts;
  // Quoted form: the sheet name runs to the next quote, which must be followed by '!'. "'Preços
  // 2'!$B$8" gives sheet "Preços 2" and cell "$B$8".
  if (!definition.empty() && definition.front() == '\'') {
    const std::size_t close = definition.find('\'', 1);
    if (close == std::string_view::npos || close + 1 >= definition.size() || definition[close + 1] != '!') {
      return std::nullopt;
    }
    parts.sheetName = definition.substr(1, close - 1);
    parts.cell = definition.substr(close + 2);
    return parts;
  }
  // Unquoted form splits at the last '!'. "Sheet1!$B$8" gives "Sheet1" and "$B$8". A leading '!'
  // leaves no sheet name and is rejected. An empty cell part passes here and fails later in
  // absoluteCell.
  const std::size_t bang = definition.rfind('!');
  if (bang == std::string_view::npos || bang == 0) return std::nullopt;
  parts.sheetName = definition.substr(0, bang);
  parts.cell = definition.substr(bang + 1);
  return parts;
}

// Drops every '$' wherever it stands, so "$B$8", "B$8" and "B8" are the same. Returns the
// zero-based row paired with the column: "$B$8" becomes "B8", one letter, row 8, giving (7,
// columnIndex("B")).
std::optional<std::pair<std::uint32_t, std::uint32_t>> absoluteCell(std::string_view cell) {
  std::string plain;
  for (const char character : cell) {
    if (character != '$') plain.push_back(character);
  }
  std::size_t letters = 0;
  while (letters < plain.size() && std::isalpha(static_cast<unsigned char>(plain[letters]))) ++letters;
  const auto column = columnIndex(std::string_view(plain).substr(0, letters));
  if (!column || letters == plain.size()) return std::nullopt;
  std::uint64_t row = 0;
  for (std::size_t position = letters; position < plain.size(); ++position) {
    // Stopping as soon as row exceeds kRowCount keeps the uint64 from overflowing on a long run of
    // digits, since at most one more digit is ever added past the limit.
    if (!std::isdigit(static_cast<unsigned char>(plain[position])) || row > kRowCount) return std::nullopt;
    row = row * 10 + static_cast<std::uint64_t>(plain[position] - '0');
  }
  // Rows in the text are one-based, so row 0 is rejected before the value is shifted to
  // zero-based.
  if (row == 0 || row > kRowCount) return std::nullopt;
  return std::make_pair(static_cast<std::uint32_t>(row - 1), *column);
}

// Both coordinates are zero-based. Negatives are tested first, so the casts to uint32 only ever
// see non-negative values.
void checkPosition(int column, int row) {
  if (column < 0 || row < 0 || static_cast<std::uint32_t>(column) >= kColumnCount ||
      static_cast<std::uint32_t>(row) >= kRowCount) {
    throw std::out_of_range("cell position outside the sheet: column " + std::to_string(column) + ", row " +
                            std::to_string(row));
  }
}

// The text is copied into the CellValue, so the result stays valid after the cell changes. The
// last return is reached only for a kind outside the enumeration.
CellValue valueOf(const Cell& cell) {
  switch (cell.kind) {
    case ValueKind::Empty:
      return {};
    case ValueKind::Number:
      return CellValue::ofNumber(cell.number);
    case ValueKind::Text:
      return CellValue::ofText(cell.text);
    case ValueKind::Logical:
      return CellValue::ofLogical(cell.logical);
    case ValueKind::Error:
      return CellValue::ofError(cell.error);
  }
  return {};
}

}  // namespace

// ----- State -----

Sheet& Workbook::State::sheet(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= sheets.size()) {
    throw std::out_of_range("no sheet of index " + std::to_string(index));
  }
  return *sheets[static_cast<std::size_t>(index)];
}

const Sheet& Workbook::State::sheet(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= sheets.size()) {
    throw std::out_of_range("no sheet of index " + std::to_string(index));
  }
  return *sheets[static_cast<std::size_t>(index)];
}

// The sheet index is checked before the position. The slot then goes through slotForWriting, so a
// formula in the cell is dropped and the stale flags are set before the caller stores the value.
Cell& Workbook::State::cellForWriting(int sheetIndex, int column, int row) {
  Sheet& target = sheet(sheetIndex);
  checkPosition(column, row);
  return slotForWriting(static_cast<std::uint32_t>(sheetIndex),
                        target.slotFor(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column)));
}

// Non-finite values become #NUM!. The comparison value == 0.0 also holds for -0.0, so -0 is stored
// as +0, keeping the CellValue rule of never -0.
void Workbook::State::writeNumberAt(Cell& cell, double value) {
  if (!std::isfinite(value)) {
    cell.kind = ValueKind::Error;
    cell.error = ErrorCode::Number;
    return;
  }
  cell.kind = ValueKind::Number;
  cell.number = value == 0.0 ? 0.0 : value;
}

// Every write makes results stale. A formula being overwritten also makes the evaluation order
// stale, since its references disappear. The compiled formula object stays allocated, and
// installFormula reuses it later.
Cell& Workbook::State::slotForWriting(std::uint32_t sheetIndex, std::uint32_t slot) {
  resultsStale = true;
  Cell& cell = sheets[sheetIndex]->writableCell(slot);
  if (cell.hasFormula) {
    cell.hasFormula = false;
    cell.formulaText.clear();
    orderStale = true;
  }
  return cell;
}

// Parsing goes into the spare *parsed before the cell is touched, so a FormulaError leaves the
// cell unchanged. The swap then hands the cell's old compiled formula back as the next spare.
// Creating one first when the cell has none keeps the spare non-null for the next call. The value
// is Empty until the next recalculation.
void Workbook::State::installFormula(std::uint32_t sheetIndex, std::uint32_t slot, std::string_view text) {
  parseFormula(text, sheetIndex, ParseSettings{format, language}, *this, *parsed);
  Sheet& target = *sheets[sheetIndex];
  Cell& cell = target.writableCell(slot);
  if (!cell.formula) cell.formula = std::make_unique<CompiledFormula>();
  std::swap(cell.formula, parsed);
  cell.hasFormula = true;
  cell.circular = false;
  cell.kind = ValueKind::Empty;
  cell.text.clear();
  cell.formulaText.assign(text);
  target.noteFormula(slot);
  orderStale = true;
  resultsStale = true;
}

// Re-resolves every name use of every formula after a name is added, so uses that were unknown now
// point at the cell. Listed slots whose cell is gone or no longer holds a formula are skipped.
void Workbook::State::relinkNames() {
  for (std::uint32_t sheetIndex = 0; sheetIndex < sheets.size(); ++sheetIndex) {
    Sheet& target = *sheets[sheetIndex];
    for (const std::uint32_t slot : target.formulaSlots()) {
      Cell* cell = target.liveCell(slot);
      if (cell == nullptr || !cell->hasFormula) continue;
      for (NameUse& use : cell->formula->names) resolveName(cell->formula->nameText(use), sheetIndex, use);
    }
  }
  orderStale = true;
  resultsStale = true;
}

// Linear and case-insensitive, so "sheet1" finds "Sheet1". addSheet relies on this to refuse names
// that differ only in case.
std::optional<std::uint32_t> Workbook::State::sheetIndex(std::string_view name) const {
  for (std::uint32_t index = 0; index < sheets.size(); ++index) {
    if (equalIgnoringCase(sheets[index]->name(), name)) return index;
  }
  return std::nullopt;
}

std::uint32_t Workbook::State::slotFor(std::uint32_t sheetIndex, std::uint32_t row, std::uint32_t column) {
  return sheets[sheetIndex]->slotFor(row, column);
}

// The bound cell is overwritten only when the name is found. A use that fails keeps its old cell
// but has resolved set to false.
void Workbook::State::resolveName(std::string_view name, std::uint32_t sheetIndex, NameUse& use) const {
  const DefinedName* found = names.find(name, sheetIndex);
  use.resolved = found != nullptr;
  if (found != nullptr) use.cell = found->cell;
}

// ----- Workbook -----

Workbook::Workbook(NumberFormat format, Language language) : m_state(std::make_unique<State>()) {
  m_state->format = format;
  m_state->language = language;
  m_state->sheets.push_back(std::make_unique<Sheet>(language == Language::English ? "Sheet1" : "Planilha1"));
}

Workbook::~Workbook() = default;

const NumberFormat& Workbook::numberFormat() const { return m_state->format; }

// Only results go stale. Formulas already parsed keep their compiled form, and the order does not
// change.
void Workbook::setNumberFormat(const NumberFormat& format) {
  m_state->format = format;
  m_state->resultsStale = true;
}

Language Workbook::language() const { return m_state->language; }

int Workbook::sheetCount() const { return static_cast<int>(m_state->sheets.size()); }

// The length limit counts UTF-8 characters. Quotes are refused at either end because
// splitDefinition treats a leading quote as the start of a quoted sheet name. A new sheet is empty
// and does not mark anything stale.
int Workbook::addSheet(std::string_view name) {
  const bool valid = !name.empty() && characterCount(name) <= kLongestSheetName &&
                     name.find_first_of("[]:\\?/*") == std::string_view::npos && name.front() != '\'' &&
                     name.back() != '\'';
  if (!valid) throw std::invalid_argument("invalid sheet name '" + std::string(name) + "'");
  if (m_state->sheetIndex(name)) throw std::invalid_argument("a sheet named '" + std::string(name) + "' exists");
  m_state->sheets.push_back(std::make_unique<Sheet>(std::string(name)));
  return sheetCount() - 1;
}

const std::string& Workbook::sheetName(int sheetIndex) const { return m_state->sheet(sheetIndex).name(); }

// Names bound to cells of this sheet keep their cells, which then read as empty.
void Workbook::clearSheet(int sheetIndex) {
  m_state->sheet(sheetIndex).clear();
  m_state->orderStale = true;
  m_state->resultsStale = true;
}

bool Workbook::hasName(std::string_view name, int sheetIndex) const {
  return m_state->names.find(name, static_cast<std::uint32_t>(sheetIndex)) != nullptr;
}

// Steps run in order: validate the name, check the local sheet exists, refuse a duplicate in the
// same scope, then resolve the definition. Nothing is stored until all of these pass, and
// relinkNames runs last so earlier unknown uses resolve.
void Workbook::addName(std::string_view name, std::string_view definition, std::optional<int> localSheet) {
  checkName(name);
  std::optional<std::uint32_t> scope;
  if (localSheet) {
    // Called only for its std::out_of_range on a wrong index.
    m_state->sheet(*localSheet);
    scope = static_cast<std::uint32_t>(*localSheet);
  }
  if (m_state->names.findInScope(name, scope) != nullptr) {
    throw std::invalid_argument("the name '" + std::string(name) + "' is already defined");
  }
  const auto parts = splitDefinition(definition);
  const auto sheetIndex = parts ? m_state->sheetIndex(parts->sheetName) : std::nullopt;
  const auto cell = parts ? absoluteCell(parts->cell) : std::nullopt;
  if (!sheetIndex || !cell) {
    throw std::invalid_argument("the definition '" + std::string(definition) +
                                "' is not one cell of a sheet of the workbook");
  }
  DefinedName defined;
  defined.name = std::string(name);
  defined.definition = std::string(definition);
  defined.localSheet = scope;
  defined.cell.sheet = *sheetIndex;
  // A name covers exactly one cell, so the first and last rows and columns are equal.
  defined.cell.firstRow = defined.cell.lastRow = cell->first;
  defined.cell.firstColumn = defined.cell.lastColumn = cell->second;
  defined.cell.slot = m_state->slotFor(*sheetIndex, cell->first, cell->second);
  m_state->names.add(std::move(defined));
  m_state->relinkNames();
}

std::optional<std::string> Workbook::nameDefinition(std::string_view name, int sheetIndex) const {
  const DefinedName* found = m_state->names.find(name, static_cast<std::uint32_t>(sheetIndex));
  if (found == nullptr) return std::nullopt;
  return found->definition;
}

void Workbook::writeText(int sheetIndex, int column, int row, std::string_view text) {
  Cell& cell = m_state->cellForWriting(sheetIndex, column, row);
  cell.kind = ValueKind::Text;
  cell.text.assign(text);
}

void Workbook::writeNumber(int sheetIndex, int column, int row, double value) {
  m_state->writeNumberAt(m_state->cellForWriting(sheetIndex, column, row), value);
}

void Workbook::writeLogical(int sheetIndex, int column, int row, bool value) {
  Cell& cell = m_state->cellForWriting(sheetIndex, column, row);
  cell.kind = ValueKind::Logical;
  cell.logical = value;
}

void Workbook::writeError(int sheetIndex, int column, int row, ErrorCode error) {
  Cell& cell = m_state->cellForWriting(sheetIndex, column, row);
  cell.kind = ValueKind::Error;
  cell.error = error;
}

void Workbook::setCellFormula(int sheetIndex, int column, int row, std::string_view formula) {
  Sheet& target = m_state->sheet(sheetIndex);
  checkPosition(column, row);
  const std::uint32_t slot = target.slotFor(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column));
  m_state->installFormula(static_cast<std::uint32_t>(sheetIndex), slot, formula);
}

// Goes straight to writableCell rather than slotForWriting: a font colour leaves the formula in
// place and does not make results or order stale.
void Workbook::setFontColor(int sheetIndex, int column, int row, Color color) {
  Sheet& target = m_state->sheet(sheetIndex);
  checkPosition(column, row);
  Cell& cell =
      target.writableCell(target.slotFor(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column)));
  cell.hasFontColor = true;
  cell.fontColor = color;
}

// The sheet and slot were validated when the name was added, so no position check is needed before
// writing.
void Workbook::setNameValue(std::string_view name, double value, int sheetIndex) {
  const DefinedName* found = m_state->names.find(name, static_cast<std::uint32_t>(sheetIndex));
  if (found == nullptr) return;
  m_state->writeNumberAt(m_state->slotForWriting(found->cell.sheet, found->cell.slot), value);
}

void Workbook::setNameFormula(std::string_view name, std::string_view formula, int sheetIndex) {
  const DefinedName* found = m_state->names.find(name, static_cast<std::uint32_t>(sheetIndex));
  if (found == nullptr) return;
  m_state->installFormula(found->cell.sheet, found->cell.slot, formula);
}

// Reads the value from the last recalculation without evaluating anything. Text is parsed in the
// current number format, falling back to 0. A cycle is reported apart from other error values. The
// final throw is reached only for a kind outside the enumeration.
double Workbook::readNameAsNumber(std::string_view name, int sheetIndex) const {
  const DefinedName* found = m_state->names.find(name, static_cast<std::uint32_t>(sheetIndex));
  if (found == nullptr) return 0.0;
  const Cell* cell = m_state->sheets[found->cell.sheet]->liveCell(found->cell.slot);
  const Language language = m_state->language;
  if (cell == nullptr || cell->kind == ValueKind::Empty) {
    throw ReadError(message(language, MessageId::ReadEmpty, {name}));
  }
  switch (cell->kind) {
    case ValueKind::Number:
      return cell->number;
    case ValueKind::Text:
      return parseNumberText(cell->text, m_state->format).value_or(0.0);
    case ValueKind::Error:
      if (cell->circular) throw ReadError(message(language, MessageId::ReadCircular, {name}));
      throw ReadError(message(language, MessageId::ReadError, {name, errorText(cell->error, language)}));
    case ValueKind::Logical:
      throw ReadError(message(language, MessageId::ReadLogical, {name, logicalText(cell->logical, language)}));
    case ValueKind::Empty:
      break;
  }
  throw ReadError(message(language, MessageId::ReadEmpty, {name}));
}

// findSlot only looks a slot up, so reading a cell never written returns Empty without giving it a
// slot.
CellValue Workbook::cellValue(int sheetIndex, int column, int row) const {
  const Sheet& target = m_state->sheet(sheetIndex);
  checkPosition(column, row);
  const auto slot = target.findSlot(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column));
  if (!slot) return {};
  const Cell* cell = target.liveCell(*slot);
  return cell == nullptr ? CellValue{} : valueOf(*cell);
}

std::optional<std::string> Workbook::cellFormula(int sheetIndex, int column, int row) const {
  const Sheet& target = m_state->sheet(sheetIndex);
  checkPosition(column, row);
  const auto slot = target.findSlot(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column));
  if (!slot) return std::nullopt;
  const Cell* cell = target.liveCell(*slot);
  if (cell == nullptr || !cell->hasFormula) return std::nullopt;
  return cell->formulaText;
}

std::optional<Color> Workbook::fontColor(int sheetIndex, int column, int row) const {
  const Sheet& target = m_state->sheet(sheetIndex);
  checkPosition(column, row);
  const auto slot = target.findSlot(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column));
  if (!slot) return std::nullopt;
  const Cell* cell = target.liveCell(*slot);
  if (cell == nullptr || !cell->hasFontColor) return std::nullopt;
  return cell->fontColor;
}

// Goes through cellValue with the coordinates stored when the name was defined.
std::optional<CellValue> Workbook::nameValue(std::string_view name, int sheetIndex) const {
  const DefinedName* found = m_state->names.find(name, static_cast<std::uint32_t>(sheetIndex));
  if (found == nullptr) return std::nullopt;
  return cellValue(static_cast<int>(found->cell.sheet), static_cast<int>(found->cell.firstColumn),
                   static_cast<int>(found->cell.firstRow));
}

// Numbers are formatted with the workbook's current number format and words in its language,
// whatever cell the value came from.
std::string Workbook::displayText(const CellValue& value) const {
  switch (value.kind) {
    case ValueKind::Empty:
      return {};
    case ValueKind::Number:
      return generalNumberText(value.number, m_state->format);
    case ValueKind::Text:
      return value.text;
    case ValueKind::Logical:
      return std::string(logicalText(value.logical, m_state->language));
    case ValueKind::Error:
      return std::string(errorText(value.error, m_state->language));
  }
  return {};
}

}  // namespace formula
