// Valid, unique sheet names.
#include "xls/sheet_names.h"

#include <algorithm>

#include "xls/unicode_text.h"

namespace xls {
namespace {

bool isForbidden(char16_t unit) {
  return unit == u'[' || unit == u']' || unit == u':' || unit == u'\\' || unit == u'?' || unit == u'/' ||
         unit == u'*' || unit < 0x20;
}

// Case folding good enough for the names we generate: ASCII and Latin-1.
std::u16string folded(std::u16string_view name) {
  std::u16string result(name);
  for (char16_t& unit : result) {
    if ((unit >= u'A' && unit <= u'Z') || (unit >= 0xC0 && unit <= 0xDE && unit != 0xD7)) unit += 0x20;
  }
  return result;
}

std::u16string sanitised(std::string_view wanted) {
  // Only an apostrophe byte decodes to an apostrophe, so the leading ones go
  // before decoding. Of the rest only the first 32 units can matter (31 kept,
  // one more to see a surrogate pair cut), and every UTF-8 sequence, valid or
  // not, takes at most 4 bytes per unit, so a few more than 4 x 32 bytes
  // decode those exactly whatever the name's length.
  wanted.remove_prefix(std::min(wanted.size(), wanted.find_first_not_of('\'')));
  std::u16string name;
  utf8ToUtf16(wanted.substr(0, 4 * (kMaxSheetNameLength + 2)), name);
  for (char16_t& unit : name) {
    if (isForbidden(unit)) unit = u'_';
  }
  truncateUtf16(name, kMaxSheetNameLength);
  while (!name.empty() && name.back() == u'\'') name.pop_back();
  if (name.empty()) name = u"Planilha";
  return name;
}

}  // namespace

bool SheetNames::taken(const std::u16string& name) const { return m_foldedNames.contains(folded(name)); }

std::u16string SheetNames::add(std::string_view wanted) {
  const std::u16string base = sanitised(wanted);
  std::u16string name = base;
  for (int number = 2; taken(name); ++number) {
    std::u16string suffix;
    utf8ToUtf16(" (" + std::to_string(number) + ")", suffix);
    std::u16string stem = base;
    truncateUtf16(stem, kMaxSheetNameLength - suffix.size());
    name = stem + suffix;
  }
  m_foldedNames.insert(folded(name));
  return name;
}

}  // namespace xls
