// The error channel of the C exports: each export runs its work through
// runExport, which records the message of whatever escapes, so that no
// exception crosses into the host, and clears it when the work succeeds.
#pragma once

#include <functional>

namespace module {

// Runs work; stores the message of any exception it throws (a fixed text for
// one that is not a std::exception) as the calling thread's last error, or an
// empty text when it returns normally. Never throws.
void runExport(const std::function<void()>& work) noexcept;

// The calling thread's last error message ("" after success).
// Valid until the thread's next export call.
const char* lastErrorMessage() noexcept;

}  // namespace module
