// Today from the local clock; see dates.h.
#include "suitedb/dates.h"

#include <ctime>

#include "base/date_time.h"

namespace suitedb {

int localToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<int>(base::dayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
}

}  // namespace suitedb
