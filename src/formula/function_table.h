// The functions a formula may call, their English and Brazilian Portuguese
// names, how many arguments they take and whether they read references as
// ranges of cells (SUM(A1:A9)) or as single values.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace formula {

enum class FunctionId : std::uint8_t {
  If,
  IfError,
  And,
  Or,
  Not,
  True,
  False,
  Round,
  RoundUp,
  RoundDown,
  Trunc,
  Int,
  Ceiling,
  Floor,
  MRound,
  Abs,
  Sign,
  Mod,
  Power,
  Sqrt,
  Max,
  Min,
  Sum,
  Product,
  Average,
  Choose,
  IsError,
  IsNumber,
  Value,
  Len,
  Concatenate,
};

struct FunctionInfo {
  FunctionId id;
  std::string_view englishName;
  std::string_view portugueseName;  // as written, with accents
  std::uint8_t minimumArguments;
  std::uint8_t maximumArguments;
  bool takesReferences;  // references among the arguments stay ranges of cells
};

constexpr std::uint8_t kMaximumArguments = 255;

// The function of that name in either language, any letter case, with or
// without accents.
const FunctionInfo* findFunction(std::string_view name);
const FunctionInfo& functionInfo(FunctionId id);

}  // namespace formula
