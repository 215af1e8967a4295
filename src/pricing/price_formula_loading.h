// Loading one listed product into the formula workbook and evaluating it: the
// sheet is prepared (names defined the first time, cells cleared every time),
// the fifteen inputs are written, the table's formula (or the base price when
// the table has none) becomes the formula of `valor`, and the workbook is
// recalculated eleven times. The caller then reads `valor`.
//
//   pricing::evaluateListedProduct(workbook, row, session::userInterface());
//   double price = workbook.readNameAsNumber("valor");   // may throw ReadError
#pragma once

#include <memory>
#include <string>

namespace formula {
class Workbook;
}

namespace session {
class UserInterface;
}

namespace pricing {

struct ListedProduct;

// A formula workbook in the process-wide number format, with messages and
// error values in Portuguese.
std::unique_ptr<formula::Workbook> makeFormulaWorkbook();

// "Falha no preço do produto de código <codigo> da tabela <tabela> -> <message>"
std::string falhaPrecoProduto(const std::string& codigoProduto, const std::string& numeroTabela,
                              const std::string& message);

// Writes the row's inputs and formula into the prepared sheet. A stored
// formula the engine cannot parse is reported in an error box and `valor`
// stays empty; the base price's text that cannot be set as a formula throws.
void CarregaVariaveis(formula::Workbook& XLS, const ListedProduct& row, session::UserInterface& userInterface);

// DefineNomesPlanilha, CarregaVariaveis and the eleven recalculations.
void evaluateListedProduct(formula::Workbook& XLS, const ListedProduct& row, session::UserInterface& userInterface);

}  // namespace pricing
