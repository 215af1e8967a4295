// "Importar Ajustados" on the worksheet tab: the file dialog, the sheet read
// and matched with the busy cursor on, the rows set, and the report. A file
// that cannot be read changes nothing and says why.
#include <filesystem>
#include <optional>
#include <string>

#include "dataaccess/mem_table.h"
#include "pricing/adjusted_price_import.h"
#include "pricing/pricing_screen.h"
#include "pricing/pricing_screen_guard.h"
#include "spreadsheet/sheet_file.h"

namespace pricing {
namespace {

// One title shared by the file dialog and every message below.
constexpr const char* kTitle = "Importar Ajustados";

// The function-local static is built on the first call and reused afterwards; the first filter
// lists all three extensions together.
const session::OpenFileRequest& importRequest() {
  static const session::OpenFileRequest request{
      kTitle,
      {{"Planilhas", "*.xlsx *.xls *.csv", "xlsx"},
       {"Pasta de trabalho do Excel", "*.xlsx", "xlsx"},
       {"Excel 97-2003", "*.xls", "xls"},
       {"Texto separado por vírgulas", "*.csv", "csv"}}};
  return request;
}

// True when any line found no row or the sheet had values refused as not a number, not above zero
// or duplicated. It turns the final report from Information into Warning.
bool anythingRefused(const PriceImport& import) {
  const PriceSheet& sheet = import.sheet;
  return !import.unmatchedLines.empty() || !sheet.notANumber.empty() || !sheet.notAboveZero.empty() ||
         !sheet.duplicates.empty();
}

}  // namespace

void TF_PrecificacaoProdutos::btnImportarAjustadosClick() {
  session::UserInterface& ui = session::userInterface();
  runGuarded([&] {
    // Checked before the dialog opens, so an empty worksheet never asks for a file.
    if (m_planilha->isEmpty()) {
      ui.showMessage("Carregue a planilha antes de importar os ajustados.", session::MessageIcon::Warning, kTitle);
      return;
    }
    const std::optional<std::string> path = ui.chooseOpenFile(importRequest());
    // A cancelled dialog or an empty path ends the handler without a message.
    if (!path || path->empty()) return;
    // Names only the file, not its folder, followed by the error's own text.
    auto refuse = [&](const std::exception& error) {
      ui.showMessage("Não foi possível importar " + std::filesystem::path(*path).filename().string() + ": " +
                         error.what(),
                     session::MessageIcon::Error, kTitle);
    };
    std::optional<PriceImport> import;
    // The busy cursor is a local of the try block. Unwinding destroys it before a catch handler
    // runs, so no message below shows under it.
    try {
      session::BusyCursor busy(ui);
      import = matchPriceSheet(*m_planilha, readPriceSheet(spreadsheet::readSheetFile(*path)));
      applyPriceImport(*m_planilha, m_margins, *import);
    } catch (const spreadsheet::SheetReadError& error) {
      refuse(error);
      return;
    } catch (const PriceSheetError& error) {
      refuse(error);
      return;
    }
    // Shown after the try block, so the busy cursor is already gone.
    ui.showMessage(priceImportReport(*import),
                   anythingRefused(*import) ? session::MessageIcon::Warning : session::MessageIcon::Information,
                   kTitle);
  });
}

}  // namespace pricing
