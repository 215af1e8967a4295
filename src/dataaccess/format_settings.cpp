// The process-wide format settings and where they come from.
#include "dataaccess/format_settings.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>

namespace dataaccess {

namespace {

// The first non-empty variable in the order LC_ALL, LC_NUMERIC, LANG wins; when none is set, the
// name is "C".
std::string localeName() {
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

// rfind at position 0 is a prefix test, so any name starting with "pt", such as "pt_BR.UTF-8",
// counts as Portuguese.
bool isPortuguese(const std::string& name) { return name.rfind("pt", 0) == 0; }

// "%d/%m/%Y" -> "dd/mm/yyyy"; empty when the format has other conversions.
std::string shortDateFromPosix(const char* posixFormat) {
  // Any conversion other than %d, %m, %Y or %y, including a trailing lone '%' (whose next
  // character is the terminator), returns empty. The caller then keeps its default format.
  std::string result;
  for (const char* cursor = posixFormat; *cursor != '\0'; ++cursor) {
    if (*cursor != '%') {
      result += *cursor;
      continue;
    }
    ++cursor;
    switch (*cursor) {
      case 'd': result += "dd"; break;
      case 'm': result += "mm"; break;
      case 'Y': result += "yyyy"; break;
      case 'y': result += "yy"; break;
      default: return {};
    }
  }
  return result;
}

FormatSettings& current() {
  // This function-local static is built from the locale on the first call and then shared by every
  // accessor and setter below.
  static FormatSettings settings = FormatSettings::fromUserLocale();
  return settings;
}

}  // namespace

FormatSettings FormatSettings::fromUserLocale() {
  FormatSettings settings;
  std::string name = localeName();
  bool portuguese = isPortuguese(name);
  settings.decimalSeparator = portuguese ? ',' : '.';
  settings.messageLanguage = portuguese ? MessageLanguage::Portuguese : MessageLanguage::English;
  // newlocale with "" builds a separate locale object from the environment and leaves the process
  // locale untouched. It fails for a locale that is not installed, and then the defaults chosen
  // from the name stand.
  locale_t locale = newlocale(LC_NUMERIC_MASK | LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
  // For a failed lookup and for C or POSIX, only the thousands separator is set, as the partner of
  // the decimal one: ',' for '.', '.' for ','.
  if (locale == static_cast<locale_t>(nullptr) || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) {
    if (locale != static_cast<locale_t>(nullptr)) freelocale(locale);
    settings.thousandsSeparator = settings.decimalSeparator == ',' ? '.' : ',';
    return settings;
  }
  const char* radix = nl_langinfo_l(RADIXCHAR, locale);
  // Only a one-byte radix replaces the default chosen from the name.
  if (radix != nullptr && std::strlen(radix) == 1) settings.decimalSeparator = radix[0];
  const char* thousands = nl_langinfo_l(THOUSEP, locale);
  // Separators outside ASCII (a narrow no-break space) cannot be typed reliably;
  // fall back to the usual partner of the decimal separator.
  if (thousands != nullptr && std::strlen(thousands) == 1 && thousands[0] != settings.decimalSeparator) {
    settings.thousandsSeparator = thousands[0];
  } else {
    settings.thousandsSeparator = settings.decimalSeparator == ',' ? '.' : ',';
  }
  std::string shortDate = shortDateFromPosix(nl_langinfo_l(D_FMT, locale));
  if (!shortDate.empty()) settings.shortDateFormat = shortDate;
  // The strings from nl_langinfo_l belong to this locale object, so they are used up before it is
  // freed.
  freelocale(locale);
  return settings;
}

const FormatSettings& formatSettings() { return current(); }

void setFormatSettings(const FormatSettings& settings) { current() = settings; }

void setShortDateFormat(const std::string& format) { current().shortDateFormat = format; }

// The settings in force are copied before they are replaced, so nested scopes restore in reverse
// order.
ScopedFormatSettings::ScopedFormatSettings(const FormatSettings& settings) : m_previous(current()) {
  current() = settings;
}

ScopedFormatSettings::~ScopedFormatSettings() { current() = m_previous; }

}  // namespace dataaccess
