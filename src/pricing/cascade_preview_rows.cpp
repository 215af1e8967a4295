// The preview's tables, row by row.
#include "pricing/cascade_preview_rows.h"

#include "dataaccess/format_settings.h"

namespace pricing {

namespace {

// Both display formats have a positive section and a negative section, separated by ';'. Price
// cells show four decimals and percent cells show two.
constexpr const char* kPriceFormat = ",0.0000;-,0.0000";
constexpr const char* kPercentFormat = "0.00;-0.00";

// An absent value becomes std::monostate instead of 0, so the cell holds no number at all rather
// than a zero.
session::ExportValue optionalNumber(const std::optional<double>& value) {
  if (!value) return std::monostate{};
  return *value;
}

}  // namespace

// The code is exported as a number only when it is 1 to 15 digits with no leading zero. Examples:
// "12345" → 12345.0; "0" → 0.0; "0123" stays text, because a number would drop the zero; "12A" and
// "" stay text. A 16-digit code also stays text, because 15 digits is the most a double keeps
// exact.
session::ExportValue codeValue(const std::string& code) {
  // A leading zero or more digits than a double holds exactly would be lost.
  const bool digitsOnly = !code.empty() && code.size() <= 15 &&
                          code.find_first_not_of("0123456789") == std::string::npos &&
                          (code.size() == 1 || code.front() != '0');
  if (!digitsOnly) return code;
  // This cannot throw, because the text checked above is non-empty and purely digits.
  return std::stod(code);
}

// The switch has no default case, so None and any value not listed fall through to the empty
// string.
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

// This order is fixed. Both tableTitle and tableSummary join the flags in exactly this order.
std::vector<std::string> tableFlags(const DependentTablePreview& table) {
  std::vector<std::string> flags;
  if (table.cancelled) flags.emplace_back("cancelada");
  if (table.otherCompany) flags.emplace_back("outra empresa");
  if (table.notFollowingBase) flags.emplace_back("não acompanha a base");
  if (table.cycle) flags.emplace_back("em ciclo");
  return flags;
}

// The flags are joined with ", " inside parentheses. For example, a table numbered "22" that is of
// another company and in a cycle gives "Tabela 22 (outra empresa, em ciclo)". A table with no
// flags gives plain "Tabela 22".
std::string tableTitle(const DependentTablePreview& table) {
  std::string title = "Tabela " + table.numeroTabela;
  const std::vector<std::string> flags = tableFlags(table);
  if (flags.empty()) return title;
  title += " (";
  for (std::size_t index = 0; index < flags.size(); ++index) title += (index > 0 ? ", " : "") + flags[index];
  return title + ")";
}

// Only AllLevels adds the prefix. For example, level 2 gives "Nível 2: Tabela 805 (em ciclo)";
// every other scope falls back to the one-argument title.
std::string tableTitle(const DependentTablePreview& table, CascadeScope scope) {
  if (scope != CascadeScope::AllLevels) return tableTitle(table);
  return "Nível " + std::to_string(table.level) + ": " + tableTitle(table);
}

// A product counts as changed only when it is an Update whose new price differs from the old one.
// Inserts and deletions are taken from each table's own counters, not counted from its products.
// Cancelled, other-company and not-following-base tables are counted once each as flagged. Cycles
// are counted separately, so a table that is flagged and also in a cycle appears in both
// sentences.
std::string previewTotals(const CascadePreview& preview) {
  int changed = 0;
  int inserts = 0;
  int deletions = 0;
  int flagged = 0;
  int cycles = 0;
  for (const DependentTablePreview& table : preview.tables) {
    inserts += table.inserts;
    deletions += table.deletions;
    if (table.cancelled || table.otherCompany || table.notFollowingBase) ++flagged;
    if (table.cycle) ++cycles;
    for (const PreviewProduct& product : table.products) {
      // Prices are compared exactly, so any difference at all counts as a change.
      if (product.action == PreviewAction::Update && product.precoNovo != product.precoAnterior) ++changed;
    }
  }
  // Counts use the shared number format with no decimals.
  const auto count = [](int value) { return dataaccess::formatFixed(value, 0, true); };
  const std::size_t tables = preview.tables.size();
  // The singular is used only for exactly 1, so zero takes the plural. For example, one table with
  // two inserts gives "Em 1 tabela filha: 0 preços mudam, 2 itens incluídos, 0 itens excluídos."
  std::string text = "Em " + count(static_cast<int>(tables)) + (tables == 1 ? " tabela filha: " : " tabelas filhas: ") +
                     count(changed) + (changed == 1 ? " preço muda" : " preços mudam") + ", " + count(inserts) +
                     (inserts == 1 ? " item incluído" : " itens incluídos") + ", " + count(deletions) +
                     (deletions == 1 ? " item excluído" : " itens excluídos") + ".";
  if (flagged > 0) {
    text += " " + count(flagged) +
            (flagged == 1 ? " delas está cancelada, é de outra empresa ou não acompanha a base, e será reprecificada"
                          : " delas estão canceladas, são de outra empresa ou não acompanham a base, e serão "
                            "reprecificadas") +
            " assim mesmo.";
  }
  if (cycles > 0) {
    text += " " + count(cycles) +
            (cycles == 1 ? " delas leva de volta a si mesma pelas tabelas base e será atualizada uma única vez."
                         : " delas levam de volta a si mesmas pelas tabelas base e serão atualizadas uma única vez.");
  }
  return text;
}

// Unlike previewTotals, the flag line here also names "em ciclo", because it takes every entry of
// tableFlags. For example, a cancelled table opens with "Tabela cancelada: será reprecificada
// assim mesmo." and then the counts line. linesBySituation is read at indexes 0 to 2.
std::string tableSummary(const DependentTablePreview& table) {
  const auto count = [](int value) { return dataaccess::formatInteger(value); };
  std::string text;
  const std::vector<std::string> flags = tableFlags(table);
  for (std::size_t index = 0; index < flags.size(); ++index) {
    text += (index == 0 ? "Tabela " : ", ") + flags[index];
  }
  if (!flags.empty()) text += ": será reprecificada assim mesmo.\n";
  text += "Atualizações: " + count(table.updates) + "   Inclusões: " + count(table.inserts) +
                     "   Exclusões: " + count(table.deletions) + "   Linhas de ajuste (situação 0 / 1 / 2): " +
                     count(table.linesBySituation[0]) + " / " + count(table.linesBySituation[1]) + " / " +
                     count(table.linesBySituation[2]);
  if (table.failure) {
    text += "\nFalha";
    // The product is named only when the failure carries a code. Otherwise the line reads "Falha:
    // message (n produtos não processados)".
    if (!table.failure->codigoProduto.empty()) text += " no produto " + table.failure->codigoProduto;
    text += ": " + table.failure->message + " (" + count(table.skipped) + " produtos não processados)";
  }
  return text;
}

// The values are listed in the same order as the columns. Novo Preço stays empty when the product
// holds no item, and Situação stays empty when no situation is set. The relative change is scaled
// to percent: 0.05 shows as 5.00.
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
  // There is exactly one row per product, so the vector is reserved up front.
  model.rows.reserve(table.products.size());
  for (const PreviewProduct& product : table.products) {
    const std::optional<double> change = product.relativeChange();
    session::ExportRow& row = model.rows.emplace_back();
    row.values = {codeValue(product.codigoProduto),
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

// Each entry becomes a Data row. Its two middle members are left at 0 and empty, and only the four
// values follow.
session::GridExportModel belowBasisRows(const CascadePreview& preview) {
  session::GridExportModel model;
  model.sheetName = "Abaixo da Base";
  model.columns = {{"Código"}, {"Item"}, {"Ajustado", kPriceFormat}, {"Base de Cálculo", kPriceFormat}};
  for (const NewReferencePrice& price : preview.belowBasis) {
    model.rows.push_back({session::ExportRow::Kind::Data,
                          0,
                          {},
                          {codeValue(price.codigoProduto), price.sequencialItemPreco, price.ajustado,
                           price.baseCalculo}});
  }
  return model;
}

// The prices below their basis come first, each marked "Sim" under Abaixo da Base. Then come the
// minimum-margin prices, skipping any that priceBelowBasis also reports as below their basis, so
// such a price is not listed twice when belowBasis holds it.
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
  // Without a minimum margin, the value falls back to 0. The column's "Sim" also requires
  // minimumMargin to be set, so no row is marked then.
  const double minimum = preview.minimumMargin.value_or(0);
  const auto sim = [](bool flagged) { return flagged ? session::ExportValue{std::string("Sim")} : session::ExportValue{}; };
  const auto add = [&](const NewReferencePrice& price, bool belowBasis) {
    model.rows.push_back({session::ExportRow::Kind::Data,
                          0,
                          {},
                          {codeValue(price.codigoProduto), price.sequencialItemPreco, price.ajustado,
                           price.baseCalculo, price.margemAjustada, sim(belowBasis), sim(preview.minimumMargin && price.margemAjustada < minimum)}});
  };
  for (const NewReferencePrice& price : preview.belowBasis) add(price, true);
  for (const NewReferencePrice& price : preview.belowMinimumMargin) {
    if (!priceBelowBasis(price.ajustado, price.baseCalculo)) add(price, false);
  }
  return model;
}

// The counts are the raw sizes of the two lists, written with std::to_string, so no digit grouping
// is applied.
std::string belowBasisOrMinimumTitle(const CascadePreview& preview) {
  return "Abaixo da Base (" + std::to_string(preview.belowBasis.size()) + ") / da Margem Mínima (" +
         std::to_string(preview.belowMinimumMargin.size()) + ")";
}

// When no minimum margin is set, the text states 0 %.
std::string belowBasisOrMinimumSummary(const CascadePreview& preview) {
  return "Preços ajustados abaixo da base de cálculo ou zerados, e margens ajustadas abaixo da margem mínima de " +
         dataaccess::formatFloat(preview.minimumMargin.value_or(0)) + " % da empresa (um aviso: a aplicação continua "
         "permitida)";
}

}  // namespace pricing
