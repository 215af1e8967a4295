// The sheet readers behind "Importar Ajustados" and `--prices` fed files from
// outside. The first byte chooses: a whole .xlsx package, a CSV, a .xls
// workbook (through a file, as libfreexl reads), or the rest as the sheet XML
// of an otherwise sound package (so the XML reader is reached without the
// zip's checksums in the way). Every table read also goes through the price
// sheet's rules. SheetReadError and PriceSheetError are the expected
// refusals; anything else escaping is a finding.
//
// The .xls reader runs libfreexl in a child process because the library
// writes outside its buffers on some files: the child's death is the
// refusal under test, so the child must not report it as this harness's
// crash (no death callback, default signal handlers, no sanitizer report).
#include <fcntl.h>
#include <pthread.h>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>
#include <zip.h>

#include <csignal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "pricing/adjusted_price_sheet.h"
#include "spreadsheet/csv_reader.h"
#include "spreadsheet/xls_reader.h"
#include "spreadsheet/xlsx_reader.h"

namespace {

void quietChild() {
  __sanitizer_set_death_callback(nullptr);
  for (const int signal : {SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE, SIGALRM, SIGUSR1, SIGUSR2}) {
    std::signal(signal, SIG_DFL);
  }
  const int null = ::open("/dev/null", O_WRONLY);
  if (null >= 0) ::dup2(null, STDERR_FILENO);
}

const int kQuietChildren = pthread_atfork(nullptr, nullptr, quietChild);

// One scratch file per process for the readers that need a path, removed at
// exit.
const std::string& scratchPath(const char* suffix) {
  static std::string xls;
  static std::string zip;
  std::string& path = suffix[1] == 'x' ? xls : zip;
  if (path.empty()) {
    char pattern[] = "/tmp/fuzz-sheet-XXXXXX";
    const int descriptor = ::mkstemp(pattern);
    if (descriptor < 0) std::abort();
    ::close(descriptor);
    path = std::string(pattern) + suffix;
    ::rename(pattern, path.c_str());
    std::atexit([] {
      if (!xls.empty()) ::unlink(xls.c_str());
      if (!zip.empty()) ::unlink(zip.c_str());
    });
  }
  return path;
}

std::string contentOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

std::string packageWithSheet(std::string_view sheet) {
  static const std::string workbook =
      R"(<workbook xmlns:r="r"><sheets><sheet name="P" sheetId="1" r:id="rId1"/></sheets></workbook>)";
  static const std::string relations =
      R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)";
  static const std::string strings = R"(<sst><si><t>Código</t></si><si><t>Ajustado</t></si></sst>)";
  const std::string& path = scratchPath(".zip");
  zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  if (zip == nullptr) std::abort();
  const std::pair<const char*, std::string_view> parts[] = {{"xl/workbook.xml", workbook},
                                                            {"xl/_rels/workbook.xml.rels", relations},
                                                            {"xl/sharedStrings.xml", strings},
                                                            {"xl/worksheets/sheet1.xml", sheet}};
  for (const auto& [name, content] : parts) {
    zip_fileinfo info{};
    zipOpenNewFileInZip(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1);
    zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size()));
    zipCloseFileInZip(zip);
  }
  zipClose(zip, nullptr);
  return contentOf(path);
}

spreadsheet::SheetTable read(std::uint8_t mode, std::string_view rest) {
  switch (mode % 4) {
    case 0: return spreadsheet::readXlsx(rest);
    case 1: return spreadsheet::readCsv(rest);
    case 2: {
      const std::string& path = scratchPath(".xls");
      std::ofstream(path, std::ios::binary | std::ios::trunc).write(rest.data(), static_cast<std::streamsize>(rest.size()));
      return spreadsheet::readXls(path);
    }
    default: return spreadsheet::readXlsx(packageWithSheet(rest));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    const spreadsheet::SheetTable table = read(data[0], rest);
    for (const auto& row : table.rows) {
      if (row.line <= 0) std::abort();
    }
    pricing::readPriceSheet(table);
  } catch (const spreadsheet::SheetReadError&) {
  } catch (const pricing::PriceSheetError&) {
  }
  return 0;
}
