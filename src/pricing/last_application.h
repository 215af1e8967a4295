// The read-only band "Última Atualização" of the worksheet: for each row, the
// latest application of the reference table that wrote the row's item (its
// date, the basis value and basis type it recorded, the adjusted price it
// wrote) and "Var. Base %", how far today's basis of that same type has moved
// since. Read with one statement after the worksheet load, as a step of its
// own; the worksheet statement does not change.
//
//   pricing::defineLastApplicationFields(planilha);   // after defineWorksheetFields, table closed
//   ... load the worksheet ...
//   pricing::loadLastApplications(connection, planilha, vSequencialTabelaPreco);
//
// Database errors are the data-access layer's own and leave at once; the
// worksheet rows already loaded stay as they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace dataaccess {
class Connection;
class DataSet;
class MemTable;
}  // namespace dataaccess

namespace pricing {

namespace fields {
inline constexpr std::string_view DATA_ULTIMA_ATUALIZACAO = "DATA_ULTIMA_ATUALIZACAO";
inline constexpr std::string_view BASE_ULTIMA_ATUALIZACAO = "BASE_ULTIMA_ATUALIZACAO";
inline constexpr std::string_view TIPO_BASE_ULTIMA_ATUALIZACAO = "TIPO_BASE_ULTIMA_ATUALIZACAO";
inline constexpr std::string_view AJUSTADO_ULTIMA_ATUALIZACAO = "AJUSTADO_ULTIMA_ATUALIZACAO";
inline constexpr std::string_view VARIACAO_BASE = "VARIACAO_BASE";
}  // namespace fields

// One history row as the band reads it.
struct LastApplication {
  double id = 0;           // ID_HISTORICO_PRECIFICACAO
  double historyRow = 0;   // HIST_PRECIFICACAO_PROD
  double data = 0;         // the application's date and time (day number)
  std::optional<double> baseCalculo;
  std::string tipoBase;
  std::optional<double> precoAjustado;
};

// Whether candidate is a later application than current: the later date,
// then (two applications in the same second) the higher application id, then
// the later row of the same application.
bool laterApplication(const LastApplication& candidate, const LastApplication& current);

// The latest application per item (SEQUENCIAL_ITEM_PRECO).
using LastApplications = std::unordered_map<std::int64_t, LastApplication>;

// The worksheet field that holds today's basis of a recorded basis type (the
// texts of cbBaseCalculo, as the application records them); empty for a text
// that names none.
std::string_view basisFieldOfType(std::string_view tipoBase);

// (today / recorded - 1) x 100, rounded to four decimals as the margins are;
// none when the recorded basis is absent or not above 0 (no ratio exists).
std::optional<double> basisVariation(std::optional<double> recorded, double today);

// The latest application of sequencialTabelaPreco per item, in one statement.
LastApplications readLastApplications(dataaccess::Connection& connection, double sequencialTabelaPreco);

// The band's five fields, added to a closed table after the worksheet's own.
void defineLastApplicationFields(dataaccess::MemTable& worksheet);

// Writes the band's fields of every worksheet row from latest (rows of items
// without an application get them empty), posting each changed row. The
// table's controls are detached and its current record kept.
void fillLastApplications(dataaccess::DataSet& worksheet, const LastApplications& latest);

// readLastApplications then fillLastApplications.
void loadLastApplications(dataaccess::Connection& connection, dataaccess::DataSet& worksheet,
                          double sequencialTabelaPreco);

}  // namespace pricing
