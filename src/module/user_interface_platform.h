// The module's user-interface platform: the Qt application object (its own
// when the host has none, the host's otherwise), the user-interface services
// of the forms, and the top-level windows the module has opened.
//
// Started on the first call that shows a window, not at load time: creating
// the application object opens the display, and a library's load routine must
// not end the host's process when there is none. Without a display, start()
// fails with a message that says how to run under a virtual display.
#pragma once

#include <memory>

class QWidget;

namespace module {

class UserInterfacePlatform {
 public:
  UserInterfacePlatform();
  ~UserInterfacePlatform();
  UserInterfacePlatform(const UserInterfacePlatform&) = delete;
  UserInterfacePlatform& operator=(const UserInterfacePlatform&) = delete;

  // Creates the application object when the process has none. No effect when
  // started. Throws std::runtime_error when no display is available.
  void start();
  bool started() const;

  // Keeps a top-level window of the module until finish() (the modeless
  // screens live until the module ends); the window is not shown here.
  void adopt(QWidget* window);

  // Processes events until no window the module adopted is visible.
  void runUntilNoWindowIsVisible();

  // Deletes the adopted windows that are still alive.
  void closeWindows();

  // closeWindows, then deletes the application object the module created.
  // Harmless when not started or already finished.
  void finish();

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace module
