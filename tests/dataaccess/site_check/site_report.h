// The report of the acceptance run a site's DBA starts against their server:
// one line per check, "site-check STATUS SUBJECT: DETAIL", on standard output,
// so the run reads the same in a terminal and in a saved log.
//
//   OK     the server behaves as the module needs
//   CHECK  the module works, but reads this differently than on the
//          development database (the detail says how); worth a look
//   SKIP   the check could not run for this user (the detail says why)
//   FAIL   the module cannot work this way (the test run fails)
#pragma once

#include <string>
#include <vector>

namespace sitecheck {

enum class Status { Ok, Check, Skip, Fail };

const char* statusName(Status status);

struct ReportLine {
  Status status = Status::Ok;
  std::string subject;
  std::string detail;
};

// "site-check OK    describe ZEPRA_VEN.TABELA_PRECO.FORMULA: VARCHAR2(4000)"
std::string formatLine(const ReportLine& line);

// Prints each line as it is added and keeps it for the summary.
class SiteReport {
 public:
  void add(Status status, std::string subject, std::string detail);
  const std::vector<ReportLine>& lines() const { return m_lines; }
  int count(Status status) const;

 private:
  std::vector<ReportLine> m_lines;
};

}  // namespace sitecheck
