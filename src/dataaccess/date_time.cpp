// The data-access layer's checked encoding of day numbers.
#include "dataaccess/date_time.h"

#include <string>

#include "dataaccess/conversion_messages.h"
#include "dataaccess/errors.h"

namespace dataaccess {

double encodeCheckedDateTime(const base::DateTimeParts& parts) {
  // The date is checked before the time, so 2024-02-30 25:00:00 reports the date. The message
  // shows unpadded numbers such as 2024-2-30.
  if (!base::isValidDate(parts.year, parts.month, parts.day)) {
    const std::string date =
        std::to_string(parts.year) + "-" + std::to_string(parts.month) + "-" + std::to_string(parts.day);
    throw conversionError(ConversionMessage::InvalidCalendarDate, {date});
  }
  if (!base::isValidDateTime(parts)) {
    const std::string time =
        std::to_string(parts.hour) + ":" + std::to_string(parts.minute) + ":" + std::to_string(parts.second);
    throw conversionError(ConversionMessage::InvalidTimeOfDay, {time});
  }
  return base::encodeDateTime(parts);
}

// Only the date fields are set here; the time fields keep the defaults of base::DateTimeParts.
double encodeDate(int year, int month, int day) {
  base::DateTimeParts parts;
  parts.year = year;
  parts.month = month;
  parts.day = day;
  return encodeCheckedDateTime(parts);
}

}  // namespace dataaccess
