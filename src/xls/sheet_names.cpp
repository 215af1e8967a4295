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
  std::u16string name;
  utf8ToUtf16(wanted, name);
  for (char16_t& unit : name) {
    if (isForbidden(unit)) unit = u'_';
  }
  while (!name.empty() && name.front() == u'\'') name.erase(name.begin());
  truncateUtf16(name, kMaxSheetNameLength);
  while (!name.empty() && name.back() == u'\'') name.pop_back();
  if (name.empty()) name = u"Planilha";
  return name;
}

}  // namespace

bool SheetNames::taken(const std::u16string& name) const {
  return std::find(m_foldedNames.begin(), m_foldedNames.end(), folded(name)) != m_foldedNames.end();
}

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
  m_foldedNames.push_back(folded(name));
  return name;
}

}  // namespace xls
