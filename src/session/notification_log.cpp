// Writing the daily notification log.
#include "session/notification_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "base/clock.h"

namespace session {
namespace {

// Only the last two digits are kept, so the year 2024 gives "24" and the file name carries yymmdd;
// a day or month below 10 gets a leading zero.
std::string twoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

// With the default separators this gives "dd/mm/yyyy hh:mm:ss", day first, as the header's time
// stamp describes.
std::string timeStamp(const base::DateTimeParts& when, char dateSeparator, char timeSeparator) {
  char text[40];
  std::snprintf(text, sizeof text, "%02d%c%02d%c%04d %02d%c%02d%c%02d", when.day, dateSeparator, when.month,
                dateSeparator, when.year, when.hour, timeSeparator, when.minute, timeSeparator, when.second);
  return text;
}

}  // namespace

// The Linux kernel points the /proc/self/exe link at the running executable, so the result is the
// host program's folder and not that of this library.
std::filesystem::path executableFolder() {
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) throw std::runtime_error("Pasta do executável desconhecida: " + error.message());
  return executable.parent_path();
}

NotificationLog::NotificationLog(Options options) : m_options(std::move(options)) {}

// The set has length 3 so that the NUL byte is part of it; a name without '/', '\\' or NUL keeps
// the file directly inside the log folder.
std::filesystem::path NotificationLog::fileFor(const std::string& name, const base::DateTimeParts& when) const {
  if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) {
    throw std::invalid_argument("Nome de arquivo de notificações inválido: " + name);
  }
  const std::string day = twoDigits(when.year) + twoDigits(when.month) + twoDigits(when.day);
  return m_options.folder / ((name.empty() ? std::string("Notificacoes_") : name) + day + ".txt");
}

void NotificationLog::save(const std::string& message, const std::string& name) const {
  // The clock is read once, so the line's time stamp and the day in the file name come from the
  // same moment.
  const base::DateTimeParts now = base::decodeDateTime(base::localClock()->now());
  std::error_code folderError;
  // Both calls put their errors into folderError, which is then ignored; only the directory test
  // decides, and a folder that cannot exist ends the call silently.
  std::filesystem::create_directories(m_options.folder, folderError);
  if (!std::filesystem::is_directory(m_options.folder, folderError)) return;

  std::string lines;
  // "INICIO" is tested first, so a message holding both markers is treated as opening a block.
  if (message.find("INICIO") != std::string::npos) {
    lines = message + "\r\n";
  } else if (message.find("FIM") != std::string::npos) {
    lines = message + "\r\n\r\n";
  } else {
    lines = timeStamp(now, m_options.dateSeparator, m_options.timeSeparator) + " - " + message + "\r\n";
  }

  const std::filesystem::path path = fileFor(name, now);
  // A link or anything but a regular file planted in the folder is refused,
  // not followed; O_NONBLOCK keeps a planted FIFO from blocking the open.
  const int descriptor =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (descriptor < 0) {
    throw InputOutputError("Não foi possível abrir o arquivo " + path.string() + ": " + std::strerror(errno));
  }
  // fstat on the open descriptor checks the very file that was opened, not whatever may sit at the
  // path afterwards.
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    throw InputOutputError("Não foi possível abrir o arquivo " + path.string() + ": não é um arquivo comum");
  }
  const char* data = lines.data();
  std::size_t left = lines.size();
  // write may store fewer bytes than asked; the loop moves past what was written, retries a call
  // interrupted by a signal, and fails on an error or on zero bytes written.
  while (left > 0) {
    const ssize_t written = ::write(descriptor, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      const int error = errno;
      ::close(descriptor);
      throw InputOutputError("Não foi possível gravar no arquivo " + path.string() + ": " + std::strerror(error));
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  // A close failure is reported too, since it can be the first sign that appended data did not
  // reach the file.
  if (::close(descriptor) != 0) {
    throw InputOutputError("Não foi possível fechar o arquivo " + path.string() + ": " + std::strerror(errno));
  }
}

}  // namespace session
