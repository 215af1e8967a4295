// The daily notification log: a folder "LogPDV" beside the running program's
// executable, one text file per name and day, lines ending in CR LF.
//
// A message containing "INICIO" opens a block and is written alone; one
// containing "FIM" (and not "INICIO") closes it and is followed by an empty
// line; any other message gets a leading "dd/mm/yyyy hh:mm:ss - " time stamp.
// The markers count only in upper case. Text is written as UTF-8, the code
// page of the Linux locales we support.
#pragma once

#include "base/date_time.h"

#include <filesystem>
#include <stdexcept>
#include <string>

namespace session {

// The folder of the running program's executable (the host's, not this
// library's). Throws std::runtime_error when the system cannot tell.
std::filesystem::path executableFolder();

// An input-output failure while creating, opening, writing or closing a file.
class InputOutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class NotificationLog {
 public:
  struct Options {
    std::filesystem::path folder;  // the log folder itself ("<executable folder>/LogPDV")
    char dateSeparator = '/';
    char timeSeparator = ':';
  };

  explicit NotificationLog(Options options);

  // Appends the line(s) for message, dated by base::localClock(), to "<name>yymmdd.txt", or to
  // "Notificacoes_yymmdd.txt" when name is empty. A folder that neither exists
  // nor can be created makes this a no-op; a failure on the file throws
  // InputOutputError, also when a link or anything but a regular file is in
  // the file's place (it is never followed). A name holding a path separator
  // throws std::invalid_argument.
  void save(const std::string& message, const std::string& name) const;

  // The file that save writes for this name at this moment; std::invalid_argument
  // for a name holding a path separator.
  std::filesystem::path fileFor(const std::string& name, const base::DateTimeParts& when) const;

 private:
  Options m_options;
};

}  // namespace session
