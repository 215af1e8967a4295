// Whether windows can be shown at all. Creating the user-interface platform
// without a display ends the process, so both the host and the module ask
// first and turn a missing display into a message that says what to do.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace module {

using EnvironmentReader = std::function<std::optional<std::string>(const char* name)>;

// The environment of this process.
std::optional<std::string> readProcessEnvironment(const char* name);

// Empty when a display is there (QT_QPA_PLATFORM chosen explicitly, a Wayland
// display, or an X display whose local socket exists); otherwise the message to
// show, which names the ways to run under a virtual display. socketFolder is
// where local X servers keep their sockets.
std::string missingDisplayMessage(const EnvironmentReader& environment = readProcessEnvironment,
                                  const std::string& socketFolder = "/tmp/.X11-unix");

}  // namespace module
