// What an evaluation reads besides its formula: the workbook's sheets, the
// number format and language, the formula's own cell (for implicit
// intersection) and the scratch storage for the texts it makes. Also the
// reading of cells and ranges, shared by the evaluator and the functions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formula/number_text.h"
#include "formula/sheet.h"
#include "formula/stack_value.h"
#include "formula/text_arena.h"

namespace formula {

struct EvaluationContext {
  const std::vector<std::unique_ptr<Sheet>>* sheets = nullptr;
  NumberFormat format;
  Language language = Language::English;
  TextArena* arena = nullptr;
  std::string* scratch = nullptr;
  std::uint32_t sheet = 0;
  std::uint32_t row = 0;
  std::uint32_t column = 0;
};

// The value of a cell (a formula cell: its last result) as a stack value;
// Empty for a cell that holds nothing.
StackValue cellStackValue(const Cell& cell);

// The value of a single-cell reference, found through its slot.
StackValue singleCellValue(const EvaluationContext& context, const RangeReference& range);
// The same, written into a stack slot in place.
void loadSingleCell(const EvaluationContext& context, const RangeReference& range, StackValue& slot);

// The value a range gives where one value is needed: the cell of the range in
// the formula's row (a one-column range) or column (a one-row range); #VALUE!
// when there is none.
StackValue intersectionValue(const EvaluationContext& context, const RangeReference& range);

// Calls visit(const Cell&) for every live, non-empty cell of the range, in no
// particular order; stops early when visit returns false.
template <typename Visitor>
void forEachCell(const EvaluationContext& context, const RangeReference& range, Visitor&& visit) {
  const Sheet& sheet = *(*context.sheets)[range.sheet];
  if (range.isSingleCell()) {
    const Cell* cell = sheet.liveCell(range.slot);
    if (cell != nullptr && cell->kind != ValueKind::Empty) visit(*cell);
    return;
  }
  const std::uint64_t area = static_cast<std::uint64_t>(range.lastRow - range.firstRow + 1) *
                             (range.lastColumn - range.firstColumn + 1);
  if (area <= sheet.cells().size()) {
    for (std::uint32_t row = range.firstRow; row <= range.lastRow; ++row) {
      for (std::uint32_t column = range.firstColumn; column <= range.lastColumn; ++column) {
        const auto slot = sheet.findSlot(row, column);
        if (!slot) continue;
        const Cell* cell = sheet.liveCell(*slot);
        if (cell != nullptr && cell->kind != ValueKind::Empty && !visit(*cell)) return;
      }
    }
    return;
  }
  for (const Cell& cell : sheet.cells()) {
    if (cell.generation != sheet.generation() || cell.kind == ValueKind::Empty) continue;
    if (cell.row < range.firstRow || cell.row > range.lastRow || cell.column < range.firstColumn ||
        cell.column > range.lastColumn) {
      continue;
    }
    if (!visit(cell)) return;
  }
}

}  // namespace formula
