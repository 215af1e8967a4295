// How the Oracle driver fetches a select-list column: from what describe says
// of it (internal type, size, precision, scale), the declared type the type
// map reads ("NUMBER(14,4)", "DATE", "VARCHAR2(40)"), the external type and
// buffer width of its define, and the value a fetched slot holds. A CLOB is
// defined as a locator and read whole afterwards; a LONG, whose describe may
// say 0 bytes, gets the largest buffer a define's length can report.
#pragma once

#include <cstdint>
#include <string>

#include "dataaccess/oci_api.h"
#include "dataaccess/errors.h"
#include "dataaccess/driver_value.h"

namespace dataaccess {

enum class OracleColumnKind { Number, Date, Double, Text, Clob };

// Whether describe's OCI_ATTR_CHAR_SIZE means anything for a column of this
// internal type (only VARCHAR2 and CHAR have a length in characters).
bool hasCharacterLength(oci::ub2 dataType);

struct OracleColumnLayout {
  std::string declaredType;
  OracleColumnKind kind = OracleColumnKind::Text;
  bool exactDecimal = false;  // NUMBER with a scale above 0: read as exact decimal text
  oci::ub2 externalType = oci::SQLT_CHR;
  oci::sb4 width = 0;  // bytes of one row's slot (a locator's pointer for a CLOB)
};

// characters: the column's length in characters (0 when describe gives none).
OracleColumnLayout layoutForDescribedColumn(oci::ub2 dataType, oci::ub2 dataSize, oci::sb2 precision, oci::sb1 scale,
                                            oci::ub2 characters);

// The value of one fetched, non-null slot of length bytes. Whole numbers of
// columns without decimals come as integers, exact decimals as text with a
// full stop, other numbers as doubles, dates as day numbers. Throws
// DatabaseError for a malformed value. Not for a CLOB, whose slot holds
// only its locator.
DriverValue fetchedValue(const OracleColumnLayout& layout, const std::uint8_t* slot, oci::ub2 length);

// The error for a value the client had to cut to fit its define (indicator:
// the value's length, or -2 when that does not fit an sb2), naming the column.
DatabaseError cutValueError(const std::string& columnName, oci::sb2 indicator, oci::sb4 width);

}  // namespace dataaccess
