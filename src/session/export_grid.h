// The grid export behind the worksheet's "Exportar para Excel" button: the
// save dialog with its overwrite question, the extension check, the file
// written as an Excel 97-2003 workbook (.xls, the default) or an .xlsx
// workbook, and the closing message. Dialogs go
// through the user-interface services (session/user_interface.h).
#pragma once

#include <string>

#include "session/export_grid_error.h"
#include "session/export_grid_model.h"

namespace session {

// Asks for the file to export to: the save dialog "Exportar dados do grid"
// with the filter "Excel" (*.xls) and the default extension "xls" (a plain
// name becomes name.xls), then "Pasta de trabalho do Excel" (*.xlsx), starting in the user's documents folder; when the
// file exists, the question "Arquivo já existe. Deseja substituí-lo?". The
// chosen path, or an empty text when the user cancels or answers No.
std::string SelecionaArquivoExportacao();

// Exports the grid: asks for the file (nothing happens on cancel), refuses a
// name whose extension is neither .xls nor .xlsx in any letter case with ExportError
// "Extensão de arquivo não suportada!", writes every row of the grid's model
// (a sheet per model when the source gives several) with the busy cursor on, replacing the file only once the new one is
// complete, and shows "Exportação do grid concluída.". Write failures raise
// ExportError with the reason; the message is then not shown.
void ExportaGridExcel(const GridExportSource& grid);

}  // namespace session
