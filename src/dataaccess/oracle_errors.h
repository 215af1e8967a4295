// Turning an OCI return code into the database's own error: the ORA- code and
// message that OCIErrorGet gives, in a DatabaseError.
#pragma once

#include <string_view>

#include "dataaccess/oci_library.h"

namespace dataaccess {

// Returns for OCI_SUCCESS, OCI_SUCCESS_WITH_INFO and OCI_NO_DATA (the caller tells the end of
// the rows from it);
// throws DatabaseError otherwise. during names the step for errors that
// carry no ORA- message ("executing a statement").
void checkOci(const OciLibrary& library, oci::OCIError* errorHandle, oci::sword status, std::string_view during);

}  // namespace dataaccess
