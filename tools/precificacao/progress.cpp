// Redrawing one progress line with a carriage return.
#include "progress.h"

#include <unistd.h>

#include <cstdio>
#include <ostream>

namespace precificacao {

// isatty returns nonzero only for a terminal.
bool standardErrorIsTerminal() { return ::isatty(STDERR_FILENO) != 0; }

// Redraws only if the text changed, the work is done (done not below total), or 200 ms have passed
// since the last draw. A new text ends the old line and restarts the clock for the rate.
void Progress::update(const std::string& what, int done, int total) {
  if (!m_terminal) return;
  const Clock::time_point now = Clock::now();
  if (what != m_what) {
    finish();
    m_what = what;
    m_started = now;
  } else if (done < total && now - m_lastDrawn < std::chrono::milliseconds(200)) {
    return;
  }
  m_lastDrawn = now;
  const double seconds = std::chrono::duration<double>(now - m_started).count();
  char line[160];
  // The leading carriage return makes each draw overwrite the last. For example, 300 products
  // after 2 seconds shows 150 produtos/s.
  std::snprintf(line, sizeof line, "\r%s: %d/%d produtos, %.0f produtos/s ", what.c_str(), done, total,
                seconds > 0 ? done / seconds : 0.0);
  m_err << line << std::flush;
  m_lineOpen = true;
}

void Progress::finish() {
  if (!m_lineOpen) return;
  m_err << '\n' << std::flush;
  m_lineOpen = false;
}

}  // namespace precificacao
