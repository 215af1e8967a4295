// The precificacao program as a scheduled job meets it: run as a process on a
// development database made by suitedb, its output read back, and what it
// wrote read through a second connection (suitedb sql, another process).
// Demo data used: company 1 with warehouse 1; reference table 10 with its
// dependents 11 (no formula: the base price) and 12; table 1, whose
// dependent 4 has a formula that does not parse and is marked invalid.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "xls/xlsx_workbook_writer.h"

#ifndef PRECIFICACAO_TOOL_PATH
#error "PRECIFICACAO_TOOL_PATH names the built precificacao program"
#endif

namespace {

struct RunResult {
  int status = -1;
  std::string output;
  std::string errors;
};

// Wraps the text in single quotes so the shell passes it as one word with nothing expanded. Each
// embedded quote becomes '\'' (close the quote, an escaped quote, reopen), so it's becomes
// 'it'\''s'.
std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char character : text) {
    quoted += character == '\'' ? std::string("'\\''") : std::string(1, character);
  }
  return quoted + "'";
}

// Splits on '\n' and drops the newlines. Text after the last newline is not returned, so "a\nb"
// gives {"a"} and "" gives no rows. The tool and sql end every row with a newline, so each row is
// counted.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    result.push_back(text.substr(start, end - start));
  }
  return result;
}

// An empty part is always found. Cases that expect success pass "" as the message, so their check
// on the errors always holds.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The value of a number or null member of one JSON line, as written.
std::string field(const std::string& line, const std::string& name) {
  // The value runs from after "name": up to the next comma or closing brace, with any quotes kept.
  // For {"A":1,"B":null}, field B is "null", and a text value comes back as "\"KG\"". A member
  // that is absent yields "<missing NAME>", so a comparison with a real value fails visibly rather
  // than matching an empty string.
  const std::string key = "\"" + name + "\":";
  const std::size_t start = line.find(key);
  if (start == std::string::npos) return "<missing " + name + ">";
  const std::size_t from = start + key.size();
  return line.substr(from, line.find_first_of(",}", from) - from);
}

// Each test gets a fresh fixture and so its own folder and database. The helpers below run the
// built programs as separate processes and hand back their exit status, standard output and
// standard error.
class PrecificacaoToolTest : public testing::Test {
 protected:
  // mkdtemp replaces the XXXXXX with a unique suffix and creates the folder. The database file
  // lives inside it, and the destructor removes the folder with everything the test wrote.
  PrecificacaoToolTest() {
    char pattern[] = "/tmp/precificacao-tool-XXXXXX";
    m_folder = ::mkdtemp(pattern);
    m_database = m_folder + "/suite.db";
  }
  ~PrecificacaoToolTest() override { std::filesystem::remove_all(m_folder); }

  // Both passwords go into the environment first, so the tool never needs to prompt. The role
  // password given to create matches the one the tool reads. A fixed product count and seed give
  // repeatable demo data. The ASSERT stops the test when creation fails. The rounding test calls
  // this again to rebuild the database.
  void SetUp() override {
    setenv("PRECIFICACAO_ROLE_PASSWORD", "ROLE123", 1);
    setenv("PRECIFICACAO_DB_PASSWORD", "demo", 1);
    const RunResult created =
        execute(SUITEDB_TOOL_PATH, {"create", m_database, "--products", "30", "--seed", "3", "--role-password",
                                    "ROLE123"});
    ASSERT_EQ(created.status, 0) << created.errors;
  }
  // The environment is shared by the whole test process, so every variable any test sets is
  // cleared here. Otherwise it would leak into the next test.
  void TearDown() override {
    unsetenv("PRECIFICACAO_ROLE_PASSWORD");
    unsetenv("PRECIFICACAO_DB_PASSWORD");
    unsetenv("PRECIFICACAO_SETTINGS");
    unsetenv("PRECIFICACAO_MARGEM_MINIMA");
  }

  // Builds one shell command with every word quoted. Standard input comes from a file holding the
  // given input, which is empty by default, so the program sees end of input at once instead of
  // the runner's own input. Standard error goes to a file, read after the process ends. Standard
  // output is read through the pipe. input.txt and errors.txt are reused on every call, so calls
  // must not overlap; the concurrent undo test runs both undos inside one call.
  RunResult execute(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& input = {}) const {
    std::string command = shellQuoted(program);
    for (const std::string& argument : arguments) command += " " + shellQuoted(argument);
    const std::string inputPath = m_folder + "/input.txt";
    const std::string errorsPath = m_folder + "/errors.txt";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the command reads it.
    std::ofstream(inputPath) << input;
    command += " <" + shellQuoted(inputPath) + " 2>" + shellQuoted(errorsPath);
    RunResult result;
    // popen runs the command through /bin/sh -c. When it cannot start, the status stays -1 and
    // both texts stay empty.
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    // fread returns 0 only at end of file or on error, so the loop collects all output until the
    // program closes its standard output.
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, read);
    // pclose waits for the shell and returns its wait status. WEXITSTATUS is read only after a
    // normal exit, so a death by signal leaves -1.
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream errors(errorsPath);
    result.errors.assign(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>());
    return result;
  }

  // The arguments are taken by value, so putting --database first leaves the caller's vector
  // untouched.
  RunResult tool(std::vector<std::string> arguments, const std::string& input = {}) const {
    arguments.insert(arguments.begin(), {"--database", m_database});
    return execute(PRECIFICACAO_TOOL_PATH, arguments, input);
  }

  // The rows of a query through a second connection, one JSON object per line.
  std::string sql(const std::string& statement) const {
    // The query runs in its own suitedb process and connection, so it sees only what the tool
    // committed. Rows come back as {"COLUMN": value}, with upper-case names and a space after the
    // colon. EXPECT rather than ASSERT is used because a value has to be returned.
    const RunResult result = execute(SUITEDB_TOOL_PATH, {"sql", m_database, statement});
    EXPECT_EQ(result.status, 0) << result.errors;
    return result.output;
  }
  std::string histories() const {
    // Counts the application headers; a result of 0 shows that nothing was recorded.
    return sql("select count(*) n from zepra_ven.historico_precificacao");
  }

  std::string m_folder;
  std::string m_database;
};

// Every mistake in the command line ends with status 2. The reason is followed on standard error
// by the usage text on a new line, and nothing goes to standard output. This covers values that
// look numeric but are not whole positive numbers, such as nan, 1e3, -1 and 0.001.
TEST_F(PrecificacaoToolTest, RefusesAMistakenCommandLineWithStatusTwo) {
  struct Case {
    std::vector<std::string> arguments;
    const char* says;
  };
  const std::vector<Case> cases = {
      {{}, "informe o comando"},
      {{"fly"}, "comando desconhecido fly"},
      {{"load", "--password", "demo"}, "a senha não é aceita na linha de comando"},
      {{"load"}, "load precisa de --table"},
      {{"apply", "--table", "10"}, "apply precisa de --prices ou de --margin"},
      {{"apply", "--table", "10", "--prices", "-", "--margin", "5"}, "apply precisa de --prices ou de --margin"},
      {{"load", "--table", "10", "--basis", "4"}, "--basis: '4'"},
      {{"history", "--from", "15/03/2024"}, "não é uma data AAAA-MM-DD"},
      {{"undo"}, "undo precisa de um argumento"},
      {{"undo", "abc"}, "'abc' não é o número de uma atualização"},
      {{"undo", "nan"}, "'nan' não é o número de uma atualização"},
      {{"undo", "1e3"}, "'1e3' não é o número de uma atualização"},
      {{"undo", "-1"}, "'-1' não é o número de uma atualização"},
      {{"load", "--table", "10", "--months", "-5"}, "--months: '-5' não é um número inteiro de meses de 1 a 999"},
      {{"load", "--table", "10", "--months", "0.001"}, "--months: '0.001' não é um número inteiro"},
      {{"load", "--table", "10", "--months", "1e300"}, "--months: '1e300' não é um número inteiro"},
      {{"load", "--table", "10", "--months", "0"}, "--months: '0' não é um número inteiro"},
      {{"history"}, "history precisa de --from e --to"},
      {{"history", "--from", "2024-03-01"}, "history precisa de --from e --to"},
      {{"apply", "--table", "10", "--margin", "5", "--filter", "MARGEM"}, "--filter precisa de CAMPO=VALOR"},
      {{"apply", "--table", "10", "--margin", "5", "--round", "passo:-0.05:cima"},
       "--round: Regra de arredondamento 'passo:-0.05:cima' inválida"},
      {{"load", "--table", "10", "--round", "final:0.90:cima"}, "--round vale só com apply"},
      {{"reprice-dependents", "10", "--cascade", "todas"}, "--cascade: 'todas' não é all"},
  };
  // Each case runs against a database that does exist. The refusal therefore comes from the
  // arguments alone.
  for (const Case& given : cases) {
    const RunResult result = tool(given.arguments);
    EXPECT_EQ(result.status, 2) << given.says;
    EXPECT_TRUE(contains(result.errors, given.says)) << result.errors;
    EXPECT_TRUE(contains(result.errors, "\nuso: precificacao --database ARQUIVO")) << given.says;
    EXPECT_EQ(result.output, "") << given.says;
  }
  // --help runs without --database and is the one request that exits 0. It prints the usage on
  // standard output instead of standard error.
  const RunResult help = execute(PRECIFICACAO_TOOL_PATH, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(contains(help.output, "uso: precificacao --database ARQUIVO")) << help.output;
}

TEST_F(PrecificacaoToolTest, AWrongPasswordFailsWithoutShowingIt) {
  // A password the database rejects is an error (status 1), not a usage error (2). Its text must
  // not appear among the messages.
  setenv("PRECIFICACAO_DB_PASSWORD", "segredo-errado", 1);
  const RunResult result = tool({"load", "--warehouse", "1", "--table", "10"});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(contains(result.errors, "precificacao: erro: ")) << result.errors;
  EXPECT_FALSE(contains(result.errors, "segredo-errado")) << result.errors;
  EXPECT_EQ(result.output, "");
}

// The password's sources in order: the environment, the owner-only settings
// file, the terminal (there is none here, so a missing one is a usage error).
TEST_F(PrecificacaoToolTest, TakesThePasswordFromTheEnvironmentThenTheSettingsFile) {
  // Writes a one-line KEY=value settings file and then sets its permissions to exactly the given
  // bits, replacing the defaults.
  const auto settingsFile = [&](const std::string& name, const std::string& password,
                                std::filesystem::perms permissions) {
    const std::string path = m_folder + "/" + name;
    std::ofstream(path) << "PRECIFICACAO_DB_PASSWORD=" << password << "\n";
    std::filesystem::permissions(path, permissions);
    return path;
  };
  using std::filesystem::perms;
  // The right file holds the database's real password and is readable only by its owner.
  const std::string right = settingsFile("right.conf", "demo", perms::owner_read | perms::owner_write);
  const std::string wrong = settingsFile("wrong.conf", "segredo-do-arquivo", perms::owner_read | perms::owner_write);
  // The group read bit is what makes this file shared. It holds the right password, so its refusal
  // can come only from the permissions.
  const std::string shared = settingsFile("shared.conf", "demo", perms::owner_read | perms::group_read);
  struct Case {
    const char* name;
    const char* environmentPassword;  // nullptr: unset
    std::string settings;             // empty: unset
    int status;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"settings file only", nullptr, right, 0, ""},
      {"environment wins over the file", "demo", wrong, 0, ""},
      {"a wrong environment password is not mended by the file", "segredo-errado", right, 1, "precificacao: erro: "},
      {"a file others can read is refused", nullptr, shared, 1, "(PRECIFICACAO_SETTINGS)"},
      {"no password and no terminal", nullptr, "", 2, "defina PRECIFICACAO_DB_PASSWORD"},
  };
  // The password variable is set or cleared for every case. The settings variable is set only for
  // a non-empty path and cleared right after the run, so each case starts from the case table
  // alone.
  for (const Case& given : cases) {
    SCOPED_TRACE(given.name);
    if (given.environmentPassword != nullptr) {
      setenv("PRECIFICACAO_DB_PASSWORD", given.environmentPassword, 1);
    } else {
      unsetenv("PRECIFICACAO_DB_PASSWORD");
    }
    if (!given.settings.empty()) setenv("PRECIFICACAO_SETTINGS", given.settings.c_str(), 1);
    const RunResult result = tool({"load", "--warehouse", "1", "--table", "10"});
    unsetenv("PRECIFICACAO_SETTINGS");
    EXPECT_EQ(result.status, given.status) << result.errors;
    EXPECT_TRUE(contains(result.errors, given.says)) << result.errors;
    // Rows appear on standard output exactly when the load succeeds.
    EXPECT_EQ(result.output.empty(), given.status != 0);
    // Neither wrong password may appear in the messages, whichever case supplied it.
    for (const char* secret : {"segredo-do-arquivo", "segredo-errado"}) {
      EXPECT_FALSE(contains(result.errors, secret)) << result.errors;
    }
  }
}

TEST_F(PrecificacaoToolTest, LoadsTheWorksheetAsJsonLinesOrCsv) {
  // The worksheet is loaded with basis 2 and two months of history.
  const RunResult json = tool({"load", "--warehouse", "1", "--table", "10", "--basis", "2", "--months", "2"});
  ASSERT_EQ(json.status, 0) << json.errors;
  const std::vector<std::string> rows = lines(json.output);
  ASSERT_FALSE(rows.empty());
  // rfind with position 0 can match only at the start, so this checks that the first row begins
  // with these members in this order.
  EXPECT_EQ(rows.front().rfind("{\"SELECIONA\":0,\"CODIGO_EMPRESA\":1,", 0), 0u) << rows.front();
  EXPECT_EQ(json.errors, "");
  // The reference value of a row is its item's price in table 10.
  const std::string key = field(rows.front(), "SEQUENCIAL_ITEM_PRECO");
  // The key comes from the tool's row. The compared text works only because the tool and suitedb
  // write the price with the same digits.
  EXPECT_EQ(sql("select preco from zepra_ven.item_preco where sequencial_tabela_preco = 10 and "
                "sequencial_item_preco = " + key),
            "{\"PRECO\": " + field(rows.front(), "VALOR_REFERENCIA") + "}\n");

  // No --warehouse: the default warehouse of the session company.
  const RunResult csv = tool({"--default-company", "1", "--format", "csv", "load", "--table", "10"});
  ASSERT_EQ(csv.status, 0) << csv.errors;
  const std::vector<std::string> csvRows = lines(csv.output);
  // The CSV output has one line more than the JSON output, for its header.
  ASSERT_EQ(csvRows.size(), rows.size() + 1);
  EXPECT_EQ(csvRows.front().rfind("SELECIONA,CODIGO_EMPRESA,CODIGO_FAMILIA,DESCRICAO_FAMILIA,", 0), 0u);
  // Company 0 has no default warehouse: the warning says which option gives one.
  const RunResult noWarehouse = tool({"load", "--table", "10"});
  EXPECT_EQ(noWarehouse.status, 1);
  EXPECT_TRUE(contains(noWarehouse.errors, "aviso: É necessário informar um \"Almoxarifado\". Use --warehouse N"))
      << noWarehouse.errors;
  // The basis defaults to the screen's, "Última Entrada".
  for (const std::string& row : rows) {
    // With basis 2, every row's basis equals its weighted average cost.
    EXPECT_EQ(field(row, "BASE_CALCULO"), field(row, "CUSTO_MEDIO_PONDERADO")) << "--basis 2 was given";
  }
  for (const std::string& row : lines(tool({"load", "--warehouse", "1", "--table", "10"}).output)) {
    // With no --basis, every row's basis equals its last entry cost.
    EXPECT_EQ(field(row, "BASE_CALCULO"), field(row, "ULTIMA_ENTRADA")) << row;
  }

  // A table marked with formula errors is refused, with the screen's warning.
  const RunResult marked = tool({"load", "--warehouse", "1", "--table", "4"});
  // Table 4 carries the invalid-formula mark from the demo data, so the load is refused before any
  // row is written.
  EXPECT_EQ(marked.status, 1);
  EXPECT_EQ(marked.output, "");
  EXPECT_TRUE(contains(marked.errors, "aviso: A tabela selecionada contém erros nas fórmulas.")) << marked.errors;
}

TEST_F(PrecificacaoToolTest, RefusesAnUnknownTableOrWarehouseAsTheScreenDoes) {
  // An unknown table and an unknown warehouse are each status 1 with the screen's message. Both
  // leave standard output empty, which the last check tests together.
  const RunResult table = tool({"load", "--warehouse", "1", "--table", "999"});
  EXPECT_EQ(table.status, 1);
  EXPECT_TRUE(contains(table.errors, "Número de Tabela não localizado!")) << table.errors;
  const RunResult warehouse = tool({"load", "--warehouse", "9999", "--table", "10"});
  EXPECT_EQ(warehouse.status, 1);
  EXPECT_TRUE(contains(warehouse.errors, "O almoxarifado informado não foi encontrado!")) << warehouse.errors;
  EXPECT_EQ(table.output + warehouse.output, "");
}

TEST_F(PrecificacaoToolTest, AppliesPricesFromAFileWithHistoryDependentsAndUndo) {
  const std::vector<std::string> rows =
      lines(tool({"load", "--warehouse", "1", "--table", "10"}).output);
  ASSERT_GE(rows.size(), 2u);
  const std::string firstKey = field(rows[0], "SEQUENCIAL_ITEM_PRECO");
  const std::string secondKey = field(rows[1], "SEQUENCIAL_ITEM_PRECO");
  // Ordering by key makes the before and after lists line up row for row.
  const std::string item = "select sequencial_item_preco k, preco from zepra_ven.item_preco"
                           " where sequencial_item_preco in (" + firstKey + ", " + secondKey + ") order by 1";
  const std::vector<std::string> before = lines(sql(item));
  ASSERT_EQ(before.size(), 2u);
  // One input mixes a CSV header, a CSV line and a JSON object with lower-case member names, so
  // the tool must accept both forms line by line.
  const std::string prices = "SEQUENCIAL_ITEM_PRECO,AJUSTADO\n" + firstKey + ",12.3456\n{\"sequencial_item_preco\": " +
                             secondKey + ", \"ajustado\": 7.5}\n";

  // "-" makes the tool read the prices from standard input, fed here from the input file.
  const RunResult applied = tool({"apply", "--warehouse", "1", "--table", "10", "--prices", "-"}, prices);
  ASSERT_EQ(applied.status, 0) << applied.errors;
  EXPECT_TRUE(contains(applied.errors, "Atualização concluída com sucesso!")) << applied.errors;
  const std::vector<std::string> after = lines(sql(item));
  ASSERT_EQ(after.size(), 2u);
  // The two rows are joined before the search, so the check holds whichever row comes first.
  EXPECT_TRUE(contains(after[0] + after[1], "{\"K\": " + firstKey + ", \"PRECO\": 12.3456}")) << after[0];
  EXPECT_TRUE(contains(after[0] + after[1], "{\"K\": " + secondKey + ", \"PRECO\": 7.5}")) << after[1];
  const std::string header = sql("select id_historico_precificacao id, sequencial_tabela_preco t, "
                                 "atualizou_tabela_filha f from zepra_ven.historico_precificacao");
  // On a fresh database the first application gets id 1. ATUALIZOU_TABELA_FILHA 1 records that the
  // dependent tables were repriced too. SELECIONADOS counts the two rows given.
  EXPECT_EQ(applied.output, "{\"ID_HISTORICO_PRECIFICACAO\":1,\"ATUALIZOU_TABELA_FILHA\":1,\"SELECIONADOS\":2}\n");
  EXPECT_EQ(header, "{\"ID\": 1, \"T\": 10, \"F\": 1}\n");
  EXPECT_EQ(sql("select count(*) n from zepra_ven.hist_precificacao_prod where id_historico_precificacao = 1"),
            "{\"N\": 2}\n");
  // Table 11 has no formula: its items take the new base price.
  EXPECT_EQ(sql("select i.preco from zepra_ven.item_preco i, zepra_ven.item_preco b"
                " where i.sequencial_tabela_preco = 11 and b.sequencial_item_preco = " + firstKey +
                " and b.sequencial_produto = i.sequencial_produto"),
            "{\"PRECO\": 12.3456}\n");

  // History lists one line per application, without worksheet columns. Adding --products gives one
  // line per product written instead, two here.
  const RunResult listed = tool({"history", "--from", "2000-01-01", "--to", "2100-12-31"});
  ASSERT_EQ(listed.status, 0) << listed.errors;
  ASSERT_EQ(lines(listed.output).size(), 1u);
  EXPECT_TRUE(contains(listed.output, "\"ID_HISTORICO_PRECIFICACAO\":1,")) << listed.output;
  EXPECT_FALSE(contains(listed.output, "SELECIONA")) << listed.output;
  const RunResult products = tool({"history", "--from", "2000-01-01", "--to", "2100-12-31", "--products"});
  EXPECT_EQ(lines(products.output).size(), 2u) << products.output;

  // Undo restores both items to exactly their earlier rows and deletes the header. A second undo
  // of the same id fails with status 1 and says the id does not exist.
  const RunResult undone = tool({"--default-company", "1", "undo", "1"});
  ASSERT_EQ(undone.status, 0) << undone.errors;
  EXPECT_EQ(lines(sql(item)), before);
  EXPECT_EQ(histories(), "{\"N\": 0}\n");
  const RunResult again = tool({"undo", "1", "--warehouse", "1"});
  EXPECT_EQ(again.status, 1);
  EXPECT_TRUE(contains(again.errors, "A atualização 1 não existe.")) << again.errors;
}

TEST_F(PrecificacaoToolTest, ADryRunPrintsTheCascadeTheApplicationThenWrites) {
  const std::vector<std::string> rows = lines(tool({"load", "--warehouse", "1", "--table", "10"}).output);
  ASSERT_FALSE(rows.empty());
  const std::string key = field(rows.front(), "SEQUENCIAL_ITEM_PRECO");
  const std::string product = field(rows.front(), "SEQUENCIAL_PRODUTO");
  const std::string code = field(rows.front(), "CODIGO_PRODUTO");
  // A price of 0.5 is below every basis. The preview must still run and open with an
  // abaixo_da_base warning line.
  const std::string prices = key + ",0.5\n";  // below any basis in the demo data
  const std::string childPrices = "select sequencial_tabela_preco t, preco from zepra_ven.item_preco where "
                                  "sequencial_produto = " + product + " and sequencial_tabela_preco in (11, 12) "
                                  "order by 1";
  const std::string pricesBefore = sql(childPrices);

  const RunResult preview = tool({"apply", "--warehouse", "1", "--table", "10", "--prices", "-", "--dry-run"}, prices);
  ASSERT_EQ(preview.status, 0) << preview.errors;
  // The dry run writes neither prices nor history.
  EXPECT_EQ(sql(childPrices), pricesBefore);
  EXPECT_EQ(histories(), "{\"N\": 0}\n");
  const std::vector<std::string> previewRows = lines(preview.output);
  ASSERT_GE(previewRows.size(), 3u) << preview.output;
  EXPECT_EQ(previewRows[0].rfind("{\"LINHA\":\"abaixo_da_base\",", 0), 0u) << previewRows[0];
  EXPECT_EQ(field(previewRows[0], "PRECO_NOVO"), "0.5");
  // The preview's new prices for this product's dependent items are written in the form the SQL
  // query prints. This lets the prices read after the real apply be compared directly. The query
  // orders by table, so the preview has to list table 11 before 12.
  std::vector<std::string> previewed;  // table, new price of the product, as the preview says
  for (const std::string& row : previewRows) {
    if (contains(row, "\"LINHA\":\"produto\"") && contains(row, "\"CODIGO_PRODUTO\":" + code + ",")) {
      previewed.push_back("{\"T\": " + field(row, "SEQUENCIAL_TABELA_PRECO") + ", \"PRECO\": " +
                          field(row, "PRECO_NOVO") + "}");
    }
  }

  // One row each for tables 11 and 12.
  ASSERT_EQ(previewed.size(), 2u) << preview.output;
  // Codes are numbers as in load and history; the change is in percent, as the screen shows it.
  for (const std::string& row : previewRows) {
    // A number is written without quotes. A row with no such member yields "<missing ...>", whose
    // first character is not a quote either, so those rows pass too.
    EXPECT_NE(field(row, "NUMERO_TABELA").front(), '"') << row;
    if (!contains(row, "\"LINHA\":\"produto\"") || field(row, "VARIACAO") == "null") continue;
    const double before = std::stod(field(row, "PRECO_ANTERIOR"));
    const double after = std::stod(field(row, "PRECO_NOVO"));
    // The change is a percentage of the old price: for example, 10 to 12 gives (12 - 10) / 10 *
    // 100 = 20.
    EXPECT_NEAR(std::stod(field(row, "VARIACAO")), (after - before) / before * 100, 1e-9) << row;
  }

  const RunResult applied = tool({"apply", "--warehouse", "1", "--table", "10", "--prices", "-"}, prices);
  ASSERT_EQ(applied.status, 0) << applied.errors;
  // The real apply must write exactly what the preview showed for each dependent table.
  EXPECT_EQ(lines(sql(childPrices)), previewed);
}

// Each refusal is status 1 with a message and empty standard output. The count at the end shows
// that no case recorded an application.
TEST_F(PrecificacaoToolTest, WritesNothingWhenTheApplicationIsRefused) {
  const std::vector<std::string> rows = lines(tool({"load", "--warehouse", "1", "--table", "10"}).output);
  ASSERT_FALSE(rows.empty());
  const std::string firstKey = field(rows.front(), "SEQUENCIAL_ITEM_PRECO");
  struct Case {
    std::vector<std::string> arguments;
    std::string prices;
    const char* says;
  };
  // The cases are an item that is not in the loaded sheet, a zero price, no selected rows at all,
  // and a table marked with formula errors.
  const std::vector<Case> cases = {
      {{"--table", "10"}, "999999,5\n", "O item 999999 não está na planilha carregada."},
      {{"--table", "10"}, firstKey + ",0\n", "devem estar com a coluna \"Ajustado\" maior que zero!"},
      {{"--table", "10"}, "", "Não há registros selecionados para aplicar preços!"},
      {{"--table", "4"}, "", "A tabela selecionada contém erros nas fórmulas."},
  };
  for (const Case& given : cases) {
    std::vector<std::string> arguments{"apply", "--warehouse", "1", "--prices", "-"};
    arguments.insert(arguments.end(), given.arguments.begin(), given.arguments.end());
    const RunResult result = tool(arguments, given.prices);
    EXPECT_EQ(result.status, 1) << given.says;
    EXPECT_TRUE(contains(result.errors, given.says)) << result.errors;
    EXPECT_EQ(result.output, "");
  }
  EXPECT_EQ(histories(), "{\"N\": 0}\n");
}

// A dry run refuses what the apply refuses, before any preview.
TEST_F(PrecificacaoToolTest, ADryRunRefusesWhatTheApplyRefuses) {
  const std::vector<std::string> rows = lines(tool({"load", "--warehouse", "1", "--table", "10"}).output);
  ASSERT_FALSE(rows.empty());
  const std::string key = field(rows.front(), "SEQUENCIAL_ITEM_PRECO");
  struct Case {
    std::string table;
    std::string prices;
    const char* says;
  };
  // A header with no rows counts as nothing selected. A price as small as 0.00004 is refused the
  // same way as 0.
  const std::vector<Case> cases = {
      {"10", "SEQUENCIAL_ITEM_PRECO,AJUSTADO\n", "Não há registros selecionados para aplicar preços!"},
      {"10", key + ",0\n", "\"Ajustado\" maior que zero!"},
      {"10", key + ",0.00004\n", "\"Ajustado\" maior que zero!"},
      {"4", "", "A tabela selecionada contém erros nas fórmulas."},
  };
  for (const Case& given : cases) {
    const RunResult result =
        tool({"apply", "--warehouse", "1", "--table", given.table, "--prices", "-", "--dry-run"}, given.prices);
    EXPECT_EQ(result.status, 1) << given.says;
    EXPECT_TRUE(contains(result.errors, given.says)) << result.errors;
    EXPECT_EQ(result.output, "") << given.says;
  }
}

// A bad line anywhere, or an item given twice, is told before anything is written.
TEST_F(PrecificacaoToolTest, APriceFileWithAFaultWritesNothing) {
  const std::vector<std::string> rows = lines(tool({"load", "--warehouse", "1", "--table", "10"}).output);
  ASSERT_GE(rows.size(), 2u);
  const std::string first = field(rows[0], "SEQUENCIAL_ITEM_PRECO");
  const std::string second = field(rows[1], "SEQUENCIAL_ITEM_PRECO");
  const std::string items =
      "select count(*) n from zepra_ven.item_preco where sequencial_tabela_preco = 10 and preco in (11.5, 12.5, 13.5)";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {first + ",11.5\n" + second + ",12.5\n" + first + ",13.5\n",
       "linha 3 do arquivo de preços: o item " + first + " já está na linha 1"},
      {"10088;24,5\n", "linha 1 do arquivo de preços: esperado SEQUENCIAL_ITEM_PRECO,AJUSTADO"},
      {first + ",11.5\n+1,12.5\n", "linha 2 do arquivo de preços: esperado"},
  };
  for (const auto& [prices, says] : cases) {
    const RunResult result = tool({"apply", "--warehouse", "1", "--table", "10", "--prices", "-"}, prices);
    EXPECT_EQ(result.status, 1) << prices;
    EXPECT_TRUE(contains(result.errors, says)) << result.errors;
    EXPECT_EQ(result.output, "");
  }
  EXPECT_EQ(histories(), "{\"N\": 0}\n");
  // None of the three prices appears in table 10. A file refused on its third line has therefore
  // not written its first two.
  EXPECT_EQ(sql(items), "{\"N\": 0}\n");

  // A byte-order mark before the header is not taken for data, nor the header for a typo.
  const RunResult marked = tool({"apply", "--warehouse", "1", "--table", "10", "--prices", "-"},
                                "\xEF\xBB\xBFSEQUENCIAL_ITEM_PRECO,AJUSTADO\r\n" + first + ",11.5\r\n");
  ASSERT_EQ(marked.status, 0) << marked.errors;
  EXPECT_EQ(sql(items), "{\"N\": 1}\n");
}

// The sheets "Importar Ajustados" reads: a workbook with the product code
// and the adjusted price, or a CSV in the Portuguese convention. Strict as the
// plain lines: any refused line writes nothing.
TEST_F(PrecificacaoToolTest, TakesTheScreensSheetsByProductCode) {
  const std::vector<std::string> rows = lines(tool({"load", "--warehouse", "1", "--table", "10"}).output);
  ASSERT_GE(rows.size(), 2u);
  const std::string firstCode = field(rows[0], "CODIGO_PRODUTO");
  const std::string secondCode = field(rows[1], "CODIGO_PRODUTO");
  const std::string firstItem = field(rows[0], "SEQUENCIAL_ITEM_PRECO");
  const std::string price = "select preco from zepra_ven.item_preco where sequencial_item_preco = " + firstItem;
  auto workbook = [&](const std::string& name, const std::vector<std::pair<double, double>>& prices) {
    const std::string path = m_folder + "/" + name;
    std::ofstream output(path, std::ios::binary);
    xls::XlsxWorkbookWriter writer;
    writer.beginSheet("Planilha");
    writer.beginHeaderRow();
    writer.writeText(0, "Código", writer.defaultStyle());
    writer.writeText(1, "Ajustado", writer.defaultStyle());
    for (const auto& [code, adjusted] : prices) {
      writer.beginRow();
      writer.writeNumber(0, code, writer.defaultStyle());
      writer.writeNumber(1, adjusted, writer.defaultStyle());
    }
    writer.write(output);
    return path;
  };
  // Cells hold numbers, so the codes read from the JSON rows are converted to double.
  const double first = std::stod(firstCode);
  const double second = std::stod(secondCode);

  const std::vector<std::pair<std::vector<std::string>, std::string>> faults = {
      {{"--prices", workbook("repetido.xlsx", {{first, 11.5}, {second, 12.5}, {first, 13.5}})},
       "linha 4 do arquivo de preços: o produto " + firstCode + " já está na linha 2"},
      {{"--prices", workbook("zero.xlsx", {{first, 11.5}, {second, 0}})},
       "linha 3 do arquivo de preços: o preço não é maior que zero"},
      {{"--prices", workbook("ausente.xlsx", {{first, 11.5}, {987654, 12.5}})},
       "Linha 3 do arquivo de preços: o produto não está na planilha carregada."},
  };
  // A text file with the .xlsx extension has to be rejected by its content, not its name.
  std::ofstream(m_folder + "/texto.xlsx") << "Código;Ajustado\n";
  // The pair is copied, so inserting the command words leaves the fault list unchanged.
  for (auto [arguments, says] : faults) {
    arguments.insert(arguments.begin(), {"apply", "--warehouse", "1", "--table", "10"});
    const RunResult result = tool(arguments);
    EXPECT_EQ(result.status, 1) << says;
    EXPECT_TRUE(contains(result.errors, says)) << result.errors;
  }
  const RunResult text = tool({"apply", "--warehouse", "1", "--table", "10", "--prices", m_folder + "/texto.xlsx"});
  EXPECT_EQ(text.status, 1);
  EXPECT_TRUE(contains(text.errors, "não é uma pasta de trabalho .xlsx válida")) << text.errors;
  EXPECT_EQ(histories(), "{\"N\": 0}\n");

  const RunResult applied = tool({"apply", "--warehouse", "1", "--table", "10", "--prices",
                                  workbook("precos.xlsx", {{first, 21.25}})});
  ASSERT_EQ(applied.status, 0) << applied.errors;
  EXPECT_EQ(sql(price), "{\"PRECO\": 21.25}\n");

  // A CSV in the Portuguese form is matched by product code. Its description column is ignored,
  // and 1.234,5 reads as 1234.5, with a dot for thousands and a comma for decimals.
  const RunResult csv =
      tool({"apply", "--warehouse", "1", "--table", "10", "--prices", "-"}, "Código;Descrição;Ajustado\n" + firstCode +
                                                                              ";x;1.234,5\n");
  ASSERT_EQ(csv.status, 0) << csv.errors;
  EXPECT_EQ(sql(price), "{\"PRECO\": 1234.5}\n");
}

// Standard output that cannot take the rows: a message and status 1, not a cut list and 0.
TEST_F(PrecificacaoToolTest, AFailedWriteToStandardOutputEndsWithStatusOne) {
  // On Linux, writes to /dev/full fail as if the disk were full.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::string program = shellQuoted(PRECIFICACAO_TOOL_PATH);
  // Each command, --help included, sends standard output to /dev/full. Each must exit 1 with the
  // write error on standard error.
  for (const std::string& command :
       {program + " --database " + shellQuoted(m_database) + " load --warehouse 1 --table 10 >/dev/full",
        program + " --database " + shellQuoted(m_database) + " --format csv load --warehouse 1 --table 10 >/dev/full",
        program + " --help >/dev/full"}) {
    const RunResult result = execute("sh", {"-c", command});
    EXPECT_EQ(result.status, 1) << command;
    EXPECT_TRUE(contains(result.errors, "precificacao: erro: não foi possível escrever na saída padrão")) << result.errors;
  }
}

// Two undos of one application at the same time: one undoes it, the other
// says it could not (whichever comes second, before or after the restore).
TEST_F(PrecificacaoToolTest, OfTwoSimultaneousUndosOnlyOneSaysItUndid) {
  // The first application on the fresh database gets id 1, which both undos below target.
  ASSERT_EQ(tool({"apply", "--warehouse", "1", "--table", "10", "--margin", "10"}).status, 0);
  const std::string undo = shellQuoted(PRECIFICACAO_TOOL_PATH) + " --database " + shellQuoted(m_database) +
                           " undo 1 --warehouse 1";
  // Both undos run as background subshells, and each prints its exit status on its own line. wait
  // keeps the outer shell alive until both finish, so execute collects both outputs.
  const RunResult both = execute("sh", {"-c", "(" + undo + "; echo \"status $?\") & (" + undo +
                                                   "; echo \"status $?\") & wait"});
  const std::vector<std::string> printed = lines(both.output);
  // Exactly one undo reports success and exits 0, and the other exits 1. In the end no header
  // remains.
  EXPECT_EQ(std::count(printed.begin(), printed.end(), "{\"ID_HISTORICO_PRECIFICACAO\":1,\"DESFEITA\":1}"), 1)
      << both.output << both.errors;
  EXPECT_EQ(std::count(printed.begin(), printed.end(), "status 0"), 1) << both.output;
  EXPECT_EQ(std::count(printed.begin(), printed.end(), "status 1"), 1) << both.output;
  EXPECT_EQ(histories(), "{\"N\": 0}\n");
}

TEST_F(PrecificacaoToolTest, AppliesAMarginOverTheBasisToTheFilteredRows) {
  const std::vector<std::string> rows = lines(tool({"load", "--warehouse", "1", "--table", "10"}).output);
  ASSERT_FALSE(rows.empty());
  const std::string family = field(rows.front(), "CODIGO_FAMILIA");
  // The expected rows are every row of the first row's family, in the form the SQL query prints
  // them.
  std::vector<std::string> expected;
  for (const std::string& row : rows) {
    if (field(row, "CODIGO_FAMILIA") == family) {
      expected.push_back("{\"SEQUENCIAL_ITEM_PRECO\": " + field(row, "SEQUENCIAL_ITEM_PRECO") + "}");
    }
  }
  // If every row shared the family, the filter would prove nothing.
  ASSERT_LT(expected.size(), rows.size()) << "the filter must leave rows out";
  // Both lists are sorted as strings, since the query returns the rows in no fixed order.
  std::sort(expected.begin(), expected.end());

  const RunResult applied = tool({"apply", "--warehouse", "1", "--table", "10", "--margin", "10", "--filter",
                                  "CODIGO_FAMILIA=" + family});
  ASSERT_EQ(applied.status, 0) << applied.errors;
  // Every row of the family, and only those, priced at 10 % over its basis.
  std::vector<std::string> written =
      lines(sql("select sequencial_item_preco from zepra_ven.hist_precificacao_prod"));
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, expected);
  // Every written row has margin 10 and a price equal to its basis times 1.1, rounded to 4
  // decimals. A basis of 10.00 gives 11.00.
  EXPECT_EQ(sql("select count(*) n from zepra_ven.hist_precificacao_prod where margem <> 10 or "
                "abs(preco_ajustado - round(base_calculo * 1.1, 4)) > 0.0001"),
            "{\"N\": 0}\n");
}

// The ending comes after the margin, and rows it would take below their basis stay as the margin left them.
TEST_F(PrecificacaoToolTest, RoundsTheAdjustedPricesLastBeforeApplying) {
  struct Case {
    const char* margin;
    const char* rule;
    const char* says;
    const char* wrongRows;  // rows the rule should not have left
  };
  // Stepping up by 1 after a 10 % margin gives whole prices at or above the margin price and less
  // than 1 above it: 11.23 becomes 12. The message counts 6 changed prices.
  const std::vector<Case> cases = {
      {"10", "passo:1:cima", "Arredondamento (passo de 1.00 para cima) concluído: 6 preços alterados.",
       "select count(*) n from zepra_ven.hist_precificacao_prod where preco_ajustado <> round(preco_ajustado, 0)"
       " or preco_ajustado < base_calculo * 1.1 - 0.0001 or preco_ajustado >= base_calculo * 1.1 + 1"},
      // At 1 % over the basis, an ending below the price often falls below the basis: those stay.
      {"1", "final:0.90:baixo", "deixados como estavam (ficariam zerados ou abaixo da base de cálculo).",
       "select count(*) n from zepra_ven.hist_precificacao_prod where preco_ajustado < base_calculo or"
       " (abs(preco_ajustado - round(base_calculo * 1.01, 4)) > 0.0001 and"
       "  abs(preco_ajustado - trunc(preco_ajustado) - 0.9) > 0.00001)"},
  };
  for (const Case& given : cases) {
    // A fresh database for each rule.
    std::filesystem::remove(m_database);
    SetUp();
    const RunResult applied =
        tool({"apply", "--warehouse", "1", "--table", "10", "--margin", given.margin, "--round", given.rule});
    ASSERT_EQ(applied.status, 0) << applied.errors;
    // The rounding summary is printed as information on standard error.
    EXPECT_TRUE(contains(applied.errors, "precificacao: informação: Arredondamento")) << applied.errors;
    EXPECT_TRUE(contains(applied.errors, given.says)) << applied.errors;
    EXPECT_NE(sql("select count(*) n from zepra_ven.hist_precificacao_prod"), "{\"N\": 0}\n");
    EXPECT_EQ(sql(given.wrongRows), "{\"N\": 0}\n") << given.rule;
    // The reference items hold what the history says was applied.
    EXPECT_EQ(sql("select count(*) n from zepra_ven.hist_precificacao_prod h, zepra_ven.item_preco i"
                  " where i.sequencial_item_preco = h.sequencial_item_preco and i.preco <> round(h.preco_ajustado, 4)"),
              "{\"N\": 0}\n");
  }
}

// The installation's floor for company 1 is a warning in the dry run and the apply, never a refusal.
TEST_F(PrecificacaoToolTest, ListsTheRowsBelowTheMinimumMarginAndAppliesThemAllTheSame) {
  // The value gives company 1 a minimum margin of 15 %.
  setenv("PRECIFICACAO_MARGEM_MINIMA", "1:15", 1);
  const std::size_t products = lines(tool({"load", "--warehouse", "1", "--table", "10"}).output).size();
  ASSERT_GT(products, 0u);
  struct Case {
    const char* margin;
    std::size_t below;
  };
  // A 10 % margin leaves every product below the 15 % floor, and 20 % leaves none.
  for (const Case& given : {Case{"10", products}, Case{"20", 0}}) {
    const RunResult preview =
        tool({"apply", "--warehouse", "1", "--table", "10", "--margin", given.margin, "--dry-run"});
    ASSERT_EQ(preview.status, 0) << preview.errors;
    std::size_t listed = 0;
    for (const std::string& row : lines(preview.output)) {
      // Only warning lines of the below-minimum kind are counted, and each must name the floor.
      if (!contains(row, "\"LINHA\":\"abaixo_da_margem_minima\"")) continue;
      ++listed;
      EXPECT_TRUE(contains(row, "abaixo da margem mínima de 15 %")) << row;
    }
    EXPECT_EQ(listed, given.below) << given.margin;

    const RunResult applied = tool({"apply", "--warehouse", "1", "--table", "10", "--margin", given.margin});
    ASSERT_EQ(applied.status, 0) << applied.errors;
    // The apply still succeeds. It reports the count as information only when some rows fell below
    // the floor.
    EXPECT_EQ(contains(applied.errors, "precificacao: informação: " + std::to_string(products) +
                                           " abaixo da margem mínima de 15 %"),
              given.below > 0)
        << applied.errors;
  }
  // Both applications were written, the one below the floor included.
  EXPECT_EQ(histories(), "{\"N\": 2}\n");
  unsetenv("PRECIFICACAO_MARGEM_MINIMA");
}

// The search dialog's comparisons; a number against a numeric field compares as numbers.
TEST_F(PrecificacaoToolTest, FiltersCompareAsTheSearchDialogDoes) {
  const std::vector<std::string> rows = lines(tool({"load", "--warehouse", "1", "--table", "10"}).output);
  ASSERT_FALSE(rows.empty());
  const std::string family = field(rows.front(), "CODIGO_FAMILIA");
  const double familyNumber = std::stod(family);
  struct Case {
    std::vector<std::string> filters;
    // field keeps the quotes of a text value, so the unit is compared with "\"KG\"", quotes
    // included.
    bool (*selects)(double rowFamily, double family, const std::string& unit);
  };
  const std::vector<Case> cases = {
      {{"CODIGO_FAMILIA<>" + family}, [](double row, double given, const std::string&) { return row != given; }},
      {{"CODIGO_FAMILIA<=" + family}, [](double row, double given, const std::string&) { return row <= given; }},
      {{"CODIGO_FAMILIA>" + family, "CODIGO_UNIDADE_MEDIDA>=KG"},
       [](double row, double given, const std::string& unit) { return row > given && unit >= "\"KG\""; }},
  };
  // Each apply on the fresh database adds one header, so the ids run 1, 2 and 3 in case order.
  int application = 0;
  for (const Case& given : cases) {
    std::vector<std::string> arguments{"apply", "--warehouse", "1", "--table", "10", "--margin", "10"};
    for (const std::string& filter : given.filters) arguments.insert(arguments.end(), {"--filter", filter});
    std::vector<std::string> expected;
    for (const std::string& row : rows) {
      if (given.selects(std::stod(field(row, "CODIGO_FAMILIA")), familyNumber, field(row, "CODIGO_UNIDADE_MEDIDA"))) {
        expected.push_back("{\"SEQUENCIAL_ITEM_PRECO\": " + field(row, "SEQUENCIAL_ITEM_PRECO") + "}");
      }
    }
    // The filter must select some rows but not all of them, or the comparison proves nothing.
    ASSERT_FALSE(expected.empty()) << given.filters.front();
    ASSERT_LT(expected.size(), rows.size()) << given.filters.front();
    const RunResult applied = tool(arguments);
    ASSERT_EQ(applied.status, 0) << applied.errors;
    std::vector<std::string> written =
        lines(sql("select sequencial_item_preco from zepra_ven.hist_precificacao_prod where "
                  "id_historico_precificacao = " + std::to_string(++application)));
    std::sort(written.begin(), written.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(written, expected) << given.filters.front();
  }
}

// Another job's application of the same table, with a larger key, must not
// be taken for this one's.
TEST_F(PrecificacaoToolTest, NamesItsOwnApplicationBesideAnotherOfTheSameTable) {
  // Header 900 is inserted for table 10 before the tool runs. The run must report the id it
  // created, 1, and not the largest id for the table.
  sql("insert into zepra_ven.historico_precificacao (id_historico_precificacao, sequencial_tabela_preco, usuario,"
      " data, atualizou_tabela_filha) values (900, 10, user, sysdate, 0)");
  const RunResult applied = tool({"apply", "--warehouse", "1", "--table", "10", "--margin", "10"});
  ASSERT_EQ(applied.status, 0) << applied.errors;
  EXPECT_TRUE(contains(applied.output, "{\"ID_HISTORICO_PRECIFICACAO\":1,\"ATUALIZOU_TABELA_FILHA\":1,"))
      << applied.output;
}

TEST_F(PrecificacaoToolTest, RepricesTheDependentsOfATable) {
  // Every priced item of table 10 is set to 321.5 through a block committed by the second
  // connection.
  sql("BEGIN UPDATE zepra_ven.item_preco SET preco = 321.5 WHERE sequencial_tabela_preco = 10 AND preco > 0; "
      "COMMIT; END;");
  const RunResult repriced = tool({"reprice-dependents", "10", "--warehouse", "1"});
  ASSERT_EQ(repriced.status, 0) << repriced.errors;
  EXPECT_EQ(repriced.output, "{\"SEQUENCIAL_TABELA_PRECO\":10,\"ATUALIZOU_TABELA_FILHA\":1}\n");
  // When standard error is not a terminal, the pass prints no progress.
  EXPECT_EQ(repriced.errors, "");  // not a terminal: no progress
  EXPECT_EQ(sql("select distinct preco from zepra_ven.item_preco where sequencial_tabela_preco = 11 and preco > 0"),
            "{\"PRECO\": 321.5}\n");

  // On a terminal (a pseudo-terminal from script(1)) the pass shows its progress.
  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "script(1) is not installed";
  const std::string onTerminal = shellQuoted(PRECIFICACAO_TOOL_PATH) + " --database " + shellQuoted(m_database) +
                                 " reprice-dependents 10 --warehouse 1 >/dev/null";
  const RunResult shown = execute("script", {"-qec", onTerminal, "/dev/null"});
  EXPECT_EQ(shown.status, 0) << shown.errors;
  // Progress lines start with a carriage return, so each redraws over the one before.
  EXPECT_TRUE(contains(shown.output, "\rtabela 11: 1/")) << shown.output;
  EXPECT_TRUE(contains(shown.output, " produtos/s")) << shown.output;
}

// --cascade all on the demo data with a table 13 based on 11 (which has no
// formula: its items take 10's prices) that doubles 11's prices: the
// default leaves 13 alone, every level prices it from 11 as 11 stands after
// its pass, and the dry run shows each table's level and what the apply
// then writes.
TEST_F(PrecificacaoToolTest, CascadeAllPricesEveryLevelAsTheDryRunShows) {
  // Table 13 is based on 11 with the formula base price times 2. Its items copy 11's products at
  // price 1, with keys offset by 900000 so they do not clash. Table 10's priced items are set to
  // 321.5.
  sql("BEGIN INSERT INTO zepra_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa, "
      "id_tipo_tabela, tipo_preco, cancelado, sequencial_tabela_base, formula) "
      "VALUES (13, 13, 'NETA', 1, 1, 'VE', 0, 11, 'preco_base*2'); "
      "INSERT INTO zepra_ven.item_preco (sequencial_item_preco, sequencial_produto, sequencial_tabela_preco, preco) "
      "SELECT sequencial_item_preco + 900000, sequencial_produto, 13, 1 FROM zepra_ven.item_preco "
      "WHERE sequencial_tabela_preco = 11; "
      "UPDATE zepra_ven.item_preco SET preco = 321.5 WHERE sequencial_tabela_preco = 10 AND preco > 0; COMMIT; END;");
  const std::string grandchild = "select distinct preco from zepra_ven.item_preco where sequencial_tabela_preco = 13";
  // Without --cascade, only the direct dependents 11 and 12 are repriced, so 13 stays at 1.
  ASSERT_EQ(tool({"reprice-dependents", "10", "--warehouse", "1"}).status, 0);
  EXPECT_EQ(sql(grandchild), "{\"PRECO\": 1}\n");
  // With --cascade all, 11 takes 321.5 and 13 is then priced from it as 321.5 * 2 = 643.
  const RunResult everyLevel = tool({"reprice-dependents", "10", "--warehouse", "1", "--cascade", "all"});
  ASSERT_EQ(everyLevel.status, 0) << everyLevel.errors;
  EXPECT_EQ(sql(grandchild), "{\"PRECO\": 643}\n");

  const std::vector<std::string> rows = lines(tool({"load", "--warehouse", "1", "--table", "10"}).output);
  ASSERT_FALSE(rows.empty());
  const std::string product = field(rows.front(), "SEQUENCIAL_PRODUTO");
  // Giving 40.25 to the first item must carry to 13 as 40.25 * 2 = 80.5, through 11.
  const std::string prices = field(rows.front(), "SEQUENCIAL_ITEM_PRECO") + ",40.25\n";
  const RunResult preview =
      tool({"apply", "--warehouse", "1", "--table", "10", "--prices", "-", "--dry-run", "--cascade", "all"}, prices);
  ASSERT_EQ(preview.status, 0) << preview.errors;
  std::vector<std::string> levels;
  std::string previewed;
  for (const std::string& row : lines(preview.output)) {
    if (contains(row, "\"LINHA\":\"tabela\"")) {
      // Each table line is written as number/level<base table.
      levels.push_back(field(row, "NUMERO_TABELA") + "/" + field(row, "NIVEL") + "<" +
                       field(row, "SEQUENCIAL_TABELA_BASE"));
    }
    if (contains(row, "\"LINHA\":\"produto\"") && field(row, "SEQUENCIAL_TABELA_PRECO") == "13" &&
        contains(row, "\"CODIGO_PRODUTO\":" + field(rows.front(), "CODIGO_PRODUTO") + ",")) {
      previewed = field(row, "PRECO_NOVO");
    }
  }
  // 11 and 12 depend on 10 at level 1, and 13 depends on 11 at level 2.
  EXPECT_EQ(levels, (std::vector<std::string>{"11/1<10", "12/1<10", "13/2<11"})) << preview.output;
  EXPECT_EQ(previewed, "80.5") << preview.output;

  const RunResult applied = tool({"apply", "--warehouse", "1", "--table", "10", "--prices", "-", "--cascade", "all"},
                                 prices);
  ASSERT_EQ(applied.status, 0) << applied.errors;
  // The apply writes the 80.5 that the preview showed.
  EXPECT_EQ(sql("select preco from zepra_ven.item_preco where sequencial_tabela_preco = 13 and sequencial_produto = " +
                product),
            "{\"PRECO\": 80.5}\n");
}

TEST_F(PrecificacaoToolTest, ReportsAFailingDependentTableWithStatusOne) {
  // Table 1's dependent 4 has a formula that does not parse, so repricing table 1's dependents
  // ends in status 1. The error names the product code whose price failed.
  const RunResult failing = tool({"reprice-dependents", "1", "--warehouse", "1"});
  EXPECT_EQ(failing.status, 1);
  EXPECT_TRUE(contains(failing.errors, "precificacao: erro: Falha no preço do produto de código ")) << failing.errors;
}

// The README's examples, run as a newcomer would copy them: in a folder
// holding the demo database made by suitedb with its defaults, with the
// program on the PATH and nothing set in the environment beforehand.
TEST_F(PrecificacaoToolTest, TheReadmeExamplesRunAsWritten) {
  std::ifstream readme(PRECIFICACAO_README_PATH);
  const std::string text((std::istreambuf_iterator<char>(readme)), std::istreambuf_iterator<char>());
  // The examples are the first sh code block after the batch section's heading. 6 is the length of
  // the opening fence line.
  const std::size_t section = text.find("## precificacao (batch)");
  ASSERT_NE(section, std::string::npos);
  const std::size_t start = text.find("```sh\n", section);
  ASSERT_NE(start, std::string::npos);
  const std::size_t end = text.find("```", start + 6);
  const std::string examples = text.substr(start + 6, end - start - 6);
  // The block must include an apply, so a missing or moved section fails here instead of passing
  // with nothing run.
  ASSERT_TRUE(contains(examples, "precificacao --database demo.db apply")) << examples;

  // Clears the passwords SetUp exported, so the examples must supply what they need themselves.
  unsetenv("PRECIFICACAO_ROLE_PASSWORD");
  unsetenv("PRECIFICACAO_DB_PASSWORD");
  const std::string folder = m_folder + "/readme";
  std::filesystem::create_directory(folder);
  // This demo database is created with suitedb's defaults, as a newcomer would make it.
  const RunResult created = execute(SUITEDB_TOOL_PATH, {"create", folder + "/demo.db"});
  ASSERT_EQ(created.status, 0) << created.errors;
  const std::string programs = std::filesystem::path(PRECIFICACAO_TOOL_PATH).parent_path().string();
  // The tool's folder goes first on PATH, so the examples can call precificacao by name. sh -e
  // stops at the first failing command, so status 0 means every example ran.
  const RunResult run = execute("sh", {"-ec", "cd " + shellQuoted(folder) + "; PATH=" + shellQuoted(programs) +
                                                  ":$PATH; " + examples});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_FALSE(contains(run.errors, ": aviso:")) << run.errors;
  EXPECT_FALSE(contains(run.errors, ": erro:")) << run.errors;
  // The examples include an undo of application 1.
  EXPECT_TRUE(contains(run.output, "{\"ID_HISTORICO_PRECIFICACAO\":1,\"DESFEITA\":1}")) << run.output;
}

}  // namespace
