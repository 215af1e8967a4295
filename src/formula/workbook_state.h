// The inside of a Workbook, shared by its source files: sheets, names, the
// recalculation order and the scratch storage of parsing and evaluation.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "formula/compiled_formula.h"
#include "formula/defined_names.h"
#include "formula/evaluator.h"
#include "formula/parser.h"
#include "formula/sheet.h"
#include "formula/text_arena.h"
#include "formula/workbook.h"

namespace formula {

struct FormulaCellId {
  std::uint32_t sheet = 0;
  std::uint32_t slot = 0;
};

struct Workbook::State : ReferenceResolver {
  NumberFormat format;
  Language language = Language::English;
  std::vector<std::unique_ptr<Sheet>> sheets;
  DefinedNames names;

  // Parsing goes here first, so that a failure leaves the cell as it was;
  // on success it is swapped with the cell's compiled formula.
  std::unique_ptr<CompiledFormula> parsed = std::make_unique<CompiledFormula>();

  Evaluator evaluator;
  TextArena arena;
  std::string scratchText;

  bool orderStale = true;
  // Something a formula may read changed since the last recalculation. The
  // functions are deterministic, so a recalculation with nothing changed
  // would compute the same results: the screen's ten repeated
  // recalculations per product cost nothing.
  bool resultsStale = true;
  std::vector<FormulaCellId> order;
  // Ordering scratch, see workbook_recalculation.cpp.
  std::vector<FormulaCellId> candidates;
  struct Frame {
    FormulaCellId cell;
    std::uint32_t item = 0;
    std::uint32_t candidate = 0;
  };
  std::vector<Frame> frames;
  std::uint32_t visitCounter = 0;

  Sheet& sheet(int index);
  const Sheet& sheet(int index) const;
  Cell& cellForWriting(int sheetIndex, int column, int row);
  // The cell of a slot for a value write: its formula, if any, goes.
  Cell& slotForWriting(std::uint32_t sheetIndex, std::uint32_t slot);
  void writeNumberAt(Cell& cell, double value);
  // Parses into `parsed` and installs it in the cell of the slot.
  void installFormula(std::uint32_t sheetIndex, std::uint32_t slot, std::string_view text);
  // Links the names of every formula again after the names changed.
  void relinkNames();
  void buildOrder();
  void evaluate(const FormulaCellId& id);

  // ReferenceResolver
  std::optional<std::uint32_t> sheetIndex(std::string_view name) const override;
  std::uint32_t slotFor(std::uint32_t sheet, std::uint32_t row, std::uint32_t column) override;
  void resolveName(std::string_view name, std::uint32_t sheet, NameUse& use) const override;
};

}  // namespace formula
