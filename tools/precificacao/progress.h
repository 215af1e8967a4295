// Progress of long work on standard error, only when it is a terminal (a
// scheduled job's log gets no carriage returns): products done of the total
// and the rate, redrawn at most a few times a second.
#pragma once

#include <chrono>
#include <iosfwd>
#include <string>

namespace precificacao {

class Progress {
 public:
  Progress(std::ostream& err, bool terminal) : m_err(err), m_terminal(terminal) {}
  ~Progress() { finish(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // what: the work ("tabela 810002"); a new text starts a new count.
  void update(const std::string& what, int done, int total);
  // Ends the line being redrawn.
  void finish();

 private:
  using Clock = std::chrono::steady_clock;

  std::ostream& m_err;
  bool m_terminal;
  bool m_lineOpen = false;
  std::string m_what;
  Clock::time_point m_started;
  Clock::time_point m_lastDrawn;
};

// Whether standard error is a terminal.
bool standardErrorIsTerminal();

}  // namespace precificacao
