// The compact form a formula is parsed into once: a postfix program over a
// small value stack, with its constants and references kept in side tables so
// that evaluation reads them in place and allocates nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace formula {

enum class OpCode : std::uint8_t {
  PushNumber,          // operand: index into numbers
  PushText,            // operand: index into texts
  PushLogical,         // operand: 0 or 1
  PushError,           // operand: ErrorCode
  PushMissing,         // an argument left empty: F(1;;2)
  PushCell,            // operand: index into ranges (a single cell); pushes its value
  PushReference,       // operand: index into ranges; pushes the reference (aggregates)
  PushIntersection,    // operand: index into ranges; the cell in the formula's row or column
  PushName,            // operand: index into names; pushes the value of its cell
  PushNameReference,   // operand: index into names; pushes the reference
  Negate,
  UnaryPlus,
  Percent,
  Add,
  Subtract,
  Multiply,
  Divide,
  Power,
  Concatenate,
  Equal,
  NotEqual,
  Less,
  LessEqual,
  Greater,
  GreaterEqual,
  Call,                // operand: function identifier; argumentCount: number of arguments
  JumpUnlessTrue,      // IF: pops the condition; operand: target when it is not true
  Jump,                // operand: target
  JumpUnlessError,     // IFERROR: operand: target when the value is not an error
};

struct Instruction {
  OpCode code;
  std::uint8_t argumentCount = 0;
  std::uint32_t operand = 0;
};

// A rectangle of cells on one sheet, zero-based and inclusive. A single cell
// also knows its slot in the sheet's cell store, found once at parse time.
struct RangeReference {
  std::uint32_t sheet = 0;
  std::uint32_t firstRow = 0;
  std::uint32_t firstColumn = 0;
  std::uint32_t lastRow = 0;
  std::uint32_t lastColumn = 0;
  std::uint32_t slot = 0;

  bool isSingleCell() const { return firstRow == lastRow && firstColumn == lastColumn; }
};

// A defined name the formula uses; linked to its cell whenever the workbook's
// names change, #NAME? while it is unknown.
struct NameUse {
  std::uint32_t textOffset = 0;
  std::uint32_t textLength = 0;
  bool resolved = false;
  RangeReference cell;
};

struct TextConstant {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
};

struct CompiledFormula {
  std::vector<Instruction> code;
  std::vector<double> numbers;
  std::vector<TextConstant> texts;
  std::vector<RangeReference> ranges;
  std::vector<NameUse> names;
  std::string textPool;  // text constants and name texts
  std::uint32_t maximumStackDepth = 0;

  std::string_view text(const TextConstant& constant) const {
    return std::string_view(textPool).substr(constant.offset, constant.length);
  }
  std::string_view nameText(const NameUse& use) const {
    return std::string_view(textPool).substr(use.textOffset, use.textLength);
  }
  void clear() {
    code.clear();
    numbers.clear();
    texts.clear();
    ranges.clear();
    names.clear();
    textPool.clear();
    maximumStackDepth = 0;
  }
};

}  // namespace formula
