// Turning an OCI return code into the database's own error: the ORA- code and
// message that OCIErrorGet gives, in a DatabaseError.
#pragma once

#include <string_view>

#include "dataaccess/oci_library.h"

namespace dataaccess {

// What OCI_NO_DATA means from the call checked: the end of the rows (a fetch,
// the execution of a query or of DML), or a failure (everything else: from
// the execution of a PL/SQL block it is an unhandled NO_DATA_FOUND).
enum class NoData { EndOfRows, Error };

// Returns for OCI_SUCCESS and OCI_SUCCESS_WITH_INFO, and for OCI_NO_DATA when
// noData is EndOfRows (the caller tells the end of the rows from it); throws
// DatabaseError otherwise, with the error handle's ORA- code and text
// (ORA-01403 when OCI_NO_DATA comes without a record). during names the step
// for errors that carry no ORA- message ("executing a statement").
void checkOci(const OciLibrary& library, oci::OCIError* errorHandle, oci::sword status, std::string_view during,
              NoData noData = NoData::Error);

}  // namespace dataaccess
