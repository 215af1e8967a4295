// The defined names of a workbook: each bound to one cell, workbook-wide or
// local to a sheet, found without regard to letter case, the sheet's own
// names before the workbook-wide ones.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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
  // Calls visit(const DefinedName&) for every name spelled like `name`
  // ignoring case (one per scope) until it returns true.
  template <typename Visitor>
  void forEachSpelling(std::string_view name, Visitor&& visit) const;
  void rebuildIndex();

  std::vector<DefinedName> m_names;
  std::vector<std::uint64_t> m_hashes;
  // Open addressing over a power-of-two table: index + 1 of a name, 0 for free.
  std::vector<std::uint32_t> m_table;
};

}  // namespace formula
