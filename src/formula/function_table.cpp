// The table of functions and the lookup of their names.
#include "formula/function_table.h"

#include <array>
#include <string>

#include "formula/text_folding.h"

namespace formula {

namespace {

// Lists each function once with its id, both names, its argument bounds and whether references
// stay ranges. findFunction scans the table by name, and functionInfo indexes it by id. Rows must
// stay in FunctionId's order, because the id's number is the row index: Round, eighth in the enum,
// is row 7.
constexpr FunctionInfo kFunctions[] = {
    {FunctionId::If, "IF", "SE", 2, 3, false},
    {FunctionId::IfError, "IFERROR", "SEERRO", 2, 2, false},
    {FunctionId::And, "AND", "E", 1, kMaximumArguments, true},
    {FunctionId::Or, "OR", "OU", 1, kMaximumArguments, true},
    {FunctionId::Not, "NOT", "NÃO", 1, 1, false},
    {FunctionId::True, "TRUE", "VERDADEIRO", 0, 0, false},
    {FunctionId::False, "FALSE", "FALSO", 0, 0, false},
    {FunctionId::Round, "ROUND", "ARRED", 2, 2, false},
    {FunctionId::RoundUp, "ROUNDUP", "ARREDONDAR.PARA.CIMA", 2, 2, false},
    {FunctionId::RoundDown, "ROUNDDOWN", "ARREDONDAR.PARA.BAIXO", 2, 2, false},
    {FunctionId::Trunc, "TRUNC", "TRUNCAR", 1, 2, false},
    {FunctionId::Int, "INT", "INT", 1, 1, false},
    {FunctionId::Ceiling, "CEILING", "TETO", 2, 2, false},
    {FunctionId::Floor, "FLOOR", "ARREDMULTB", 2, 2, false},
    {FunctionId::MRound, "MROUND", "MARRED", 2, 2, false},
    {FunctionId::Abs, "ABS", "ABS", 1, 1, false},
    {FunctionId::Sign, "SIGN", "SINAL", 1, 1, false},
    {FunctionId::Mod, "MOD", "MOD", 2, 2, false},
    {FunctionId::Power, "POWER", "POTÊNCIA", 2, 2, false},
    {FunctionId::Sqrt, "SQRT", "RAIZ", 1, 1, false},
    {FunctionId::Max, "MAX", "MÁXIMO", 1, kMaximumArguments, true},
    {FunctionId::Min, "MIN", "MÍNIMO", 1, kMaximumArguments, true},
    {FunctionId::Sum, "SUM", "SOMA", 1, kMaximumArguments, true},
    {FunctionId::Product, "PRODUCT", "MULT", 1, kMaximumArguments, true},
    {FunctionId::Average, "AVERAGE", "MÉDIA", 1, kMaximumArguments, true},
    {FunctionId::Choose, "CHOOSE", "ESCOLHER", 2, kMaximumArguments, false},
    {FunctionId::IsError, "ISERROR", "ÉERROS", 1, 1, false},
    {FunctionId::IsNumber, "ISNUMBER", "ÉNÚM", 1, 1, false},
    {FunctionId::Value, "VALUE", "VALOR", 1, 1, false},
    {FunctionId::Len, "LEN", "NÚM.CARACT", 1, 1, false},
    {FunctionId::Concatenate, "CONCATENATE", "CONCATENAR", 1, kMaximumArguments, false},
};

// Both names of one row after appendUpperUnaccented, kept at the same index as that row in
// kFunctions.
struct FoldedNames {
  std::string english;
  std::string portuguese;
};

constexpr std::size_t kFunctionCount = sizeof kFunctions / sizeof kFunctions[0];

// Built by a lambda on the first call, in a function-local static that C++ initialises only once
// even when threads race. Every later call returns the same array.
const std::array<FoldedNames, kFunctionCount>& foldedNames() {
  static const std::array<FoldedNames, kFunctionCount> table = [] {
    std::array<FoldedNames, kFunctionCount> names;
    for (std::size_t index = 0; index < kFunctionCount; ++index) {
      appendUpperUnaccented(names[index].english, kFunctions[index].englishName);
      appendUpperUnaccented(names[index].portuguese, kFunctions[index].portugueseName);
    }
    return names;
  }();
  return table;
}

// No name in the table comes near this bound: the longest, ARREDONDAR.PARA.BAIXO, has 21 bytes.
constexpr std::size_t kLongestName = 32;

}  // namespace

// Compares without folding the name into a buffer of its own: a per-thread
// buffer with a destructor would keep the library loaded until the thread
// ends, and a local one would allocate on every lookup.
const FunctionInfo* findFunction(std::string_view name) {
  if (name.size() > kLongestName) return nullptr;
  const auto& names = foldedNames();
  // A linear scan in which the first row whose English or Portuguese name matches wins. A name
  // shared by both languages, such as INT or ABS, finds its one row either way.
  for (std::size_t index = 0; index < kFunctionCount; ++index) {
    if (equalsUpperUnaccented(name, names[index].english) || equalsUpperUnaccented(name, names[index].portuguese)) {
      return &kFunctions[index];
    }
  }
  return nullptr;
}

// Does no bounds check: id must be one of the enum's values, and each of them has a row.
const FunctionInfo& functionInfo(FunctionId id) {
  return kFunctions[static_cast<std::size_t>(id)];
}

}  // namespace formula
