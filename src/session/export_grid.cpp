// File choice and the export steps.
#include "session/export_grid.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "session/export_grid_file.h"
#include "session/export_grid_workbook.h"
#include "session/user_interface.h"

namespace session {
namespace {

// The extension is the file name's part from its last "."; a dot in a folder
// name does not count. Nothing for an extension the export does not write.
std::optional<SpreadsheetFormat> formatOfName(const std::string& name) {
  // filename() drops the folders, so "/tmp/a.b/report" has no extension and yields nothing.
  const std::string fileName = std::filesystem::path(name).filename().string();
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  // The extension keeps its dot and is upper-cased in ASCII, so ".xLsX" is taken as .XLSX.
  std::string extension = fileName.substr(dot);
  for (char& character : extension) {
    if (character >= 'a' && character <= 'z') character = static_cast<char>(character - 'a' + 'A');
  }
  if (extension == ".XLS") return SpreadsheetFormat::Xls;
  if (extension == ".XLSX") return SpreadsheetFormat::Xlsx;
  return std::nullopt;
}

}  // namespace

std::string SelecionaArquivoExportacao() {
  const SaveFileRequest request{"Exportar dados do grid", "Excel", "*.xls", "xls",
                                {{"Pasta de trabalho do Excel", "*.xlsx", "xlsx"}}};
  const std::optional<std::string> chosen = userInterface().chooseSaveFile(request);
  // An empty path is how ExportaGridExcel learns of a cancel.
  if (!chosen || chosen->empty()) return {};
  // With the error code, a path whose existence cannot be checked reads as new: no question, no
  // exception.
  std::error_code ignored;
  if (std::filesystem::exists(*chosen, ignored) &&
      !userInterface().askYesNo("Arquivo já existe. Deseja substituí-lo?", MessageIcon::Confirmation)) {
    return {};
  }
  return *chosen;
}

void ExportaGridExcel(const GridExportSource& grid) {
  const std::string name = SelecionaArquivoExportacao();
  if (name.empty()) return;
  const std::optional<SpreadsheetFormat> format = formatOfName(name);
  // The extension is checked only after the dialog and the overwrite question, before anything is
  // written.
  if (!format) throw ExportError("Extensão de arquivo não suportada!");
  {
    BusyCursor busy;
    const std::vector<GridExportModel> sheets = grid.exportSheets();
    // Every sheet is checked before writeFileReplacing starts, so a failing check leaves the
    // existing file untouched.
    for (const GridExportModel& model : sheets) checkGridExportModel(model, *format);
    writeFileReplacing(name, [&](std::ostream& output) { writeGridWorkbook(sheets, output, *format); });
  }
  // Reached only when no exception left the block, after the busy cursor has gone.
  userInterface().showMessage("Exportação do grid concluída.", MessageIcon::Information);
}

}  // namespace session
