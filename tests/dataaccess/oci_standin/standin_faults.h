// The stand-in client's "network": every round trip to the server passes
// through roundTrip(), which counts it and applies the fault switches the
// tests and benchmarks set through the exported OCIStandin* functions (a
// delay per round trip, a connection lost after some round trips, calls that
// hang and honour the call timeout), and the client version OCIClientVersion
// reports.
#pragma once

#include "standin_handles.h"

namespace standin {

// One round trip on the server behind service (may be null: the server of
// a call made before the service context is complete). Returns OCI_SUCCESS,
// or OCI_ERROR with the error record set: ORA-03113 for the call that loses
// the connection, ORA-03114 for every later call on that server, ORA-03156
// for a hanging call ended by its call timeout.
oci::sword roundTrip(Server* server, const ServiceContext* service, ErrorHandle* error);

// The version OCIClientVersion reports (major, minor).
int clientMajorVersion();
int clientMinorVersion();

// The first client that takes OCI_ATTR_CALL_TIMEOUT.
inline constexpr int kCallTimeoutFirstVersion = 18;

}  // namespace standin
