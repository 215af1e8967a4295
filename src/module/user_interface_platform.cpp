// Starting and finishing the Qt platform inside a library.
#include "module/user_interface_platform.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <stdexcept>
#include <vector>

#include "module/display_check.h"

namespace module {

// ownApplication is set only when this platform created the QApplication. QPointer makes windows
// deleted elsewhere read as null.
struct UserInterfacePlatform::State {
  std::unique_ptr<QApplication> ownApplication;
  bool started = false;
  std::vector<QPointer<QWidget>> windows;
};

namespace {

// QApplication keeps references to both for its whole life.
int g_argumentCount = 1;
char g_programName[] = "precificacao";
char* g_arguments[] = {g_programName, nullptr};

}  // namespace

UserInterfacePlatform::UserInterfacePlatform() : m_state(std::make_unique<State>()) {}

// finish runs on destruction too, so the windows and the platform's own application go with the
// object.
UserInterfacePlatform::~UserInterfacePlatform() { finish(); }

bool UserInterfacePlatform::started() const { return m_state->started; }

// A QApplication created by the host is reused. Otherwise the display is checked before one is
// created, and the application does not quit when its last window closes.
void UserInterfacePlatform::start() {
  if (m_state->started) return;
  if (QApplication::instance() == nullptr) {
    const std::string problem = missingDisplayMessage();
    if (!problem.empty()) throw std::runtime_error(problem);
    m_state->ownApplication = std::make_unique<QApplication>(g_argumentCount, g_arguments);
    QApplication::setQuitOnLastWindowClosed(false);
  } else if (qobject_cast<QApplication*>(QApplication::instance()) == nullptr) {
    throw std::runtime_error(
        "O programa hospedeiro criou um aplicativo Qt sem suporte a widgets; o módulo de precificação precisa de "
        "QApplication.");
  }
  m_state->started = true;
}

void UserInterfacePlatform::adopt(QWidget* window) { m_state->windows.emplace_back(window); }

void UserInterfacePlatform::runUntilNoWindowIsVisible() {
  if (!m_state->started) return;
  const auto anyVisible = [this] {
    for (const auto& window : m_state->windows) {
      // Null or hidden windows do not count.
      if (window && window->isVisible()) return true;
    }
    return false;
  };
  while (anyVisible()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void UserInterfacePlatform::closeWindows() {
  // Deleting a null QPointer's data is a no-op. Hidden windows that were never deleted are
  // destroyed here.
  for (auto& window : m_state->windows) delete window.data();
  m_state->windows.clear();
}

void UserInterfacePlatform::finish() {
  closeWindows();
  if (m_state->ownApplication) {
    // Pending deleteLater deletions run while the application still exists.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_state->ownApplication.reset();
  }
  // Resetting started lets start run again; a host's application is left untouched.
  m_state->started = false;
}

}  // namespace module
