// The process-wide user-interface services and the scripted implementation.
#include "session/scripted_user_interface.h"

namespace session {
namespace {

// Built on first use, so the default exists whenever userInterface() is called before any services
// are installed.
ScriptedUserInterface& fallbackServices() {
  static ScriptedUserInterface services;
  return services;
}

UserInterface* g_services = nullptr;

}  // namespace

std::optional<std::string> UserInterface::chooseOpenFile(const OpenFileRequest&) { return std::nullopt; }

// A null pointer selects the fallback, whose queues stay empty, so it records what is shown,
// answers No and cancels every dialog.
UserInterface& userInterface() { return g_services ? *g_services : fallbackServices(); }

void setUserInterface(UserInterface* services) { g_services = services; }

void ScriptedUserInterface::showMessage(const std::string& text, MessageIcon icon, const std::string& title) {
  shown.push_back({Shown::Kind::Message, text, icon, title});
  if (onMessage) onMessage(text);
}

bool ScriptedUserInterface::askYesNo(const std::string& text, MessageIcon icon, const std::string& title) {
  shown.push_back({Shown::Kind::Question, text, icon, title});
  if (yesNoAnswers.empty()) return false;
  const bool answer = yesNoAnswers.front();
  yesNoAnswers.pop_front();
  return answer;
}

std::optional<std::string> ScriptedUserInterface::chooseSaveFile(const SaveFileRequest& request) {
  // The dialog's title fills both text and title; texts() leaves these entries out.
  shown.push_back({Shown::Kind::SaveFile, request.title, MessageIcon::Information, request.title});
  saveFileRequests.push_back(request);
  if (saveFileAnswers.empty()) return std::nullopt;
  auto answer = saveFileAnswers.front();
  saveFileAnswers.pop_front();
  return answer;
}

std::optional<std::string> ScriptedUserInterface::chooseOpenFile(const OpenFileRequest& request) {
  shown.push_back({Shown::Kind::OpenFile, request.title, MessageIcon::Information, request.title});
  openFileRequests.push_back(request);
  if (openFileAnswers.empty()) return std::nullopt;
  auto answer = openFileAnswers.front();
  openFileAnswers.pop_front();
  return answer;
}

void ScriptedUserInterface::pushBusyCursor() {
  // busyDepth goes back down on each pop while busyPushes only grows, so a test can check both
  // that the cursor was shown and that every push was matched.
  ++busyDepth;
  ++busyPushes;
}

void ScriptedUserInterface::popBusyCursor() { --busyDepth; }

std::vector<std::string> ScriptedUserInterface::texts() const {
  std::vector<std::string> result;
  for (const auto& entry : shown) {
    if (entry.kind != Shown::Kind::SaveFile && entry.kind != Shown::Kind::OpenFile) result.push_back(entry.text);
  }
  return result;
}

// m_previous is taken before this object is installed, so it may be the fallback's address rather
// than null; restoring it then installs the fallback explicitly.
ScopedScriptedUserInterface::ScopedScriptedUserInterface() : m_previous(&userInterface()) {
  setUserInterface(this);
}

ScopedScriptedUserInterface::~ScopedScriptedUserInterface() {
  // Nested scopes restore correctly only when they end in the reverse order of their creation.
  setUserInterface(m_previous == this ? nullptr : m_previous);
}

}  // namespace session
