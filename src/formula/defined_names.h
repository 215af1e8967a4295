// The defined names of a workbook: each bound to one cell, workbook-wide or
// local to a sheet, found without regard to letter case, the sheet's own
// names before the workbook-wide ones.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formula/compiled_formula.h"

namespace formula {

struct DefinedName {
  std::string name;        // as it was defined
  std::string definition;  // Sheet!$B$8
  std::optional<std::uint32_t> localSheet;
  RangeReference cell;  // one cell, with its slot
};

class DefinedNames {
 public:
  // The name as seen from a sheet: local to it first, then workbook-wide.
  const DefinedName* find(std::string_view name, std::uint32_t sheet) const;
  // The name of exactly that scope (nothing: workbook-wide).
  const DefinedName* findInScope(std::string_view name, std::optional<std::uint32_t> localSheet) const;
  void add(DefinedName name);
  const std::vector<DefinedName>& all() const { return m_names; }

 private:
  const std::vector<std::uint32_t>* candidates(std::string_view name) const;

  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };

  std::vector<DefinedName> m_names;
  // Lower-case name to the indices of the names spelled so, one per scope.
  std::unordered_map<std::string, std::vector<std::uint32_t>, KeyHash, std::equal_to<>> m_index;
  mutable std::string m_key;  // lookup scratch, kept to avoid allocating
};

}  // namespace formula
