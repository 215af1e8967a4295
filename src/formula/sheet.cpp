// Cell slots of a sheet.
#include "formula/sheet.h"

namespace formula {

void Sheet::clear() {
  // Raising the generation makes every cell stale at once, so liveCell returns null for all of
  // them, while the slots and their row-column map stay.
  ++m_generation;
  m_formulaSlots.clear();
}

std::uint32_t Sheet::slotFor(std::uint32_t row, std::uint32_t column) {
  // A new slot's index is the current cell count, and a cell is appended only on insert, so slot
  // numbers stay dense and fixed. A new cell has generation 0 and is not live, since the sheet's
  // generation starts at 1.
  const auto [position, inserted] = m_slots.try_emplace(key(row, column), static_cast<std::uint32_t>(m_cells.size()));
  if (inserted) {
    Cell& cell = m_cells.emplace_back();
    cell.row = row;
    cell.column = column;
  }
  return position->second;
}

std::optional<std::uint32_t> Sheet::findSlot(std::uint32_t row, std::uint32_t column) const {
  const auto position = m_slots.find(key(row, column));
  if (position == m_slots.end()) return std::nullopt;
  return position->second;
}

Cell& Sheet::writableCell(std::uint32_t slot) {
  Cell& cell = m_cells[slot];
  // A retired cell is reset on its first write of the generation; its formula object and string
  // buffers stay for reuse.
  if (cell.generation != m_generation) {
    cell.generation = m_generation;
    cell.kind = ValueKind::Empty;
    cell.hasFormula = false;
    cell.circular = false;
    cell.hasFontColor = false;
    cell.fontColor = Color{};
    cell.text.clear();
    cell.formulaText.clear();
  }
  return cell;
}

void Sheet::noteFormula(std::uint32_t slot) {
  Cell& cell = m_cells[slot];
  // listedGeneration keeps a slot from being listed twice in one generation.
  if (cell.listedGeneration == m_generation) return;
  cell.listedGeneration = m_generation;
  m_formulaSlots.push_back(slot);
}

}  // namespace formula
