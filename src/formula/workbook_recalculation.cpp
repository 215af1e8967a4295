// Recalculation: formulas evaluated each after the formulas it refers to.
// The order is found by a depth-first walk over the references and kept
// until a formula, a name or a sheet changes; cells on a reference cycle
// are marked and get #REF! instead of a value.
#include "formula/workbook_state.h"

namespace formula {

namespace {

// Two visit states. A cell counts as visited only when its visitMark equals the current
// visitCounter, so marks left by an earlier build read as unvisited without clearing every cell.
// kVisiting means the cell's frame is on the walk's stack; kVisited means the cell is already in
// order.
constexpr std::uint8_t kVisiting = 1;
constexpr std::uint8_t kVisited = 2;

// Bounds are inclusive on both ends: a range of rows 2..5 and column 1 on sheet 0 contains the
// cell at row 5, column 1, but not row 6 or any cell of sheet 1.
bool contains(const RangeReference& range, std::uint32_t sheet, const Cell& cell) {
  return range.sheet == sheet && cell.row >= range.firstRow && cell.row <= range.lastRow &&
         cell.column >= range.firstColumn && cell.column <= range.lastColumn;
}

}  // namespace

// Collects every live formula cell into candidates, then walks depth-first with an explicit stack
// of frames instead of recursion. A cell is appended to order only after all of its formula
// dependencies are finished, so evaluating in order finds each referenced formula already
// computed, except on cycles.
void Workbook::State::buildOrder() {
  order.clear();
  candidates.clear();
  for (std::uint32_t sheetIndex = 0; sheetIndex < sheets.size(); ++sheetIndex) {
    Sheet& target = *sheets[sheetIndex];
    for (const std::uint32_t slot : target.formulaSlots()) {
      Cell* cell = target.liveCell(slot);
      if (cell == nullptr || !cell->hasFormula) continue;
      // Clearing the flag here lets a cell that has left a cycle since the last build evaluate
      // normally again.
      cell->circular = false;
      candidates.push_back(FormulaCellId{sheetIndex, slot});
    }
  }
  // A new counter value makes every earlier visitMark stale at once.
  ++visitCounter;
  auto cellOf = [this](const FormulaCellId& id) -> Cell& { return sheets[id.sheet]->cells()[id.slot]; };
  // A formula cell the walk has to visit for this dependency, if any.
  auto formulaAt = [this](std::uint32_t sheetIndex, std::uint32_t slot) -> Cell* {
    Cell* cell = sheets[sheetIndex]->liveCell(slot);
    return cell != nullptr && cell->hasFormula ? cell : nullptr;
  };

  // Each candidate not reached by an earlier walk starts its own walk.
  for (const FormulaCellId& root : candidates) {
    Cell& rootCell = cellOf(root);
    if (rootCell.visitMark == visitCounter) continue;
    rootCell.visitMark = visitCounter;
    rootCell.visitState = kVisiting;
    frames.clear();
    frames.push_back(Frame{root, 0, 0});
    while (!frames.empty()) {
      // The reference is taken again on each pass because push_back below may move the frames.
      Frame& frame = frames.back();
      const CompiledFormula& formula = *cellOf(frame.cell).formula;
      const std::uint32_t rangeCount = static_cast<std::uint32_t>(formula.ranges.size());
      // The items are the ranges first, then the names: with 2 ranges and 1 name, items 0 and 1
      // are ranges and item 2 is the name.
      const std::uint32_t itemCount = rangeCount + static_cast<std::uint32_t>(formula.names.size());
      std::optional<FormulaCellId> next;
      // Stops at the first formula dependency; item and candidate stay in the frame, so after the
      // child finishes the scan resumes where it stopped.
      while (!next && frame.item < itemCount) {
        const RangeReference* range = nullptr;
        if (frame.item < rangeCount) {
          range = &formula.ranges[frame.item];
        } else if (const NameUse& use = formula.names[frame.item - rangeCount]; use.resolved) {
          range = &use.cell;
        }
        if (range == nullptr) {
          ++frame.item;
        } else if (range->isSingleCell()) {
          // The item advances before the lookup because a single cell yields at most one
          // dependency.
          ++frame.item;
          if (formulaAt(range->sheet, range->slot) != nullptr) next = FormulaCellId{range->sheet, range->slot};
        } else {
          // A multi-cell range is matched against every candidate; frame.candidate resumes the
          // scan, so each formula inside the range is yielded once.
          while (frame.candidate < candidates.size() && !next) {
            const FormulaCellId& candidate = candidates[frame.candidate++];
            if (contains(*range, candidate.sheet, cellOf(candidate))) next = candidate;
          }
          if (!next) {
            ++frame.item;
            frame.candidate = 0;
          }
        }
      }
      // No dependency left: the cell goes into order after all of its own.
      if (!next) {
        Cell& done = cellOf(frame.cell);
        done.visitState = kVisited;
        order.push_back(frame.cell);
        frames.pop_back();
        continue;
      }
      Cell& dependency = cellOf(*next);
      // An unvisited dependency gets a frame; one already kVisited is in order and needs nothing
      // more.
      if (dependency.visitMark != visitCounter) {
        dependency.visitMark = visitCounter;
        dependency.visitState = kVisiting;
        frames.push_back(Frame{*next, 0, 0});
      } else if (dependency.visitState == kVisiting) {
        // A cycle: every cell from the dependency's frame to the top is on it.
        for (auto onCycle = frames.rbegin(); onCycle != frames.rend(); ++onCycle) {
          cellOf(onCycle->cell).circular = true;
          if (onCycle->cell.sheet == next->sheet && onCycle->cell.slot == next->slot) break;
        }
      }
    }
  }
  // Recalculations reuse this order until orderStale is set again.
  orderStale = false;
}

void Workbook::State::evaluate(const FormulaCellId& id) {
  Sheet& target = *sheets[id.sheet];
  Cell& cell = target.cells()[id.slot];
  // A cell on a cycle gets #REF! without running its formula.
  if (cell.circular) {
    cell.kind = ValueKind::Error;
    cell.error = ErrorCode::Reference;
    return;
  }
  // The context carries the workbook's sheets, format, language and scratch storage, and the
  // position of the cell being evaluated.
  EvaluationContext context;
  context.sheets = &sheets;
  context.format = format;
  context.language = language;
  context.arena = &arena;
  context.scratch = &scratchText;
  context.sheet = id.sheet;
  context.row = cell.row;
  context.column = cell.column;
  const StackValue result = evaluator.evaluate(*cell.formula, context);
  switch (result.kind) {
    case StackKind::Number:
      cell.kind = ValueKind::Number;
      cell.number = result.number;
      break;
    case StackKind::Text:
      cell.kind = ValueKind::Text;
      cell.text.assign(result.text);
      break;
    case StackKind::Logical:
      cell.kind = ValueKind::Logical;
      cell.logical = result.logical;
      break;
    case StackKind::Error:
      cell.kind = ValueKind::Error;
      cell.error = result.error;
      break;
    // Any other result kind is stored as the number 0.
    default:
      cell.kind = ValueKind::Number;
      cell.number = 0.0;
      break;
  }
}

void Workbook::recalculate() {
  State& state = *m_state;
  // With nothing stale, nothing is recomputed.
  if (!state.resultsStale && !state.orderStale) return;
  // The order is rebuilt only when it is stale; otherwise the kept order is reused.
  if (state.orderStale) state.buildOrder();
  for (const FormulaCellId& id : state.order) state.evaluate(id);
  state.resultsStale = false;
}

}  // namespace formula
