// The ORA- code and message of a failed OCI call.
#include "dataaccess/oracle_errors.h"

#include <string>

#include "dataaccess/errors.h"

namespace dataaccess {

void checkOci(const OciLibrary& library, oci::OCIError* errorHandle, oci::sword status, std::string_view during,
              NoData noData) {
  // Success with info passes, so a fetch that cut values succeeds here and its caller finds the
  // cut through the indicators.
  if (status == oci::OCI_SUCCESS || status == oci::OCI_SUCCESS_WITH_INFO) return;
  if (status == oci::OCI_NO_DATA && noData == NoData::EndOfRows) return;
  // OCI_NO_DATA from a PL/SQL block carries its ORA-01403 record, so it is looked up like an
  // error.
  if ((status == oci::OCI_ERROR || status == oci::OCI_NO_DATA) && errorHandle != nullptr) {
    oci::sb4 code = 0;
    oci::OraText buffer[3072] = {};
    if (library.errorGet(errorHandle, 1, nullptr, &code, buffer, sizeof buffer, oci::OCI_HTYPE_ERROR) ==
        oci::OCI_SUCCESS) {
      // The zeroed buffer keeps the text terminated; trailing line breaks and spaces are trimmed,
      // and an empty message falls through to the generic errors below.
      std::string message(reinterpret_cast<const char*>(buffer));
      while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
      if (!message.empty()) throw DatabaseError(static_cast<int>(code), message);
    }
  }
  if (status == oci::OCI_NO_DATA) throw DatabaseError::numbered(1403, "no data found");
  // Only a status without a readable record gets here; these errors carry code 0 and name the step
  // from during.
  const std::string reason = status == oci::OCI_INVALID_HANDLE ? "an invalid handle"
                             : status == oci::OCI_ERROR        ? "an error without a message"
                                                               : "the unexpected status " + std::to_string(status);
  throw DatabaseError(0, "the Oracle client reported " + reason + " while " + std::string(during));
}

}  // namespace dataaccess
