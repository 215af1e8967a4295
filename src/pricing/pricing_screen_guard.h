// The pricing screen's handlers run from Qt slots, where no exception may
// leave: an error ends the handler and reaches the user through the
// user-interface services with its own text.
#pragma once

#include <exception>

#include "session/user_interface.h"

namespace pricing {

template <typename Handler>
bool runGuarded(Handler&& handler) {
  try {
    handler();
    return true;
  } catch (const std::exception& error) {
    session::userInterface().showMessage(error.what(), session::MessageIcon::Error);
  }
  return false;
}

}  // namespace pricing
