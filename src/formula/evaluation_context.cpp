// Reading cells and ranges during evaluation.
#include "formula/evaluation_context.h"

namespace formula {

// Maps each stored kind to the matching stack kind; a kind outside the switch reads as Empty.
StackValue cellStackValue(const Cell& cell) {
  switch (cell.kind) {
    case ValueKind::Empty:
      return StackValue{};
    case ValueKind::Number:
      return StackValue::ofNumber(cell.number);
    case ValueKind::Text:
      return StackValue::ofText(cell.text);
    case ValueKind::Logical:
      return StackValue::ofLogical(cell.logical);
    case ValueKind::Error:
      return StackValue::ofError(cell.error);
  }
  return StackValue{};
}

StackValue singleCellValue(const EvaluationContext& context, const RangeReference& range) {
  // The range's stored slot is used directly, with no row and column search; when liveCell gives
  // no cell there, the reference reads as Empty.
  const Cell* cell = (*context.sheets)[range.sheet]->liveCell(range.slot);
  return cell == nullptr ? StackValue{} : cellStackValue(*cell);
}

// Only kind and the payload of that kind are written, so the slot is refilled without building and
// copying a whole StackValue.
void loadSingleCell(const EvaluationContext& context, const RangeReference& range, StackValue& slot) {
  const Cell* cell = (*context.sheets)[range.sheet]->liveCell(range.slot);
  if (cell == nullptr) {
    slot.kind = StackKind::Empty;
    return;
  }
  switch (cell->kind) {
    case ValueKind::Empty:
      slot.kind = StackKind::Empty;
      break;
    case ValueKind::Number:
      slot.setNumber(cell->number);
      break;
    case ValueKind::Text:
      slot.kind = StackKind::Text;
      slot.text = cell->text;
      break;
    case ValueKind::Logical:
      slot.setLogical(cell->logical);
      break;
    case ValueKind::Error:
      slot.setError(cell->error);
      break;
  }
}

StackValue intersectionValue(const EvaluationContext& context, const RangeReference& range) {
  if (range.isSingleCell()) return singleCellValue(context, range);
  std::uint32_t row = 0;
  std::uint32_t column = 0;
  // A one-column range is tried first and gives its cell in the formula's row; a one-row range
  // gives its cell in the formula's column; both need the formula's own sheet. From row 5, A1:A10
  // gives A5; from column D, B2:F2 gives D2; from row 12, A1:A10 gives #VALUE!.
  if (range.firstColumn == range.lastColumn && range.sheet == context.sheet && context.row >= range.firstRow &&
      context.row <= range.lastRow) {
    row = context.row;
    column = range.firstColumn;
  } else if (range.firstRow == range.lastRow && range.sheet == context.sheet &&
             context.column >= range.firstColumn && context.column <= range.lastColumn) {
    row = range.firstRow;
    column = context.column;
  } else {
    return StackValue::ofError(ErrorCode::Value);
  }
  const Sheet& sheet = *(*context.sheets)[range.sheet];
  const auto slot = sheet.findSlot(row, column);
  // A position with no slot on the sheet reads as Empty, the same as a cell that holds nothing.
  if (!slot) return StackValue{};
  const Cell* cell = sheet.liveCell(*slot);
  return cell == nullptr ? StackValue{} : cellStackValue(*cell);
}

}  // namespace formula
