// The worksheet statement through the Oracle dialect beside a query written
// by hand for SQLite that gives the same rows, on development databases of
// 2,000, 20,000 and 100,000 products. Each iteration runs both and reads
// every column of every row; the counters give each one's processor time,
// the ratio (goal: within 2) and the time per row (goal: flat from 2,000 to
// 100,000 products). Before timing, the two results are compared row by row.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "oracompat/connection.h"
#include "pricing/statements/worksheet_statement.h"
#include "suitedb/suite_database.h"

namespace {

constexpr double kCompany = 1;
constexpr double kWarehouse = 1;
constexpr std::int64_t kBase = 1;
constexpr double kMonths = 3;

// Binds: ?1 company, ?2 warehouse, ?3 table key, ?4 basis, ?5 months,
// ?6 today (day number), ?7 now, ?8 database user. The stored routines'
// meanings (routine_queries.h) written out as subqueries over their tables.
constexpr const char* kHandWritten = R"sql(
WITH produto AS (
  SELECT tp.codigo_empresa, f.codigo_familia, f.nome AS descricao_familia, l.codigo_linha,
         l.descricao AS descricao_linha, p.codigo_produto, p.descricao AS descricao_produto, p.codigo_unidade_medida,
         p.sequencial_produto, p.codigo_material, ip.preco AS valor_referencia, g.nome AS grupo_produto,
         ip.sequencial_item_preco, pa.forma_estoque_comercial,
         CASE m.situacao WHEN 'B' THEN 'Bloqueado' ELSE 'Desbloqueado' END AS situacao, p.codigo_grupo,
         CASE p.codigo_unidade_medida WHEN 'KG' THEN s.peso_transito ELSE s.quantidade_transito END AS transito
    FROM zepra_ven__tabela_preco tp
    JOIN zepra_ven__item_preco ip ON ip.sequencial_tabela_preco = tp.sequencial_tabela_preco
    JOIN zepra_ven__produto p ON p.sequencial_produto = ip.sequencial_produto
    JOIN zepra_mat__material m ON m.codigo_material = p.codigo_material
    JOIN zepra_mat__familia f ON f.codigo_familia = m.codigo_familia
    JOIN zepra_mat__grupo g ON g.codigo_familia = m.codigo_familia AND g.codigo_grupo = p.codigo_grupo
    JOIN zepra_ven__linha l ON l.sequencial_linha = p.sequencial_linha
    JOIN zepra_ven__parametros pa ON pa.codigo_empresa = ?1
    JOIN zepra_mat__saldo_estoque s ON s.codigo_almoxarifado = ?2 AND s.codigo_material = p.codigo_material
    JOIN zepra_mat__almoxarifado a ON a.codigo_almoxarifado = s.codigo_almoxarifado
   WHERE tp.sequencial_tabela_preco = ?3 AND tp.codigo_empresa = ?1 AND m.tipo_material = 'P'
     AND coalesce(p.principal, 1) = 1
     AND a.codigo_empresa IN (SELECT codigo_empresa FROM zepra__usuario_empresa WHERE usuario = ?8)
     AND EXISTS (SELECT 1 FROM zepra_mat__grupo_usuario gu WHERE gu.usuario = ?8 AND gu.codigo_familia = f.codigo_familia
                   AND gu.codigo_grupo = p.codigo_grupo AND gu.manutencao = 1)),
venda AS (
  SELECT sequencial_produto, sum(quantidade_peso) AS peso, sum(quantidade_unitaria) AS unidades,
         sum(valor_produto_item) AS valor,
         sum(CASE WHEN data_faturamento BETWEEN ?6 - 8 AND ?6 - 1 THEN quantidade_peso ELSE 0 END) AS peso_1,
         sum(CASE WHEN data_faturamento BETWEEN ?6 - 8 AND ?6 - 1 THEN quantidade_unitaria ELSE 0 END) AS unidades_1,
         sum(CASE WHEN data_faturamento BETWEEN ?6 - 15 AND ?6 - 9 THEN quantidade_peso ELSE 0 END) AS peso_2,
         sum(CASE WHEN data_faturamento BETWEEN ?6 - 15 AND ?6 - 9 THEN quantidade_unitaria ELSE 0 END) AS unidades_2,
         sum(CASE WHEN data_faturamento BETWEEN ?6 - 22 AND ?6 - 16 THEN quantidade_peso ELSE 0 END) AS peso_3,
         sum(CASE WHEN data_faturamento BETWEEN ?6 - 22 AND ?6 - 16 THEN quantidade_unitaria ELSE 0 END) AS unidades_3
    FROM zepra_ven__v_relacao_faturamento
   WHERE codigo_empresa = ?1 AND data_faturamento BETWEEN ?6 - ?5 * 30 AND ?6 - 1
     AND operacao_categoria IN ('V', 'R') AND situacao_nota NOT IN ('C', 'R')
   GROUP BY sequencial_produto),
figura AS MATERIALIZED (
  SELECT p.*,
         coalesce((SELECT CASE WHEN sum(e.quantidade) > 0
                               THEN round(sum(e.quantidade * e.valor_unitario) / sum(e.quantidade), 4) ELSE 0 END
                     FROM zepra_mat__entrada_material e
                    WHERE e.codigo_material = p.codigo_material AND e.data_entrada < ?6 + 1
                      AND e.codigo_empresa = ?1 AND e.cancelado = 0), 0) AS custo_medio_ponderado,
         coalesce((SELECT e.valor_unitario FROM zepra_mat__entrada_material e
                    WHERE e.codigo_material = p.codigo_material AND e.data_entrada <= ?7 AND e.cancelado = 0
                    ORDER BY e.data_entrada DESC, e.sequencial_entrada DESC LIMIT 1), 0) AS ultima_entrada,
         coalesce((SELECT sum(max(i.quantidade - i.quantidade_atendida, 0))
                     FROM zepra_mat__item_solicitacao_compra i
                     JOIN zepra_mat__solicitacao_compra r ON r.numero_solicitacao = i.numero_solicitacao
                    WHERE i.codigo_material = p.codigo_material AND r.codigo_almoxarifado = ?2
                      AND r.codigo_empresa = ?1 AND r.data_solicitacao < ?6 + 1 AND r.situacao = 'A'), 0)
           AS quantidade_solicitacao,
         coalesce((SELECT sum(max(i.quantidade - i.quantidade_recebida, 0))
                     FROM zepra_mat__item_compra i
                     JOIN zepra_mat__ordem_compra o
                       ON o.ano_ordem_compra = i.ano_ordem_compra AND o.numero_ordem_compra = i.numero_ordem_compra
                    WHERE i.codigo_material = p.codigo_material AND o.codigo_empresa = ?1 AND o.situacao = 'A'
                      AND i.cancelado = 0), 0) AS quantidade_pendente,
         coalesce((SELECT i.valor_unitario FROM zepra_mat__item_compra i WHERE i.codigo_material = p.codigo_material
                    ORDER BY i.ano_ordem_compra DESC, i.numero_ordem_compra DESC LIMIT 1), 0) AS ultima_compra,
         coalesce(CASE WHEN p.forma_estoque_comercial = 'S' THEN s.peso
                       WHEN p.forma_estoque_comercial IN ('F', 'C') THEN
                         (SELECT sum(le.peso) FROM zepra_pcp__lote_entrada le
                           WHERE le.sequencial_produto = p.sequencial_produto AND le.cancelado = 0
                             AND le.codigo_almoxarifado = ?2 AND le.expedido = 0)
                       ELSE 0 END, 0) AS estoque,
         coalesce(CASE WHEN p.forma_estoque_comercial = 'S' THEN s.quantidade
                       WHEN p.forma_estoque_comercial IN ('F', 'C') THEN
                         (SELECT count(1) FROM zepra_pcp__lote_entrada le
                           WHERE le.sequencial_produto = p.sequencial_produto AND le.cancelado = 0
                             AND le.codigo_almoxarifado = ?2 AND le.expedido = 0)
                       ELSE 0 END, 0) AS volume,
         CASE WHEN p.codigo_unidade_medida = 'KG' THEN v.peso ELSE v.unidades END AS vendido,
         v.valor AS valor_vendido,
         CASE WHEN p.codigo_unidade_medida = 'KG' THEN v.peso_1 ELSE v.unidades_1 END AS vendido_1,
         CASE WHEN p.codigo_unidade_medida = 'KG' THEN v.peso_2 ELSE v.unidades_2 END AS vendido_2,
         CASE WHEN p.codigo_unidade_medida = 'KG' THEN v.peso_3 ELSE v.unidades_3 END AS vendido_3
    FROM produto p
    LEFT JOIN venda v ON v.sequencial_produto = p.sequencial_produto
    LEFT JOIN (SELECT s.codigo_material, s.peso, s.quantidade FROM zepra_mat__saldo_estoque s
                 JOIN zepra_mat__almoxarifado a ON a.codigo_almoxarifado = s.codigo_almoxarifado
                WHERE s.codigo_almoxarifado = ?2 AND a.codigo_empresa = ?1) s
      ON s.codigo_material = p.codigo_material),
base AS (
  SELECT f.*, CASE ?4 WHEN 0 THEN valor_referencia WHEN 1 THEN ultima_entrada WHEN 2 THEN custo_medio_ponderado
                      WHEN 3 THEN ultima_compra END AS base
    FROM figura f),
margem AS (
  SELECT b.*, round(CASE WHEN base = 0 THEN 0 ELSE ((valor_referencia * 1.0 / base) - 1) * 100 END, 4) AS margem_atual
    FROM base b)
SELECT 0, codigo_empresa, codigo_familia, descricao_familia || ' ( ' || codigo_familia || ' )', codigo_linha,
       descricao_linha, codigo_produto, descricao_produto, codigo_unidade_medida, sequencial_produto,
       codigo_material, transito, custo_medio_ponderado, ultima_entrada, quantidade_solicitacao,
       quantidade_pendente, ultima_compra, quantidade_pendente, coalesce(vendido, 0), coalesce(vendido, 0) * 1.0 / ?5,
       coalesce(valor_vendido, 0) * 1.0 / ?5, coalesce(vendido_1, 0), coalesce(vendido_2, 0), coalesce(vendido_3, 0),
       valor_referencia, situacao, margem_atual, base, margem_atual, base + base * margem_atual / 100,
       base + base * margem_atual / 100,
       round(CASE WHEN base > 0 THEN (((base + base * margem_atual / 100) / base) - 1) * 100 ELSE 0 END, 4),
       codigo_grupo, grupo_produto || ' ( ' || codigo_grupo || ' )', sequencial_item_preco, valor_referencia,
       forma_estoque_comercial, base, valor_referencia, estoque, volume, transito + estoque
  FROM margem
 ORDER BY codigo_familia, codigo_linha, codigo_produto
)sql";

using Row = std::vector<oracompat::Value>;

// Clock type over the calling thread's processor time, shaped like a std::chrono clock so that
// time points subtract to nanosecond durations in the timing loop. Time spent by other threads, or
// waiting while the machine is busy, is not counted.
struct ThreadCpuClock {
  using duration = std::chrono::nanoseconds;
  using time_point = std::chrono::time_point<ThreadCpuClock, duration>;
  // Joins the two timespec parts into one nanosecond count. For example, tv_sec 2 and tv_nsec
  // 500000000 give 2,500,000,000 ns of this thread's processor time so far.
  static time_point now() {
    timespec spent{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
    return time_point(std::chrono::seconds(spent.tv_sec) + std::chrono::nanoseconds(spent.tv_nsec));
  }
};

// Reduces a result value to a double for comparison: integers are widened and reals kept. Text and
// null become NaN. The caller treats two NaNs as equal, and a NaN against a number as a
// difference.
double number(const oracompat::Value& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return static_cast<double>(*integer);
  if (const auto* real = std::get_if<double>(&value)) return *real;
  return std::nan("");
}

// Holds one development database per product count, with both statements prepared once and bound
// to identical parameters. worksheet() and handWritten() re-run those prepared statements, so each
// timed call measures execution and row copying, not preparation.
class StatementDatabase {
 public:
  explicit StatementDatabase(int products) {
    // The folder name carries the process id and product count, so different sizes and concurrent
    // runs never share a file. remove_all first clears anything left in that folder.
    m_folder = std::filesystem::temp_directory_path() /
               ("worksheet_statement_bench_" + std::to_string(::getpid()) + "_" + std::to_string(products));
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    const std::string path = (m_folder / "suite.db").string();
    suitedb::CreateOptions options;
    options.products = products;
    suitedb::createDevelopmentDatabase(path, options);
    m_connection = oracompat::Connection::open(path);
    suitedb::prepareConnection(*m_connection, suitedb::defaultUser, suitedb::defaultPassword);
    // The dialect's current time is read once and frozen in a ManualClock. sysdate then stays
    // fixed for every later run and equals the now bound to the hand-written query; otherwise the
    // two could disagree on dates near the boundary.
    m_now = m_connection->prepare("select sysdate from dual");
    m_now->execute();
    const double now = number(m_now->column(0));
    m_connection->setClock(std::make_shared<base::ManualClock>(now));

    // Picks the company's price table with the most items: rows are grouped by table and ordered
    // by count descending, and execute leaves the first row current. The benchmark therefore reads
    // the largest table the generated data holds.
    auto largest = m_connection->prepare(
        "select i.sequencial_tabela_preco from zepra_ven.item_preco i, zepra_ven.tabela_preco t"
        " where t.sequencial_tabela_preco = i.sequencial_tabela_preco and t.codigo_empresa = :empresa"
        " group by i.sequencial_tabela_preco order by count(*) desc");
    largest->bind("EMPRESA", kCompany);
    largest->execute();
    m_table = number(largest->column(0));

    // Rebuilds the statement text from its stored lines, restoring a newline after each one.
    std::string text;
    for (const std::string_view line : pricing::kWorksheetStatementLines) {
      text += line;
      text += '\n';
    }
    m_worksheet = m_connection->prepare(text);
    // The same values are bound to the hand-written query's ?1 to ?5. kBase alone is bound as an
    // integer, both here and at ?4.
    m_worksheet->bind("CODIGO_EMPRESA", kCompany);
    m_worksheet->bind("CODIGO_ALMOXARIFADO", kWarehouse);
    m_worksheet->bind("BASE", kBase);
    m_worksheet->bind("MESES", kMonths);
    m_worksheet->bind("SEQUENCIAL_TABELA_PRECO", m_table);

    // Prepared directly on the connection's SQLite handle, bypassing the dialect, so the
    // comparison isolates the dialect's cost. A prepare failure throws with SQLite's own message.
    if (sqlite3_prepare_v2(m_connection->handle(), kHandWritten, -1, &m_handWritten, nullptr) != SQLITE_OK) {
      throw std::runtime_error(std::string("hand-written query: ") + sqlite3_errmsg(m_connection->handle()));
    }
    // kBase = 1 makes the CASE in base choose ultima_entrada. kMonths = 3 sets the sales window
    // from ?6 - 90 to ?6 - 1, and it is also the divisor of the two monthly averages.
    sqlite3_bind_double(m_handWritten, 1, kCompany);
    sqlite3_bind_double(m_handWritten, 2, kWarehouse);
    sqlite3_bind_double(m_handWritten, 3, m_table);
    sqlite3_bind_int64(m_handWritten, 4, kBase);
    sqlite3_bind_double(m_handWritten, 5, kMonths);
    // ?6 is the day number, the fractional clock value truncated. For example, now = 45000.75
    // gives 45000, so sales dated 44910 to 44999 are counted. ?7 keeps the fraction for
    // ultima_entrada's data_entrada <= now.
    sqlite3_bind_double(m_handWritten, 6, std::floor(now));
    sqlite3_bind_double(m_handWritten, 7, now);
    // SQLITE_TRANSIENT makes SQLite take its own copy of the user name, so the binding does not
    // depend on the lifetime of the connection state's string.
    sqlite3_bind_text(m_handWritten, 8, m_connection->state().user.c_str(), -1, SQLITE_TRANSIENT);
  }
  // Statements are released before the connection they were prepared on. The folder is removed
  // last, once nothing holds the database file open.
  ~StatementDatabase() {
    sqlite3_finalize(m_handWritten);
    m_worksheet.reset();
    m_now.reset();
    m_connection.reset();
    std::filesystem::remove_all(m_folder);
  }
  // Copying is deleted because the object owns a raw sqlite3_stmt, which the destructor finalizes.
  StatementDatabase(const StatementDatabase&) = delete;
  StatementDatabase& operator=(const StatementDatabase&) = delete;

  // Each call executes the prepared statement afresh and copies every column of every row. The
  // comparison and the timing therefore see complete results, not just a row count.
  std::vector<Row> worksheet() {
    std::vector<Row> rows;
    for (m_worksheet->execute(); m_worksheet->hasRow(); m_worksheet->next()) {
      Row row;
      for (int column = 0; column < m_worksheet->columnCount(); ++column) row.push_back(m_worksheet->column(column));
      rows.push_back(std::move(row));
    }
    return rows;
  }

  // Resets before stepping, so a run that stopped early still starts from the first row. Any step
  // result other than SQLITE_ROW ends the loop.
  std::vector<Row> handWritten() {
    std::vector<Row> rows;
    sqlite3_reset(m_handWritten);
    while (sqlite3_step(m_handWritten) == SQLITE_ROW) {
      Row row;
      for (int column = 0; column < sqlite3_column_count(m_handWritten); ++column) {
        // Maps SQLite's storage class onto the Value alternatives the dialect returns. Integer and
        // real stay distinct; BLOB and NULL both become Null.
        switch (sqlite3_column_type(m_handWritten, column)) {
          case SQLITE_INTEGER:
            row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(m_handWritten, column)));
            break;
          case SQLITE_FLOAT:
            row.emplace_back(sqlite3_column_double(m_handWritten, column));
            break;
          case SQLITE_TEXT:
            row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(m_handWritten, column))));
            break;
          default:
            row.emplace_back(oracompat::Null{});
        }
      }
      rows.push_back(std::move(row));
    }
    // Resets again after the last row, leaving the statement ready for the next call.
    sqlite3_reset(m_handWritten);
    return rows;
  }

 private:
  std::filesystem::path m_folder;
  std::unique_ptr<oracompat::Connection> m_connection;
  std::unique_ptr<oracompat::Statement> m_now;
  std::unique_ptr<oracompat::Statement> m_worksheet;
  sqlite3_stmt* m_handWritten = nullptr;
  // Kept as a double because it is bound as a double to both statements.
  double m_table = 0;
};

// Caches one StatementDatabase per product count for the whole program. Database creation and
// statement preparation run only on the first request for a size, outside every timed loop.
StatementDatabase& database(int products) {
  static std::map<int, std::unique_ptr<StatementDatabase>> databases;
  auto& entry = databases[products];
  if (!entry) entry = std::make_unique<StatementDatabase>(products);
  return *entry;
}

// Empty when the two agree; else the first difference. Numbers within a
// relative 1e-9 (sums are added in another order); the 4-decimal roundings
// may differ by one unit in the last place where a value lies half-way.
std::string difference(const std::vector<Row>& ours, const std::vector<Row>& theirs) {
  // A row-count mismatch is reported before any value is examined.
  if (ours.size() != theirs.size()) {
    return std::to_string(ours.size()) + " rows against " + std::to_string(theirs.size());
  }
  for (std::size_t row = 0; row < ours.size(); ++row) {
    if (ours[row].size() != theirs[row].size()) return "column count differs";
    for (std::size_t column = 0; column < ours[row].size(); ++column) {
      const auto& left = ours[row][column];
      const auto& right = theirs[row][column];
      // Text is compared exactly. When only one side is text, the variants differ, so the mismatch
      // is reported here rather than as a number.
      if (std::holds_alternative<std::string>(left) || std::holds_alternative<std::string>(right)) {
        if (left != right) return "row " + std::to_string(row) + " column " + std::to_string(column) + " text";
        continue;
      }
      const double a = number(left);
      const double b = number(right);
      if (std::isnan(a) && std::isnan(b)) continue;
      // Allows a relative 1e-9 plus an absolute 1.01e-4, one unit in the fourth decimal. For
      // example, a = 12.3456 against b = 12.3457 differ by 1e-4, which is within about 1.23e-8 +
      // 1.01e-4. The test is negated, so a NaN on one side fails it.
      if (!(std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b)) + 1.01e-4)) {
        return "row " + std::to_string(row) + " column " + std::to_string(column) + ": " + std::to_string(a) +
               " against " + std::to_string(b);
      }
    }
  }
  return {};
}

// Runs both queries once untimed and compares them; the benchmark is skipped with the first
// difference if they disagree. Each iteration then times the dialect and the hand-written query
// back to back on the same database.
void BM_WorksheetStatementAgainstHandWritten(benchmark::State& state) {
  StatementDatabase& db = database(static_cast<int>(state.range(0)));
  const std::vector<Row> ours = db.worksheet();
  const std::string mismatch = difference(ours, db.handWritten());
  if (!mismatch.empty()) {
    state.SkipWithError(("the two results differ: " + mismatch).c_str());
    return;
  }
  // The thread's processor time: both run on this thread alone, and a busy
  // machine stretches wall time without changing the work compared.
  using Clock = ThreadCpuClock;
  Clock::duration dialect{};
  Clock::duration handWritten{};
  // The middle time point splits each iteration between the two queries. DoNotOptimize keeps the
  // returned row vectors from being discarded unbuilt.
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(db.worksheet());
    const auto middle = Clock::now();
    benchmark::DoNotOptimize(db.handWritten());
    dialect += middle - start;
    handWritten += Clock::now() - middle;
  }
  // Gives the average per iteration. For example, 900 ms of dialect time over 3 iterations gives
  // 300 ms.
  const auto milliseconds = [&](Clock::duration total) {
    return std::chrono::duration<double, std::milli>(total).count() / static_cast<double>(state.iterations());
  };
  state.counters["rows"] = static_cast<double>(ours.size());
  state.counters["dialect_ms"] = milliseconds(dialect);
  state.counters["sqlite_ms"] = milliseconds(handWritten);
  // For example, 300 ms against 150 ms gives a ratio of 2, right at the goal. The row count comes
  // from the untimed comparison run.
  state.counters["ratio"] = milliseconds(dialect) / milliseconds(handWritten);
  // For example, 300 ms over 20,000 rows gives 300 × 1000 / 20000 = 15 µs per row. Comparing this
  // figure across sizes shows whether time grows faster than rows.
  state.counters["dialect_us_per_row"] = milliseconds(dialect) * 1000 / static_cast<double>(ours.size());
}

}  // namespace

// Registers the three sizes, each with exactly three timed iterations, after the one comparison
// run that each size performs first.
BENCHMARK(BM_WorksheetStatementAgainstHandWritten)
    ->Arg(2000)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
