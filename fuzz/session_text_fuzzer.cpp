// The texts that reach the session from outside: the connection text the
// host hands over (first byte even) and the installation settings file (first
// byte odd), the rest of the input being the text. A connection text must
// convert to valid UTF-8 and parse into values without line breaks; a
// settings file must load or be refused with a SettingsError.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "session/connection_text.h"
#include "session/installation_settings.h"

namespace {

bool validUtf8(std::string_view text) {
  std::size_t index = 0;
  while (index < text.size()) {
    const auto lead = static_cast<unsigned char>(text[index]);
    int continuation = 0;
    std::uint32_t codePoint = 0;
    if (lead < 0x80) {
      ++index;
      continue;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
      continuation = 1;
      codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      continuation = 2;
      codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      continuation = 3;
      codePoint = lead & 0x07;
    } else {
      return false;
    }
    if (index + continuation >= text.size()) return false;
    for (int offset = 1; offset <= continuation; ++offset) {
      const auto next = static_cast<unsigned char>(text[index + offset]);
      if ((next & 0xC0) != 0x80) return false;
      codePoint = codePoint << 6 | (next & 0x3F);
    }
    const std::uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    if (codePoint < smallest[continuation] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
      return false;
    }
    index += continuation + 1;
  }
  return true;
}

void checkConnectionText(std::string_view bytes) {
  const std::string text = session::connectionTextToUtf8(bytes);
  if (!validUtf8(text)) std::abort();
  const session::ConnectionText parsed = session::parseConnectionText(text);
  for (const std::string* value : {&parsed.serverName, &parsed.userName, &parsed.password, &parsed.defaultCompany}) {
    if (value->find_first_of("\r\n") != std::string::npos) std::abort();
  }
}

// The settings are read from a file named by the environment: the input goes
// into a private file that stays for the whole run.
void checkSettingsFile(std::string_view content) {
  static const std::string path = [] {
    char name[] = "/tmp/precificacao_settings_fuzz_XXXXXX";
    const int descriptor = ::mkstemp(name);  // created 0600, as the loader demands
    if (descriptor < 0) std::abort();
    ::close(descriptor);
    return std::string(name);
  }();
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_TRUNC);
  if (descriptor < 0) std::abort();
  for (std::size_t written = 0; written < content.size();) {
    const ssize_t result = ::write(descriptor, content.data() + written, content.size() - written);
    if (result <= 0) std::abort();
    written += static_cast<std::size_t>(result);
  }
  ::close(descriptor);
  const auto environment = [](const std::string& name) -> std::optional<std::string> {
    if (name == "PRECIFICACAO_SETTINGS") return path;
    return std::nullopt;
  };
  try {
    const session::InstallationSettings settings = session::loadInstallationSettings(environment);
    try {
      session::checkRolePassword(settings.rolePassword);
    } catch (const session::SettingsError&) {
    }
  } catch (const session::SettingsError&) {
    // An unknown driver name: refused with its own message, as it should be.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    checkConnectionText(text);
  } else {
    checkSettingsFile(text);
  }
  return 0;
}
