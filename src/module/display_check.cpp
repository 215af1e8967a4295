// Telling whether a display is there before the platform is created.
#include "module/display_check.h"

#include <cstdlib>
#include <filesystem>

namespace module {
namespace {

// Names two ways to run without a physical display; it is appended to both failure messages.
constexpr const char* kHowToRun =
    "Para executar sem display, use um display virtual: xvfb-run -a <comando>, ou QT_QPA_PLATFORM=offscreen "
    "(janelas invisíveis, útil em testes).";

// An absent variable and an empty one both count as unset.
bool nonEmpty(const std::optional<std::string>& value) { return value && !value->empty(); }

// ":0", ":0.1" and "unix:0" are local displays numbered 0; anything with a host
// name before the colon is remote and cannot be checked here.
std::optional<std::string> localDisplayNumber(const std::string& display) {
  // The last colon splits host from number: "unix:0.1" gives host "unix" and "0.1", which is cut
  // to "0"; "host:1" is remote and gives nothing.
  const std::size_t colon = display.rfind(':');
  if (colon == std::string::npos) return std::nullopt;
  const std::string host = display.substr(0, colon);
  if (!host.empty() && host != "unix") return std::nullopt;
  std::string number = display.substr(colon + 1);
  number = number.substr(0, number.find('.'));
  // A display number must be all digits, so ":" or ":x" gives nothing.
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return number;
}

}  // namespace

std::optional<std::string> readProcessEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string missingDisplayMessage(const EnvironmentReader& environment, const std::string& socketFolder) {
  // An explicitly chosen platform or a Wayland display is accepted without further checks.
  if (nonEmpty(environment("QT_QPA_PLATFORM"))) return {};
  if (nonEmpty(environment("WAYLAND_DISPLAY"))) return {};
  const auto display = environment("DISPLAY");
  if (!nonEmpty(display)) {
    return std::string("Nenhum display gráfico disponível (DISPLAY não definido). ") + kHowToRun;
  }
  const auto number = localDisplayNumber(*display);
  // A remote or unparsable DISPLAY is taken as present.
  if (!number) return {};
  std::error_code error;
  // For ":1" this checks for socketFolder/X1. The error_code overload does not throw; when the
  // check fails, exists is false and the message is returned.
  if (std::filesystem::exists(std::filesystem::path(socketFolder) / ("X" + *number), error)) return {};
  return "O display " + *display + " não está acessível (servidor X não encontrado). " + kHowToRun;
}

}  // namespace module
