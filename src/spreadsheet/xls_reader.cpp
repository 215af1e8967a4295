// libfreexl's cells to ours, read in a child process: the library (1.0.6)
// writes outside its buffers on some crafted files, found by fuzzing, and a
// bad file must cost the user an error message, not the screen. The child
// sends the table back through a pipe; its death is the file's fault.
#include "spreadsheet/xls_reader.h"

#include <freexl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>

namespace spreadsheet {
namespace {

// Dimensions above these bounds are refused with the library's crafted-file code before any cell
// is asked for, so the cell loop in readInProcess makes at most 256 × 65536 calls.
constexpr unsigned kMaxColumns = 256;
constexpr unsigned kMaxRows = 65536;
// A file that keeps the child busy longer than this is taken for a bad one.
constexpr unsigned kChildSeconds = 60;

// Turns a freexl status into the user's message; any code without its own case, including
// FREEXL_CRAFTED_FILE used below for oversized dimensions, gets the generic invalid-workbook text
// with the numeric code appended in parentheses.
std::string reason(int code) {
  switch (code) {
    case FREEXL_FILE_NOT_FOUND: return "o arquivo não existe ou não pode ser lido";
    case FREEXL_INSUFFICIENT_MEMORY: return "memória insuficiente";
    case FREEXL_BIFF_OBFUSCATED: return "a pasta de trabalho está protegida por senha";
    default: return "o arquivo não é uma pasta de trabalho .xls válida (código " + std::to_string(code) + ")";
  }
}

// Owns one freexl handle for the scope of a read: the constructor throws SheetReadError when
// opening fails, the destructor closes the handle, and copying is deleted so the handle is closed
// exactly once.
class Workbook {
 public:
  explicit Workbook(const std::filesystem::path& path) {
    const int opened = freexl_open(path.c_str(), &m_handle);
    if (opened != FREEXL_OK) {
      freexl_close(m_handle);
      m_handle = nullptr;
      throw SheetReadError(reason(opened));
    }
  }
  ~Workbook() {
    if (m_handle != nullptr) freexl_close(m_handle);
  }
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;
  const void* handle() const { return m_handle; }

 private:
  const void* m_handle = nullptr;
};

// Turns every non-OK status into a SheetReadError, so each reading step stops at the first failure
// while the Workbook destructor still closes the file.
void check(int code) {
  if (code != FREEXL_OK) throw SheetReadError(reason(code));
}

// Runs only in the child. It opens the workbook, refuses protected ones and ones without sheets,
// selects sheet 0 and asks for every cell inside the reported dimensions. Trailing empty cells are
// never stored, and a row with no filled cell is dropped, so the line numbers in table.rows may
// skip values.
SheetTable readInProcess(const std::filesystem::path& path) {
  const Workbook workbook(path);
  unsigned info = 0;
  check(freexl_get_info(workbook.handle(), FREEXL_BIFF_PASSWORD, &info));
  if (info == FREEXL_BIFF_OBFUSCATED) throw SheetReadError(reason(FREEXL_BIFF_OBFUSCATED));
  check(freexl_get_info(workbook.handle(), FREEXL_BIFF_SHEET_COUNT, &info));
  if (info == 0) throw SheetReadError("a pasta de trabalho .xls não tem planilhas");
  check(freexl_select_active_worksheet(workbook.handle(), 0));
  unsigned rows = 0;
  unsigned short columns = 0;
  check(freexl_worksheet_dimensions(workbook.handle(), &rows, &columns));
  if (rows > kMaxRows || columns > kMaxColumns) throw SheetReadError(reason(FREEXL_CRAFTED_FILE));

  SheetTable table;
  for (unsigned row = 0; row < rows; ++row) {
    SheetRow read{static_cast<int>(row) + 1, {}};
    for (unsigned short column = 0; column < columns; ++column) {
      FreeXL_CellValue value{};
      check(freexl_get_cell_value(workbook.handle(), row, column, &value));
      CellValue cell;
      switch (value.type) {
        // Integers are widened to double because CellValue has no integer alternative; dates and
        // times arrive as freexl's text and are kept as that text.
        case FREEXL_CELL_INT: cell = static_cast<double>(value.value.int_value); break;
        case FREEXL_CELL_DOUBLE: cell = value.value.double_value; break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
          if (value.value.text_value != nullptr) cell = std::string(value.value.text_value);
          break;
        // Any other cell type leaves cell empty, and the cell is then skipped.
        default: break;
      }
      if (std::holds_alternative<std::monostate>(cell)) continue;
      // Pads with empty cells up to this column before appending: filled cells at columns 0 and 3
      // give the row [a, empty, empty, b].
      read.cells.resize(column, std::monostate{});
      read.cells.push_back(std::move(cell));
    }
    if (!read.cells.empty()) table.rows.push_back(std::move(read));
  }
  return table;
}

// The child's answer: 'T' and the rows, or 'E' and the message.
void putNumber(std::string& out, std::uint64_t value) { out.append(reinterpret_cast<const char*>(&value), sizeof value); }

// Serialises the table for the pipe: the row count, then for each row its line and cell count,
// then for each cell a tag byte ('n' and the double's raw bytes, 's' and a length followed by the
// bytes, '-' for empty). Values are written in native width and byte order, which decoded reads
// back in the parent, a fork of the same program.
std::string encoded(const SheetTable& table) {
  std::string out = "T";
  putNumber(out, table.rows.size());
  for (const SheetRow& row : table.rows) {
    putNumber(out, static_cast<std::uint64_t>(row.line));
    putNumber(out, row.cells.size());
    for (const CellValue& cell : row.cells) {
      if (const auto* number = std::get_if<double>(&cell)) {
        out.push_back('n');
        out.append(reinterpret_cast<const char*>(number), sizeof *number);
      } else if (const auto* text = std::get_if<std::string>(&cell)) {
        out.push_back('s');
        putNumber(out, text->size());
        out += *text;
      } else {
        out.push_back('-');
      }
    }
  }
  return out;
}

// Reads the child's bytes from front to back. take throws SheetReadError instead of reading past
// the end, so a short or truncated answer becomes a read failure.
class Decoder {
 public:
  explicit Decoder(std::string_view bytes) : m_bytes(bytes) {}
  std::string_view take(std::size_t size) {
    // Compared as size against the remaining bytes rather than as position + size, so a huge
    // length read from the stream cannot overflow the sum; m_position never exceeds the view's
    // size.
    if (size > m_bytes.size() - m_position) throw SheetReadError("o arquivo .xls não pôde ser lido");
    const std::string_view part = m_bytes.substr(m_position, size);
    m_position += size;
    return part;
  }
  std::uint64_t number() {
    std::uint64_t value = 0;
    std::memcpy(&value, take(sizeof value).data(), sizeof value);
    return value;
  }

 private:
  std::string_view m_bytes;
  std::size_t m_position = 0;
};

// Inverse of encoded, given the bytes after the leading 'T': counts, lines and lengths come back
// through number(), and any tag other than 'n' or 's' is read as an empty cell.
SheetTable decoded(std::string_view bytes) {
  Decoder input(bytes);
  SheetTable table;
  const std::uint64_t rows = input.number();
  for (std::uint64_t row = 0; row < rows; ++row) {
    SheetRow read{static_cast<int>(input.number()), {}};
    const std::uint64_t cells = input.number();
    for (std::uint64_t cell = 0; cell < cells; ++cell) {
      const char kind = input.take(1)[0];
      if (kind == 'n') {
        double value = 0;
        std::memcpy(&value, input.take(sizeof value).data(), sizeof value);
        read.cells.emplace_back(value);
      } else if (kind == 's') {
        read.cells.emplace_back(std::string(input.take(input.number())));
      } else {
        read.cells.emplace_back(std::monostate{});
      }
    }
    table.rows.push_back(std::move(read));
  }
  return table;
}

// Keeps writing until every byte is out and retries a call interrupted by a signal; on any other
// error, or on a zero write, it stops without a report, so the parent receives a shorter answer.
void writeAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// The child's whole run. The alarm's SIGALRM ends it by default once kChildSeconds pass, an
// exception's message goes back after an 'E', and _exit keeps this forked copy from running the
// parent's atexit handlers or flushing its stdio buffers a second time.
[[noreturn]] void runChild(const std::filesystem::path& path, int descriptor) {
  ::alarm(kChildSeconds);
  std::string answer;
  try {
    answer = encoded(readInProcess(path));
  } catch (const std::exception& error) {
    answer = std::string("E") + error.what();
  }
  writeAll(descriptor, answer);
  ::close(descriptor);
  ::_exit(0);
}

}  // namespace

// Forks a child to read the file, collects its answer from the pipe until end of file, then reaps
// it. The parent closes its write end first, so end of file arrives once the child closes its own
// end or dies. A child that did not exit normally with status 0, or that sent nothing, is reported
// as a damaged file.
SheetTable readXls(const std::filesystem::path& path) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) throw SheetReadError(std::string("não foi possível ler o arquivo .xls: ") + std::strerror(errno));
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    throw SheetReadError(std::string("não foi possível ler o arquivo .xls: ") + std::strerror(errno));
  }
  if (child == 0) {
    ::close(pipeEnds[0]);
    // runChild never returns, so the child never reaches the parent's code below.
    runChild(path, pipeEnds[1]);
  }
  ::close(pipeEnds[1]);
  std::string answer;
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(pipeEnds[0], chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    answer.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(pipeEnds[0]);
  int status = 0;
  // Reaping after the read, and retrying on EINTR, gets the child's status and keeps it from
  // lingering as a zombie.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.empty()) {
    throw SheetReadError("o arquivo não é uma pasta de trabalho .xls válida (está danificado)");
  }
  // An 'E' answer carries the child's exception text, such as the protected-workbook message,
  // through to the user unchanged.
  if (answer.front() == 'E') throw SheetReadError(answer.substr(1));
  return decoded(std::string_view(answer).substr(1));
}

}  // namespace spreadsheet
