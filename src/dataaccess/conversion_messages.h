// The conversion errors of the data-access layer, built in one place and in
// the message language of the format settings in force, so that a Portuguese
// user reads "'90.5' não é um valor de ponto flutuante válido" wherever a
// value fails to convert (typed text, stored text, out-of-range values).
//
//   throw conversionError(ConversionMessage::InvalidFloat, {text});
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "dataaccess/errors.h"

namespace dataaccess {

enum class ConversionMessage {
  InvalidFloat,           // text
  InvalidInteger,         // text
  InvalidDecimal,         // text
  InvalidDate,            // text
  InvalidColumnNumber,    // column, stored text
  ColumnOutOfRange,       // column, value, field type
  InvalidCalendarDate,    // year-month-day
  InvalidTimeOfDay,       // hh:mm:ss
  DecimalOutOfRange,      // none
  FieldOutOfRange,        // field
  FieldValueOutOfRange,   // value, field
  FieldTypeOutOfRange,    // value, field, field type
  FieldOutOfInteger32,    // field
};

// The message with %1, %2, ... replaced by the arguments in order.
std::string conversionMessage(ConversionMessage id, std::initializer_list<std::string_view> arguments = {});
ConversionError conversionError(ConversionMessage id, std::initializer_list<std::string_view> arguments = {});

}  // namespace dataaccess
