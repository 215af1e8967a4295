// What the dependent-table pass writes for one listed product, decided
// without the database: from the list row, the evaluated price V, the
// company's switches and flags, the reference table's price type and, for an
// update, the item's current flags. The writer then runs the steps in order,
// each committed on its own; a Failure step stops the product there, after
// the steps before it were written.
//
//   PriceWriteInputs inputs{row, valor, switches, parametros, tipoPrecoReferencia};
//   if (needsCurrentFields(inputs)) inputs.campos = ...read Q_Campos...;
//   for (const PriceWriteStep& step : decidePriceWrites(inputs, idAjustePreco)) ...
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "pricing/listed_product.h"

namespace pricing {

// INSERE_PRODUTO_BASE and EXCLUI_PRODUTO_BASE of the company: on only when 1.
struct CompanySwitches {
  bool insereProdutoBase = false;
  bool excluiProdutoBase = false;
};

// Q_Parametros of the company; a missing row or a null column reads as 0.
struct CompanyParameters {
  double permiteDesconto = 0;
  double vendaLiberada = 0;
  double permiteAlterarPrecoVenda = 0;
  double sobConsulta = 0;
  double formaApuracaoVolumeVendido = 0;
};

// Q_Campos: the current flags of D's item; null reads as 0.
struct CurrentItemFields {
  double permiteDesconto = 0;
  double vendaLiberada = 0;
  double permiteAlterarPreco = 0;
  double sobConsulta = 0;
  double formaApuracao = 0;
  double fatorApuracao = 0;
};

// The result of reading `valor`: the price, or the read's error message.
using EvaluatedPrice = std::variant<double, std::string>;

struct PriceWriteInputs {
  ListedProduct row;
  EvaluatedPrice valor;
  CompanySwitches switches;
  CompanyParameters parametros;
  // TIPO_PRECO of Q_TabelaPreco's current row; empty when it has none.
  std::string tipoPrecoReferencia;
  std::optional<CurrentItemFields> campos;
};

// Q_InsertItemAjuste.
struct AdjustmentLine {
  double idAjustePreco = 0;
  double sequencialProduto = 0;
  double precoAnterior = 0;
  double precoBase = 0;
  double precoCalculado = 0;  // rounded to 4 places by the statement
  double situacao = 0;
};

// Q_InsertPreco (the key comes from SQ_ITEM_PRECO in the statement).
struct PriceInsert {
  double sequencialProduto = 0;
  double sequencialTabelaPreco = 0;
  double preco = 0;  // written as evaluated
  std::optional<double> sequencialCondicaoPagamento;
  double permiteDesconto = 0;
  double calculoAutomatico = 0;
  double comissao = 0;
  double desconto = 0;
  double alterado = 0;
  double vendaLiberada = 0;
  double permiteAlterarPreco = 0;
  double alterado2 = 0;
  double precoCusto = 0;
  std::optional<double> vencimentoCusto;
  double percentualMargem = 0;
  double sobConsulta = 0;
  double formaApuracao = 0;
  double fatorApuracao = 0;
};

// Q_UpdatePreco.
struct PriceUpdate {
  double sequencialItemPreco = 0;
  double preco = 0;  // rounded to 4 places by the statement
  double permiteDesconto = 0;
  double vendaLiberada = 0;
  double permiteAlterarPreco = 0;
  double sobConsulta = 0;
  double formaApuracao = 0;
  double fatorApuracao = 0;
  int formaApuracaoVolumeVendido = 0;
};

// Q_ExcluiItemPreco.
struct ItemDeletion {
  double sequencialItemPreco = 0;
  double sequencialProduto = 0;
  double sequencialTabelaPreco = 0;
};

// The read of `valor` failed: the product stops here with this message.
struct Failure {
  std::string message;
};

using PriceWriteStep = std::variant<AdjustmentLine, PriceInsert, PriceUpdate, ItemDeletion, Failure>;

// Whether the decision updates D's item, so that Q_Campos must be read first.
bool needsCurrentFields(const PriceWriteInputs& inputs);

// The steps for one product, in the order they are written. idAjustePreco:
// the table's adjustment record (0: no adjustment line). An update needs
// inputs.campos (std::logic_error otherwise).
std::vector<PriceWriteStep> decidePriceWrites(const PriceWriteInputs& inputs, double idAjustePreco);

}  // namespace pricing
