// Formatting and printing of the acceptance run's report lines.
#include "site_check/site_report.h"

#include <algorithm>
#include <iostream>

namespace sitecheck {

// Maps each enumerator to the word printed in the report's status column; the header's legend
// gives what each word means to the site's DBA.
const char* statusName(Status status) {
  switch (status) {
    case Status::Ok:
      return "OK";
    case Status::Check:
      return "CHECK";
    case Status::Skip:
      return "SKIP";
    case Status::Fail:
      return "FAIL";
  }
  // Reached only for a value outside the four enumerators, such as an integer cast to Status.
  return "?";
}

std::string formatLine(const ReportLine& line) {
  std::string status = statusName(line.status);
  // Pads the word to six characters so the subjects line up in a column: "OK" becomes "OK    ",
  // "CHECK" gets one trailing space.
  status.resize(6, ' ');
  return "site-check " + status + line.subject + ": " + line.detail;
}

void SiteReport::add(Status status, std::string subject, std::string detail) {
  // The line is printed the moment it is added, so the lines of earlier checks are already in the
  // output if a later check stops the run; std::endl flushes for a log saved through a pipe.
  m_lines.push_back({status, std::move(subject), std::move(detail)});
  std::cout << formatLine(m_lines.back()) << std::endl;
}

// Counts the kept lines with the given status, as the test does for Ok lines; the lines are kept
// in order, so this works only after the checks have run.
int SiteReport::count(Status status) const {
  return static_cast<int>(
      std::count_if(m_lines.begin(), m_lines.end(), [&](const ReportLine& line) { return line.status == status; }));
}

}  // namespace sitecheck
