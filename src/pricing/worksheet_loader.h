// Loading the pricing worksheet ("&Localiza" on the worksheet tab) without
// widgets: the checks made before anything changes, the worksheet statement
// on MainTable with its five parameters, and the copy of its rows by field
// name into MemPlanilha through the table's normal posting, so that the
// before-post rule of the margins sees every row.
//
//   switch (pricing::validateLoad(inputs, session::userInterface())) { ... focus the field named ... }
//   pricing::openWorksheetStatement(*MainTable, parameters);
//   pricing::copyWorksheetRows(*MainTable, memPlanilha);
//
// Database and conversion errors are the data-access layer's own and leave
// the functions at once.
#pragma once

#include <string>

namespace dataaccess {
class DataSet;
class MemTable;
class Query;
}  // namespace dataaccess

namespace session {
class UserInterface;
}

namespace pricing {

inline constexpr const char* kTextoAlmoxarifadoNaoInformado = "Almoxarifado não informado!";
inline constexpr const char* kTextoTabelaNaoInformada = "Tabela de Referência não informada!";
inline constexpr const char* kTextoMediaNaoInformada = "Média dos Últimos Meses não informada!";
inline constexpr const char* kTextoLimparAjustes =
    "Os Preços de alguns produtos já foram Ajustados! Deseja limpar estes valores e efetuar uma nova consulta?";

// What the checks read from the screen.
struct LoadInputs {
  std::string almoxarifadoText;  // edtAlmoxarifado
  std::string numeroTabelaText;  // edtNumeroTabela
  double media = 0;              // edtMedia
  bool alteracao = false;        // the worksheet holds the user's changes
};

// How the checks ended; on a refusal the screen focuses the field it names.
enum class LoadCheck {
  Proceed,
  AlmoxarifadoNaoInformado,  // focus edtAlmoxarifado
  TabelaNaoInformada,        // focus edtNumeroTabela
  MediaNaoInformada,         // focus edtMedia
  Declined,                  // the user kept the adjusted prices
};

// The checks of a load in their order, with their warnings and, when the
// worksheet holds changes, the question whether to discard them.
LoadCheck validateLoad(const LoadInputs& inputs, session::UserInterface& ui);

// The parameters of the worksheet statement.
struct WorksheetParameters {
  double codigoEmpresa = 0;          // the warehouse's company
  double codigoAlmoxarifado = 0;
  int base = 0;                      // item index of cbBaseCalculo
  double meses = 0;                  // months of sales
  double sequencialTabelaPreco = 0;  // the reference table
};

// The warehouse as the load passes it: the field's text as a number. Throws
// dataaccess::ConversionError when the text is not a plain number.
double warehouseParameter(const std::string& almoxarifadoText);

// Gives the query the worksheet statement (kept when it already has it),
// closes it, sets the parameters and opens it.
void openWorksheetStatement(dataaccess::Query& mainTable, const WorksheetParameters& parameters);

// Appends every row of source, from its first on, to worksheet (open), each
// field from the source column of the same name (letter case ignored); source
// columns without a field are dropped. Each row is posted, so the worksheet's
// before-post handler runs for it. A failing row is cancelled and its error
// passed on; rows before it stay.
void copyWorksheetRows(dataaccess::DataSet& source, dataaccess::DataSet& worksheet);

// The load after its checks: the worksheet emptied, the statement opened on
// mainTable and its rows copied. On any error the worksheet is left empty
// (half a worksheet would price from figures nobody can tell apart from a
// complete one) and the error goes on.
void loadWorksheet(dataaccess::Query& mainTable, dataaccess::MemTable& worksheet,
                   const WorksheetParameters& parameters);

}  // namespace pricing
