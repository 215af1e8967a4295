// The band "Última Atualização": the statement read once per load, the
// latest application per item, and the variation of today's basis.
#include "pricing/last_application.h"

#include <cmath>
#include <string>
#include <tuple>

#include "dataaccess/data_set.h"
#include "dataaccess/mem_table.h"
#include "dataaccess/query.h"
#include "pricing/margin_arithmetic.h"
#include "pricing/margin_rules.h"
#include "pricing/statements/last_application_statement.h"
#include "pricing/worksheet_fields.h"

namespace pricing {

namespace {

// Keeps null apart from zero, so an absent basis or price stays empty instead of becoming 0.
std::optional<double> optionalFloat(const dataaccess::Field& field) {
  if (field.isNull()) return std::nullopt;
  return field.asFloat();
}

// Items are keyed by rounding the double to the nearest integer, so 41.9999999 and 42.0 both find
// key 42.
std::int64_t itemKey(double sequencialItemPreco) { return std::llround(sequencialItemPreco); }

void setOptional(dataaccess::Field& field, std::optional<double> value) {
  if (value) {
    field.setAsFloat(*value);
  } else {
    field.clear();
  }
}

}  // namespace

// Compares through std::tie, lexicographically: date first, then application id, then history row.
// An exact tie is not later, so the row already kept stays.
bool laterApplication(const LastApplication& candidate, const LastApplication& current) {
  return std::tie(candidate.data, candidate.id, candidate.historyRow) >
         std::tie(current.data, current.id, current.historyRow);
}

// Scans baseCalculoTexts in order; the position of the first exact match selects the worksheet
// field through baseCalculoField.
std::string_view basisFieldOfType(std::string_view tipoBase) {
  for (int index = 0; index < static_cast<int>(std::size(baseCalculoTexts)); ++index) {
    if (baseCalculoTexts[index] == tipoBase) return baseCalculoField(index);
  }
  return {};
}

// Example: recorded 8.00 and today 8.50 give (1.0625 - 1) x 100 = 6.25. The ratio is taken in long
// double before rounding. A null, zero, negative or NaN recorded basis gives none, since !(x > 0)
// holds for each.
std::optional<double> basisVariation(std::optional<double> recorded, double today) {
  if (!recorded || !(*recorded > 0)) return std::nullopt;
  const long double ratio = static_cast<long double>(today) / static_cast<long double>(*recorded);
  return static_cast<double>(roundToFourDecimals((ratio - 1) * 100));
}

// Runs the statement once with the table's sequence, then keeps one LastApplication per item key.
LastApplications readLastApplications(dataaccess::Connection& connection, double sequencialTabelaPreco) {
  dataaccess::Query query(connection);
  for (std::string_view line : kUltimaAtualizacaoLines) query.sql().add(std::string(line));
  query.paramByName("sequencial_tabela_preco").setAsFloat(sequencialTabelaPreco);
  query.open();
  const dataaccess::Field& item = query.fieldByName("SEQUENCIAL_ITEM_PRECO");
  const dataaccess::Field& id = query.fieldByName("ID_HISTORICO_PRECIFICACAO");
  const dataaccess::Field& historyRow = query.fieldByName("HIST_PRECIFICACAO_PROD");
  const dataaccess::Field& data = query.fieldByName("DATA");
  const dataaccess::Field& base = query.fieldByName("BASE_CALCULO");
  const dataaccess::Field& tipoBase = query.fieldByName("TIPO_BASE");
  const dataaccess::Field& ajustado = query.fieldByName("PRECO_AJUSTADO");
  LastApplications latest;
  latest.reserve(static_cast<std::size_t>(query.recordCount()));
  for (query.first(); !query.eof(); query.next()) {
    LastApplication row{id.asFloat(), historyRow.asFloat(), data.asDateTime(), {}, {}, {}};
    // try_emplace inserts the row for an item not yet seen. For a seen item, the new row replaces
    // the kept one only if laterApplication finds it later.
    auto [position, inserted] = latest.try_emplace(itemKey(item.asFloat()), row);
    // A long history holds several rows per item: only the winner's values are read.
    if (!inserted && !laterApplication(row, position->second)) continue;
    LastApplication& kept = position->second;
    kept = row;
    kept.baseCalculo = optionalFloat(base);
    kept.tipoBase = tipoBase.asString();
    kept.precoAjustado = optionalFloat(ajustado);
  }
  return latest;
}

// Adds the band's five fields; the basis-type text holds at most 30 characters.
void defineLastApplicationFields(dataaccess::MemTable& worksheet) {
  worksheet.addDateTimeField(std::string(fields::DATA_ULTIMA_ATUALIZACAO));
  worksheet.addFloatField(std::string(fields::BASE_ULTIMA_ATUALIZACAO));
  worksheet.addTextField(std::string(fields::TIPO_BASE_ULTIMA_ATUALIZACAO), 30);
  worksheet.addFloatField(std::string(fields::AJUSTADO_ULTIMA_ATUALIZACAO));
  worksheet.addFloatField(std::string(fields::VARIACAO_BASE));
}

// Walks every worksheet record and leaves an inactive or empty table untouched. A row whose item
// key is null is treated as having no application.
void fillLastApplications(dataaccess::DataSet& worksheet, const LastApplications& latest) {
  if (!worksheet.active() || worksheet.isEmpty()) return;
  const dataaccess::DetachedControls detached(worksheet);
  dataaccess::Field& key = worksheet.fieldByName(fields::SEQUENCIAL_ITEM_PRECO);
  dataaccess::Field& data = worksheet.fieldByName(fields::DATA_ULTIMA_ATUALIZACAO);
  dataaccess::Field& base = worksheet.fieldByName(fields::BASE_ULTIMA_ATUALIZACAO);
  dataaccess::Field& tipoBase = worksheet.fieldByName(fields::TIPO_BASE_ULTIMA_ATUALIZACAO);
  dataaccess::Field& ajustado = worksheet.fieldByName(fields::AJUSTADO_ULTIMA_ATUALIZACAO);
  dataaccess::Field& variacao = worksheet.fieldByName(fields::VARIACAO_BASE);
  for (worksheet.first(); !worksheet.eof(); worksheet.next()) {
    const auto found = key.isNull() ? latest.end() : latest.find(itemKey(key.asFloat()));
    if (found == latest.end()) {
      // A fresh load leaves these empty: a row is posted only to clear old values.
      if (data.isNull() && base.isNull() && tipoBase.isNull() && ajustado.isNull() && variacao.isNull()) continue;
      worksheet.edit();
      data.clear();
      base.clear();
      tipoBase.clear();
      ajustado.clear();
      variacao.clear();
      worksheet.post();
      continue;
    }
    const LastApplication& application = found->second;
    // A basis type that names no worksheet field leaves the variation empty, while date, basis,
    // type and price are still written.
    const std::string_view todayField = basisFieldOfType(application.tipoBase);
    std::optional<double> variation;
    if (!todayField.empty()) {
      variation = basisVariation(application.baseCalculo, worksheet.fieldByName(todayField).asFloat());
    }
    worksheet.edit();
    data.setAsDateTime(application.data);
    setOptional(base, application.baseCalculo);
    // An empty type text is stored as null rather than as an empty string.
    if (application.tipoBase.empty()) {
      tipoBase.clear();
    } else {
      tipoBase.setAsString(application.tipoBase);
    }
    setOptional(ajustado, application.precoAjustado);
    setOptional(variacao, variation);
    worksheet.post();
  }
}

// The whole result is read into memory before fillLastApplications edits any worksheet row.
void loadLastApplications(dataaccess::Connection& connection, dataaccess::DataSet& worksheet,
                          double sequencialTabelaPreco) {
  fillLastApplications(worksheet, readLastApplications(connection, sequencialTabelaPreco));
}

}  // namespace pricing
