// Sheet names as spreadsheet programs accept them: 1 to 31 characters, none of
// []:\?/*, not starting or ending with an apostrophe, and unique in the
// workbook without regard to letter case.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

namespace xls {

inline constexpr std::size_t kMaxSheetNameLength = 31;

class SheetNames {
 public:
  // A valid name derived from the wanted one (UTF-8), not yet used in this
  // workbook: forbidden characters become "_", the name is cut to 31
  // characters, an empty name becomes "Planilha", and a name already taken
  // gets " (2)", " (3)", ... within the 31 characters.
  std::u16string add(std::string_view wanted);

 private:
  bool taken(const std::u16string& name) const;

  std::unordered_set<std::u16string> m_foldedNames;
};

}  // namespace xls
