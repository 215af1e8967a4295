// CLOB locators of the stand-in client: a locator fetched into a SQLT_CLOB
// define holds its value's text, read back with OCILobGetLength2 and
// OCILobRead2 (standin_lobs.cpp) as the real client reads it from the server.
#pragma once

#include <string>

#include "standin_handles.h"

namespace standin {

inline constexpr ub4 kLobLocatorType = oci::OCI_DTYPE_LOB;

struct LobLocator : Handle {
  LobLocator() : Handle(kLobLocatorType) {}
  std::string text;  // UTF-8
  // Bytes of text already handed out by a polling read.
  std::size_t readPosition = 0;
};

}  // namespace standin
