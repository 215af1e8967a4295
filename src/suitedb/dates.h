// Today for the development database, as a day number (base/date_time.h).
#pragma once

namespace suitedb {

// Today's day number from the local clock.
int localToday();

}  // namespace suitedb
