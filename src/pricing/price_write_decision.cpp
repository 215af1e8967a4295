// The price-write rules of one listed product.
#include "pricing/price_write_decision.h"

#include <stdexcept>

namespace pricing {

namespace {

// Flags arrive as doubles and only exactly 1.0 counts as on, so values such as 2 or -1 read as
// off.
bool isOn(double value) { return value == 1.0; }

// Rule 1 of the adjustment line: D's product has no priced base item, so
// nothing is computed for it.
bool withoutBasePrice(const ListedProduct& row) { return isOn(row.naoTemBase) && row.precoBase == 0.0; }

// Both conditions are needed: the row marked new and the company's INSERE_PRODUTO_BASE switch on.
// Either one alone gives no insert.
bool insertsNewProduct(const PriceWriteInputs& inputs) {
  return isOn(inputs.row.novoProduto) && inputs.switches.insereProdutoBase;
}

// Any nonzero novoProduto, not only 1, rules out the update. The base price must also be nonzero
// and naoTemBase must not be on.
bool updatesItem(const ListedProduct& row) {
  return !isOn(row.naoTemBase) && row.precoBase != 0.0 && row.novoProduto == 0.0;
}

// The base item's discount goes to a new item only for consignment and unit
// tables of the reference table's own price type.
double discountForNewItem(const PriceWriteInputs& inputs) {
  // For example, type "CO" with reference type "CO" copies the row's discount. "CO" against a
  // reference of "UN", or any other type, gives 0.
  const std::string& type = inputs.row.tipoPreco;
  if ((type == "CO" || type == "UN") && type == inputs.tipoPrecoReferencia) return inputs.row.desconto;
  return 0.0;
}

PriceInsert newItem(const PriceWriteInputs& inputs, double price) {
  const ListedProduct& row = inputs.row;
  PriceInsert insert;
  insert.sequencialProduto = row.sequencialProduto;
  insert.sequencialTabelaPreco = row.sequencialTabelaPreco;
  insert.preco = price;
  insert.sequencialCondicaoPagamento = row.sequencialCondicaoPagamento;
  insert.permiteDesconto = row.permiteDesconto;
  insert.calculoAutomatico = row.calculoAutomatico;
  insert.comissao = row.comissao;
  insert.desconto = discountForNewItem(inputs);
  insert.alterado = row.alterado;
  insert.vendaLiberada = row.vendaLiberada;
  insert.permiteAlterarPreco = row.permiteAlterarPreco;
  insert.alterado2 = row.alterado2;
  insert.precoCusto = row.precoCusto;
  insert.vencimentoCusto = row.vencimentoCusto;
  insert.percentualMargem = row.percentualMargem;
  insert.sobConsulta = row.sobConsulta;
  insert.formaApuracao = row.formaApuracao;
  insert.fatorApuracao = row.fatorApuracao;
  return insert;
}

PriceUpdate itemUpdate(const PriceWriteInputs& inputs, double price) {
  // The update copies unchanged flags from campos, so it cannot be built without them. Callers are
  // expected to fill campos whenever needsCurrentFields is true.
  if (!inputs.campos) throw std::logic_error("the item's current fields were not read before its update");
  const ListedProduct& row = inputs.row;
  const CurrentItemFields& current = *inputs.campos;
  const CompanyParameters& company = inputs.parametros;
  PriceUpdate update;
  update.sequencialItemPreco = row.sequencialItemPreco;
  update.preco = price;
  // Each flag takes the listed row's value only where the matching company parameter is on.
  // Otherwise the item's current value is written back unchanged.
  update.permiteDesconto = isOn(company.permiteDesconto) ? row.permiteDesconto : current.permiteDesconto;
  update.vendaLiberada = isOn(company.vendaLiberada) ? row.vendaLiberada : current.vendaLiberada;
  update.permiteAlterarPreco =
      isOn(company.permiteAlterarPrecoVenda) ? row.permiteAlterarPreco : current.permiteAlterarPreco;
  update.sobConsulta = isOn(company.sobConsulta) ? row.sobConsulta : current.sobConsulta;
  // Form and factor move together. They are taken from the row only when the company parameter is
  // on and the listed form is 0, 1 or 2; a form of 3 keeps both current values.
  const bool listedApuracao = isOn(company.formaApuracaoVolumeVendido) &&
                              (row.formaApuracao == 0.0 || row.formaApuracao == 1.0 || row.formaApuracao == 2.0);
  update.formaApuracao = listedApuracao ? row.formaApuracao : current.formaApuracao;
  update.fatorApuracao = listedApuracao ? row.fatorApuracao : current.fatorApuracao;
  // The company parameter is stored as an int, so any fraction is dropped.
  update.formaApuracaoVolumeVendido = static_cast<int>(company.formaApuracaoVolumeVendido);
  return update;
}

}  // namespace

bool needsCurrentFields(const PriceWriteInputs& inputs) {
  // This does not look at idAjustePreco. It can therefore ask for campos even when
  // decidePriceWrites, given a zero idAjustePreco, writes no update.
  const double* price = std::get_if<double>(&inputs.valor);
  return price != nullptr && *price != 0.0 && !insertsNewProduct(inputs) && updatesItem(inputs.row);
}

std::vector<PriceWriteStep> decidePriceWrites(const PriceWriteInputs& inputs, double idAjustePreco) {
  const ListedProduct& row = inputs.row;
  const double* price = std::get_if<double>(&inputs.valor);
  std::vector<PriceWriteStep> steps;
  // Appends a Failure with the read's message and returns the steps gathered so far, so they are
  // still written first. It is reached only when valor holds a string, so std::get cannot throw.
  const auto failed = [&] {
    steps.emplace_back(Failure{std::get<std::string>(inputs.valor)});
    return steps;
  };

  // With idAjustePreco 0, no adjustment line, insert or update is produced; only the deletion
  // below can happen.
  if (idAjustePreco != 0.0) {
    AdjustmentLine line{idAjustePreco, row.sequencialProduto, row.preco, row.precoBase, 0.0, 0.0};
    // Situação 1 leaves precoCalculado at 0 and needs no price. The line is therefore emitted even
    // when the read failed, and the Failure comes right after it.
    if (withoutBasePrice(row)) {
      line.situacao = 1;
    } else {
      if (price == nullptr) return failed();
      line.precoCalculado = *price;
      // Situação 2 is set only when the row is new, the price is nonzero and inserts are switched
      // on; precoAnterior is then written as 0. Any other case keeps situação 0 and the row's
      // price.
      if (isOn(row.novoProduto) && *price != 0.0 && inputs.switches.insereProdutoBase) {
        line.situacao = 2;
        line.precoAnterior = 0;
      }
    }
    steps.emplace_back(line);

    if (price == nullptr) return failed();
    // A price of exactly 0 writes neither an insert nor an update.
    if (*price != 0.0) {
      if (insertsNewProduct(inputs)) {
        steps.emplace_back(newItem(inputs, *price));
      } else if (updatesItem(row)) {
        steps.emplace_back(itemUpdate(inputs, *price));
      }
    }
  }

  // The deletion depends only on the switch and naoTemBase, and it is always the last step. An
  // earlier Failure returns before reaching it.
  if (inputs.switches.excluiProdutoBase && isOn(row.naoTemBase)) {
    steps.emplace_back(ItemDeletion{row.sequencialItemPreco, row.sequencialProduto, row.sequencialTabelaPreco});
  }
  return steps;
}

}  // namespace pricing
