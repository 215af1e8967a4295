// The data-access layer's checked encoding of day numbers.
#include "dataaccess/date_time.h"

#include <string>

#include "dataaccess/errors.h"

namespace dataaccess {

double encodeCheckedDateTime(const base::DateTimeParts& parts) {
  if (!base::isValidDate(parts.year, parts.month, parts.day)) {
    throw ConversionError("invalid date " + std::to_string(parts.year) + "-" + std::to_string(parts.month) + "-" +
                          std::to_string(parts.day));
  }
  if (!base::isValidDateTime(parts)) {
    throw ConversionError("invalid time " + std::to_string(parts.hour) + ":" + std::to_string(parts.minute) + ":" +
                          std::to_string(parts.second));
  }
  return base::encodeDateTime(parts);
}

double encodeDate(int year, int month, int day) {
  base::DateTimeParts parts;
  parts.year = year;
  parts.month = month;
  parts.day = day;
  return encodeCheckedDateTime(parts);
}

}  // namespace dataaccess
