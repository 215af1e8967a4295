// Builds a zip package from named parts, for .xlsx files shaped by hand.
#pragma once

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace spreadsheet_test {

using Parts = std::vector<std::pair<std::string, std::string>>;

// Writes each part as a deflated entry, in the order given, into a zip at scratch. It then reads
// the file back and deletes it, returning the bytes. The scratch path only needs to be writable,
// and an existing file there is replaced.
inline std::string zipOf(const std::filesystem::path& scratch, const Parts& parts) {
  zipFile zip = zipOpen(scratch.c_str(), APPEND_STATUS_CREATE);
  if (zip == nullptr) throw std::runtime_error("cannot create " + scratch.string());
  for (const auto& [name, content] : parts) {
    zip_fileinfo info{};
    zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION);
    // The size is cast to unsigned, the type the minizip call takes.
    zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size()));
    zipCloseFileInZip(zip);
  }
  // Closing writes the central directory, so the file can only be read back after this call.
  zipClose(zip, nullptr);
  std::ifstream file(scratch, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  std::filesystem::remove(scratch);
  return bytes.str();
}

// One sheet, "Precos", whose r:id rId1 matches kRelations. Those point, relative to xl/, at
// worksheets/precos.xml, the part withSheet supplies.
inline const char* const kWorkbook =
    R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<sheets><sheet name="Precos" sheetId="1" r:id="rId1"/></sheets></workbook>)";
inline const char* const kRelations =
    R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="worksheet" Target="worksheets/precos.xml"/></Relationships>)";

// Wraps row markup in <worksheet><sheetData>. The rows are inserted verbatim, so the malformed
// cases can pass broken XML through unchanged.
inline std::string sheetXml(const std::string& rows) {
  return R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
         "<sheetData>" +
         rows + "</sheetData></worksheet>";
}

}  // namespace spreadsheet_test
