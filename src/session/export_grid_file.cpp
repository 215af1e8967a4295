// Temporary file, flush, rename.
#include "session/export_grid_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <streambuf>
#include <string>

#include "session/export_grid_error.h"

namespace session {
namespace {

// An output stream buffer over a file descriptor that remembers why a write
// failed.
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int descriptor) : m_descriptor(descriptor) { setp(m_buffer, m_buffer + sizeof m_buffer); }

  int error() const { return m_error; }

 protected:
  int overflow(int character) override {
    if (!flushBuffer()) return traits_type::eof();
    if (character != traits_type::eof()) {
      *pptr() = static_cast<char>(character);
      pbump(1);
    }
    return traits_type::not_eof(character);
  }

  std::streamsize xsputn(const char* data, std::streamsize size) override {
    if (size <= epptr() - pptr()) {
      std::memcpy(pptr(), data, static_cast<std::size_t>(size));
      pbump(static_cast<int>(size));
      return size;
    }
    if (!flushBuffer() || !writeAll(data, static_cast<std::size_t>(size))) return 0;
    return size;
  }

  int sync() override { return flushBuffer() ? 0 : -1; }

 private:
  bool flushBuffer() {
    const bool written = writeAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(m_buffer, m_buffer + sizeof m_buffer);
    return written;
  }

  bool writeAll(const char* data, std::size_t size) {
    while (size > 0) {
      const ssize_t written = ::write(m_descriptor, data, size);
      if (written < 0) {
        if (errno == EINTR) continue;
        m_error = errno;
        return false;
      }
      data += written;
      size -= static_cast<std::size_t>(written);
    }
    return true;
  }

  int m_descriptor;
  int m_error = 0;
  char m_buffer[1 << 16];
};

// The process's umask. Read from /proc where it is shown, because setting it
// to read it back would briefly change it for every thread of the host.
mode_t currentUmask() {
  if (std::ifstream status("/proc/self/status"); status) {
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// The permissions a new file gets, narrowed to those of the regular file it
// replaces. The target itself is looked at, never what a link points to (the
// rename replaces the link), and set-id and sticky bits never pass over.
mode_t newFileMode(const std::filesystem::path& target) {
  const mode_t forNewFile = 0666 & ~currentUmask();
  struct stat existing {};
  if (::lstat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    return existing.st_mode & 0777 & forNewFile;
  }
  return forNewFile;
}

[[noreturn]] void fail(const std::filesystem::path& target, const std::string& reason) {
  throw ExportError("Não foi possível gravar o arquivo " + target.string() + ": " + reason);
}

}  // namespace

void writeFileReplacing(const std::filesystem::path& target, const std::function<void(std::ostream&)>& write) {
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int descriptor = ::mkstemp(temporary.data());
  if (descriptor < 0) fail(target, std::strerror(errno));

  bool open = true;
  try {
    DescriptorBuffer buffer(descriptor);
    std::ostream stream(&buffer);
    try {
      write(stream);
    } catch (const std::exception& error) {
      fail(target, buffer.error() != 0 ? std::strerror(buffer.error()) : error.what());
    }
    stream.flush();
    if (!stream) fail(target, std::strerror(buffer.error() != 0 ? buffer.error() : EIO));
    if (::fchmod(descriptor, newFileMode(target)) != 0 || ::fsync(descriptor) != 0) fail(target, std::strerror(errno));
    const int closed = ::close(descriptor);
    open = false;
    if (closed != 0) fail(target, std::strerror(errno));
    if (::rename(temporary.c_str(), target.c_str()) != 0) fail(target, std::strerror(errno));
  } catch (...) {
    if (open) ::close(descriptor);
    ::unlink(temporary.c_str());
    throw;
  }
}

}  // namespace session
