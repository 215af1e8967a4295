// What the statements of one Oracle session share with it: the client
// library, the error and service handles, whether an explicit transaction
// is open (outside of one every statement commits on its own) and, once the
// connection is gone, the error every later call fails with.
#pragma once

#include <optional>

#include "dataaccess/oci_library.h"
#include "dataaccess/errors.h"

namespace dataaccess {

struct OracleHandles {
  const OciLibrary* library = nullptr;
  oci::OCIEnv* environment = nullptr;
  oci::OCIError* error = nullptr;
  oci::OCIServer* server = nullptr;
  oci::OCISvcCtx* service = nullptr;
  oci::OCISession* session = nullptr;
  bool attached = false;
  bool loggedOn = false;
  bool inTransaction = false;
  std::optional<DatabaseError> lost;
};

}  // namespace dataaccess
