// How the stand-in client describes a column of the embedded dialect as
// Oracle would, and moves values between OCI buffers and dialect values.
#pragma once

#include "oracompat/value.h"
#include "standin_handles.h"

namespace standin {

// The description of a column from its declared type; an expression without
// one is described from its first value (number or text).
ColumnParameter describeColumn(const std::string& name, const std::string& declaredType,
                               const oracompat::Value& firstValue);

// The value of a bind buffer. Throws oracompat::Error for an external type
// the stand-in does not take.
oracompat::Value valueOfBind(const BindSlot& bind);

// Writes a value into row `row` of a define buffer (a CLOB into the locator
// the slot points to). Text longer than the slot is cut as the real client
// cuts it: what fits is copied, the indicator says the whole length (-2 when
// that does not fit an sb2) and the function returns true. Throws
// oracompat::Error when the value does not fit the external type.
bool writeDefine(const DefineSlot& define, std::size_t row, const oracompat::Value& value);

}  // namespace standin
