// A session whose connection to the server is gone: the errors after which
// an Oracle session is dead (the network lost, the server gone, the session
// killed, a call timed out), the one message the user gets for them, and the
// guard that marks the session dead and makes every later call fail at once
// with that message, without calling into the client library.
#pragma once

#include <utility>

#include "dataaccess/oracle_handles.h"
#include "dataaccess/errors.h"

namespace dataaccess {

// True for the ORA- codes after which the session cannot be used again.
bool endsTheSession(int code);

// The error the user sees: the lost connection and the operation not done,
// with the ORA- code as its code and the server's own text on a second line.
DatabaseError lostConnectionError(const DatabaseError& cause);

// Runs body, which calls into the client on handles' session. On a session
// already lost, throws its error without running body; an error of body that
// ends the session marks it lost and becomes lostConnectionError.
template <class Body>
decltype(auto) onLiveSession(OracleHandles& handles, Body&& body) {
  if (handles.lost) throw *handles.lost;
  try {
    return std::forward<Body>(body)();
  } catch (const DatabaseError& error) {
    if (!endsTheSession(error.code())) throw;
    handles.lost = lostConnectionError(error);
    throw *handles.lost;
  }
}

}  // namespace dataaccess
