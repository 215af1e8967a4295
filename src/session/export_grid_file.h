// Writing a file so that it appears whole or not at all: the content goes to
// a temporary file beside the target, is flushed to disk, and only then
// replaces the target by a rename. A failure leaves the target as it was
// (absent or the previous file) and removes the temporary file.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>

namespace session {

// Calls write with a stream on the temporary file, then renames it to
// target. The new file gets the usual permissions of a new file (0666 less
// the umask), narrowed to those of the regular file it replaces, if any; a
// link in the target's place counts as no file. Throws ExportError "Não foi possível gravar
// o arquivo <target>: <reason>" on any failure, including one raised by
// write (whose message becomes the reason).
void writeFileReplacing(const std::filesystem::path& target, const std::function<void(std::ostream&)>& write);

}  // namespace session
