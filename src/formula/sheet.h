// One sheet of a workbook: its cells, stored in slots that live as long as
// the sheet. Clearing the sheet retires every slot at once (a generation
// counter), so that the per-product clearing costs nothing and the slots,
// their texts and their compiled formulas are reused without allocating.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "formula/compiled_formula.h"
#include "formula/value.h"

namespace formula {

struct Cell {
  std::uint32_t generation = 0;  // live when equal to the sheet's generation
  std::uint32_t row = 0;
  std::uint32_t column = 0;
  ValueKind kind = ValueKind::Empty;  // the value, or the result of the formula
  bool logical = false;
  ErrorCode error = ErrorCode::Value;
  bool hasFormula = false;
  bool circular = false;  // the formula is part of a reference cycle
  bool hasFontColor = false;
  Color fontColor;
  double number = 0.0;
  std::string text;
  std::string formulaText;
  // Kept when the formula is removed, so that the next one reuses its buffers.
  std::unique_ptr<CompiledFormula> formula;
  std::uint32_t listedGeneration = 0;  // in the sheet's formula list of that generation
  std::uint32_t visitMark = 0;         // recalculation ordering, see recalculation.cpp
  std::uint8_t visitState = 0;
};

class Sheet {
 public:
  explicit Sheet(std::string name) : m_name(std::move(name)) {}

  const std::string& name() const { return m_name; }

  // Removes every cell: values, formulas and formatting.
  void clear();

  // The slot of a cell, created (empty) when the cell never had one.
  std::uint32_t slotFor(std::uint32_t row, std::uint32_t column);
  std::optional<std::uint32_t> findSlot(std::uint32_t row, std::uint32_t column) const;

  // The cell of a slot when it holds something this generation, else nullptr.
  const Cell* liveCell(std::uint32_t slot) const {
    const Cell& cell = m_cells[slot];
    return cell.generation == m_generation ? &cell : nullptr;
  }
  Cell* liveCell(std::uint32_t slot) {
    Cell& cell = m_cells[slot];
    return cell.generation == m_generation ? &cell : nullptr;
  }
  // The cell of a slot for writing: an empty live cell when it was retired.
  Cell& writableCell(std::uint32_t slot);

  std::vector<Cell>& cells() { return m_cells; }
  const std::vector<Cell>& cells() const { return m_cells; }
  std::uint32_t generation() const { return m_generation; }

  // Formula cells of this generation, in the order they got their formula;
  // may name cells whose formula was replaced by a value since.
  const std::vector<std::uint32_t>& formulaSlots() const { return m_formulaSlots; }
  void noteFormula(std::uint32_t slot);

 private:
  static std::uint64_t key(std::uint32_t row, std::uint32_t column) {
    return (static_cast<std::uint64_t>(row) << 32) | column;
  }

  std::string m_name;
  std::uint32_t m_generation = 1;
  std::vector<Cell> m_cells;
  std::unordered_map<std::uint64_t, std::uint32_t> m_slots;
  std::vector<std::uint32_t> m_formulaSlots;
};

}  // namespace formula
