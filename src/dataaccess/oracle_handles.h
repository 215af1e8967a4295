// What the statements of one Oracle session share with it: the client
// library, the error and service handles and whether an explicit transaction
// is open (outside of one every statement commits on its own).
#pragma once

#include "dataaccess/oci_library.h"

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
};

}  // namespace dataaccess
