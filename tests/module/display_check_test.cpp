// The display check that keeps the host and the module from ending the
// process when no display is there.
#include "module/display_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>

namespace module {
namespace {

// environment maps variable names to values; a name missing from the map counts as unset, which
// differs from a name mapped to an empty string, as in EmptyDisplay.
struct DisplayCase {
  const char* label;
  std::map<std::string, std::string> environment;
  bool available;
};

// Test names and failure messages show the case by its label.
void PrintTo(const DisplayCase& testCase, std::ostream* stream) { *stream << testCase.label; }

class DisplayCheck : public ::testing::TestWithParam<DisplayCase> {
 protected:
  // One folder per process, holding an empty file named X7 and nothing else, so a socket check
  // finds display 7 but not display 8.
  static void SetUpTestSuite() {
    s_socketFolder = std::filesystem::temp_directory_path() / ("x11_sockets_" + std::to_string(::getpid()));
    std::filesystem::create_directories(s_socketFolder);
    std::ofstream(s_socketFolder / "X7") << "";
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(s_socketFolder); }
  static std::filesystem::path s_socketFolder;
};

std::filesystem::path DisplayCheck::s_socketFolder;

TEST_P(DisplayCheck, TellsWhetherWindowsCanBeShown) {
  const auto& environment = GetParam().environment;
  // Lookups answer nullopt for names not in the case's map, so the Nothing case leaves every
  // variable unset.
  const auto reader = [&](const char* name) -> std::optional<std::string> {
    const auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
  };
  // missingDisplayMessage returns an empty string when windows can be shown; otherwise its message
  // must name both xvfb-run and QT_QPA_PLATFORM=offscreen.
  const std::string message = missingDisplayMessage(reader, s_socketFolder.string());
  if (GetParam().available) {
    EXPECT_EQ(message, "");
  } else {
    EXPECT_NE(message.find("xvfb-run"), std::string::npos) << message;
    EXPECT_NE(message.find("QT_QPA_PLATFORM=offscreen"), std::string::npos) << message;
  }
}

// Both :7 and unix:7.0 are expected to resolve to the X7 file, while otherhost:0 is expected to
// pass with no file to check; the last argument names each test after its label.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayCheck,
    ::testing::Values(DisplayCase{"Nothing", {}, false}, DisplayCase{"EmptyDisplay", {{"DISPLAY", ""}}, false},
                      DisplayCase{"ChosenPlatform", {{"QT_QPA_PLATFORM", "offscreen"}}, true},
                      DisplayCase{"Wayland", {{"WAYLAND_DISPLAY", "wayland-0"}}, true},
                      DisplayCase{"LocalDisplayWithSocket", {{"DISPLAY", ":7"}}, true},
                      DisplayCase{"LocalScreenWithSocket", {{"DISPLAY", "unix:7.0"}}, true},
                      DisplayCase{"LocalDisplayWithoutSocket", {{"DISPLAY", ":8"}}, false},
                      DisplayCase{"RemoteDisplayIsTrusted", {{"DISPLAY", "otherhost:0"}}, true}),
    [](const ::testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace module
