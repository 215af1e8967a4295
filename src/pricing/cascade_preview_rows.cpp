// The preview's tables, row by row.
#include "pricing/cascade_preview_rows.h"

#include "dataaccess/format_settings.h"

namespace pricing {

namespace {

constexpr const char* kPriceFormat = ",0.0000;-,0.0000";
constexpr const char* kPercentFormat = "0.00;-0.00";

session::ExportValue optionalNumber(const std::optional<double>& value) {
  if (!value) return std::monostate{};
  return *value;
}

}  // namespace

std::string actionText(PreviewAction action) {
  switch (action) {
    case PreviewAction::Update:
      return "Atualização";
    case PreviewAction::Insert:
      return "Inclusão";
    case PreviewAction::Delete:
      return "Exclusão";
    case PreviewAction::None:
      break;
  }
  return {};
}

std::string tableSummary(const DependentTablePreview& table) {
  const auto count = [](int value) { return dataaccess::formatInteger(value); };
  std::string text = "Atualizações: " + count(table.updates) + "   Inclusões: " + count(table.inserts) +
                     "   Exclusões: " + count(table.deletions) + "   Linhas de ajuste (situação 0 / 1 / 2): " +
                     count(table.linesBySituation[0]) + " / " + count(table.linesBySituation[1]) + " / " +
                     count(table.linesBySituation[2]);
  if (table.failure) {
    text += "\nFalha";
    if (!table.failure->codigoProduto.empty()) text += " no produto " + table.failure->codigoProduto;
    text += ": " + table.failure->message + " (" + count(table.skipped) + " produtos não processados)";
  }
  return text;
}

session::GridExportModel tableRows(const DependentTablePreview& table) {
  session::GridExportModel model;
  model.sheetName = "Tabela " + table.numeroTabela;
  model.columns = {{"Código"},
                   {"Ação"},
                   {"Preço Anterior", kPriceFormat},
                   {"Preço Base", kPriceFormat},
                   {"Calculado", kPriceFormat},
                   {"Novo Preço", kPriceFormat},
                   {"Variação %", kPercentFormat},
                   {"Situação"},
                   {"Abaixo da Base"}};
  model.rows.reserve(table.products.size());
  for (const PreviewProduct& product : table.products) {
    const std::optional<double> change = product.relativeChange();
    session::ExportRow& row = model.rows.emplace_back();
    row.values = {product.codigoProduto,
                  actionText(product.action),
                  product.precoAnterior,
                  product.precoBase,
                  optionalNumber(product.precoCalculado),
                  product.holdsItem() ? session::ExportValue{product.precoNovo} : session::ExportValue{},
                  change ? session::ExportValue{*change * 100} : session::ExportValue{},
                  product.situacao ? session::ExportValue{static_cast<double>(*product.situacao)}
                                   : session::ExportValue{},
                  product.referenceBelowBasis ? session::ExportValue{std::string("Sim")} : session::ExportValue{}};
  }
  return model;
}

session::GridExportModel belowBasisRows(const CascadePreview& preview) {
  session::GridExportModel model;
  model.sheetName = "Abaixo da Base";
  model.columns = {{"Código"}, {"Item"}, {"Ajustado", kPriceFormat}, {"Base de Cálculo", kPriceFormat}};
  for (const NewReferencePrice& price : preview.belowBasis) {
    model.rows.push_back({session::ExportRow::Kind::Data,
                          0,
                          {},
                          {price.codigoProduto, price.sequencialItemPreco, price.ajustado, price.baseCalculo}});
  }
  return model;
}

session::GridExportModel belowBasisOrMinimumRows(const CascadePreview& preview) {
  session::GridExportModel model;
  model.sheetName = "Abaixo da Base e da Mínima";
  model.columns = {{"Código"},
                   {"Item"},
                   {"Ajustado", kPriceFormat},
                   {"Base de Cálculo", kPriceFormat},
                   {"Marg.Aj.", kPriceFormat},
                   {"Abaixo da Base"},
                   {"Abaixo da Margem Mínima"}};
  const double minimum = preview.minimumMargin.value_or(0);
  const auto sim = [](bool flagged) { return flagged ? session::ExportValue{std::string("Sim")} : session::ExportValue{}; };
  const auto add = [&](const NewReferencePrice& price, bool belowBasis) {
    model.rows.push_back({session::ExportRow::Kind::Data,
                          0,
                          {},
                          {price.codigoProduto, price.sequencialItemPreco, price.ajustado, price.baseCalculo,
                           price.margemAjustada, sim(belowBasis), sim(preview.minimumMargin && price.margemAjustada < minimum)}});
  };
  for (const NewReferencePrice& price : preview.belowBasis) add(price, true);
  for (const NewReferencePrice& price : preview.belowMinimumMargin) {
    if (!priceBelowBasis(price.ajustado, price.baseCalculo)) add(price, false);
  }
  return model;
}

std::string belowBasisOrMinimumTitle(const CascadePreview& preview) {
  return "Abaixo da Base (" + std::to_string(preview.belowBasis.size()) + ") / da Margem Mínima (" +
         std::to_string(preview.belowMinimumMargin.size()) + ")";
}

std::string belowBasisOrMinimumSummary(const CascadePreview& preview) {
  return "Preços ajustados abaixo da base de cálculo ou zerados, e margens ajustadas abaixo da margem mínima de " +
         dataaccess::formatFloat(preview.minimumMargin.value_or(0)) + " % da empresa (um aviso: a aplicação continua "
         "permitida)";
}

}  // namespace pricing
