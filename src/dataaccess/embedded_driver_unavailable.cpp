// Stands in for the embedded driver while the dialect library is not built.
#include "dataaccess/driver.h"
#include "dataaccess/errors.h"

namespace dataaccess {

std::unique_ptr<DriverSession> openEmbeddedSession(const ConnectionParams&) {
  throw DatabaseError(0, "the embedded driver is not part of this build");
}

}  // namespace dataaccess
