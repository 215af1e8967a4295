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

#ifndef PRECIFICACAO_TOOL_PATH
#error "PRECIFICACAO_TOOL_PATH names the built precificacao program"
#endif

namespace {

struct RunResult {
  int status = -1;
  std::string output;
  std::string errors;
};

std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char character : text) {
    quoted += character == '\'' ? std::string("'\\''") : std::string(1, character);
  }
  return quoted + "'";
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    result.push_back(text.substr(start, end - start));
  }
  return result;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The value of a number or null member of one JSON line, as written.
std::string field(const std::string& line, const std::string& name) {
  const std::string key = "\"" + name + "\":";
  const std::size_t start = line.find(key);
  if (start == std::string::npos) return "<missing " + name + ">";
  const std::size_t from = start + key.size();
  return line.substr(from, line.find_first_of(",}", from) - from);
}

class PrecificacaoToolTest : public testing::Test {
 protected:
  PrecificacaoToolTest() {
    char pattern[] = "/tmp/precificacao-tool-XXXXXX";
    m_folder = ::mkdtemp(pattern);
    m_database = m_folder + "/suite.db";
  }
  ~PrecificacaoToolTest() override { std::filesystem::remove_all(m_folder); }

  void SetUp() override {
    setenv("PRECIFICACAO_ROLE_PASSWORD", "ROLE123", 1);
    setenv("PRECIFICACAO_DB_PASSWORD", "demo", 1);
    const RunResult created =
        execute(SUITEDB_TOOL_PATH, {"create", m_database, "--products", "30", "--seed", "3", "--role-password",
                                    "ROLE123"});
    ASSERT_EQ(created.status, 0) << created.errors;
  }
  void TearDown() override {
    unsetenv("PRECIFICACAO_ROLE_PASSWORD");
    unsetenv("PRECIFICACAO_DB_PASSWORD");
    unsetenv("PRECIFICACAO_SETTINGS");
  }

  RunResult execute(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& input = {}) const {
    std::string command = shellQuoted(program);
    for (const std::string& argument : arguments) command += " " + shellQuoted(argument);
    const std::string inputPath = m_folder + "/input.txt";
    const std::string errorsPath = m_folder + "/errors.txt";
    std::ofstream(inputPath) << input;
    command += " <" + shellQuoted(inputPath) + " 2>" + shellQuoted(errorsPath);
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, read);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream errors(errorsPath);
    result.errors.assign(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>());
    return result;
  }

  RunResult tool(std::vector<std::string> arguments, const std::string& input = {}) const {
    arguments.insert(arguments.begin(), {"--database", m_database});
    return execute(PRECIFICACAO_TOOL_PATH, arguments, input);
  }

  // The rows of a query through a second connection, one JSON object per line.
  std::string sql(const std::string& statement) const {
    const RunResult result = execute(SUITEDB_TOOL_PATH, {"sql", m_database, statement});
    EXPECT_EQ(result.status, 0) << result.errors;
    return result.output;
  }
  std::string histories() const {
    return sql("select count(*) n from zepra_ven.historico_precificacao");
  }

  std::string m_folder;
  std::string m_database;
};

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
  };
  for (const Case& given : cases) {
    const RunResult result = tool(given.arguments);
    EXPECT_EQ(result.status, 2) << given.says;
    EXPECT_TRUE(contains(result.errors, given.says)) << result.errors;
    EXPECT_EQ(result.output, "") << given.says;
  }
  const RunResult help = execute(PRECIFICACAO_TOOL_PATH, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(contains(help.output, "uso: precificacao --database ARQUIVO")) << help.output;
}

TEST_F(PrecificacaoToolTest, AWrongPasswordFailsWithoutShowingIt) {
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
  const auto settingsFile = [&](const std::string& name, const std::string& password,
                                std::filesystem::perms permissions) {
    const std::string path = m_folder + "/" + name;
    std::ofstream(path) << "PRECIFICACAO_DB_PASSWORD=" << password << "\n";
    std::filesystem::permissions(path, permissions);
    return path;
  };
  using std::filesystem::perms;
  const std::string right = settingsFile("right.conf", "demo", perms::owner_read | perms::owner_write);
  const std::string wrong = settingsFile("wrong.conf", "segredo-do-arquivo", perms::owner_read | perms::owner_write);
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
    EXPECT_EQ(result.output.empty(), given.status != 0);
    for (const char* secret : {"segredo-do-arquivo", "segredo-errado"}) {
      EXPECT_FALSE(contains(result.errors, secret)) << result.errors;
    }
  }
}

TEST_F(PrecificacaoToolTest, LoadsTheWorksheetAsJsonLinesOrCsv) {
  const RunResult json = tool({"load", "--warehouse", "1", "--table", "10", "--basis", "2", "--months", "2"});
  ASSERT_EQ(json.status, 0) << json.errors;
  const std::vector<std::string> rows = lines(json.output);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front().rfind("{\"SELECIONA\":0,\"CODIGO_EMPRESA\":1,", 0), 0u) << rows.front();
  EXPECT_EQ(json.errors, "");
  // The reference value of a row is its item's price in table 10.
  const std::string key = field(rows.front(), "SEQUENCIAL_ITEM_PRECO");
  EXPECT_EQ(sql("select preco from zepra_ven.item_preco where sequencial_tabela_preco = 10 and "
                "sequencial_item_preco = " + key),
            "{\"PRECO\": " + field(rows.front(), "VALOR_REFERENCIA") + "}\n");

  // No --warehouse: the default warehouse of the session company.
  const RunResult csv = tool({"--default-company", "1", "--format", "csv", "load", "--table", "10"});
  ASSERT_EQ(csv.status, 0) << csv.errors;
  const std::vector<std::string> csvRows = lines(csv.output);
  ASSERT_EQ(csvRows.size(), rows.size() + 1);
  EXPECT_EQ(csvRows.front().rfind("SELECIONA,CODIGO_EMPRESA,CODIGO_FAMILIA,DESCRICAO_FAMILIA,", 0), 0u);
  EXPECT_EQ(tool({"load", "--table", "10"}).status, 1);  // company 0 has no default warehouse

  // A table marked with formula errors is refused, with the screen's warning.
  const RunResult marked = tool({"load", "--warehouse", "1", "--table", "4"});
  EXPECT_EQ(marked.status, 1);
  EXPECT_EQ(marked.output, "");
  EXPECT_TRUE(contains(marked.errors, "aviso: A tabela selecionada contém erros nas fórmulas.")) << marked.errors;
}

TEST_F(PrecificacaoToolTest, RefusesAnUnknownTableOrWarehouseAsTheScreenDoes) {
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
  const std::string item = "select sequencial_item_preco k, preco from zepra_ven.item_preco"
                           " where sequencial_item_preco in (" + firstKey + ", " + secondKey + ") order by 1";
  const std::vector<std::string> before = lines(sql(item));
  ASSERT_EQ(before.size(), 2u);
  const std::string prices = "SEQUENCIAL_ITEM_PRECO,AJUSTADO\n" + firstKey + ",12.3456\n{\"sequencial_item_preco\": " +
                             secondKey + ", \"ajustado\": 7.5}\n";

  const RunResult applied = tool({"apply", "--warehouse", "1", "--table", "10", "--prices", "-"}, prices);
  ASSERT_EQ(applied.status, 0) << applied.errors;
  EXPECT_TRUE(contains(applied.errors, "Atualização concluída com sucesso!")) << applied.errors;
  const std::vector<std::string> after = lines(sql(item));
  ASSERT_EQ(after.size(), 2u);
  EXPECT_TRUE(contains(after[0] + after[1], "{\"K\": " + firstKey + ", \"PRECO\": 12.3456}")) << after[0];
  EXPECT_TRUE(contains(after[0] + after[1], "{\"K\": " + secondKey + ", \"PRECO\": 7.5}")) << after[1];
  const std::string header = sql("select id_historico_precificacao id, sequencial_tabela_preco t, "
                                 "atualizou_tabela_filha f from zepra_ven.historico_precificacao");
  EXPECT_EQ(applied.output, "{\"ID_HISTORICO_PRECIFICACAO\":1,\"ATUALIZOU_TABELA_FILHA\":1,\"SELECIONADOS\":2}\n");
  EXPECT_EQ(header, "{\"ID\": 1, \"T\": 10, \"F\": 1}\n");
  EXPECT_EQ(sql("select count(*) n from zepra_ven.hist_precificacao_prod where id_historico_precificacao = 1"),
            "{\"N\": 2}\n");
  // Table 11 has no formula: its items take the new base price.
  EXPECT_EQ(sql("select i.preco from zepra_ven.item_preco i, zepra_ven.item_preco b"
                " where i.sequencial_tabela_preco = 11 and b.sequencial_item_preco = " + firstKey +
                " and b.sequencial_produto = i.sequencial_produto"),
            "{\"PRECO\": 12.3456}\n");

  const RunResult listed = tool({"history", "--from", "2000-01-01", "--to", "2100-12-31"});
  ASSERT_EQ(listed.status, 0) << listed.errors;
  ASSERT_EQ(lines(listed.output).size(), 1u);
  EXPECT_TRUE(contains(listed.output, "\"ID_HISTORICO_PRECIFICACAO\":1,")) << listed.output;
  EXPECT_FALSE(contains(listed.output, "SELECIONA")) << listed.output;
  const RunResult products = tool({"history", "--from", "2000-01-01", "--to", "2100-12-31", "--products"});
  EXPECT_EQ(lines(products.output).size(), 2u) << products.output;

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
  const std::string prices = key + ",0.5\n";  // below any basis in the demo data
  const std::string childPrices = "select sequencial_tabela_preco t, preco from zepra_ven.item_preco where "
                                  "sequencial_produto = " + product + " and sequencial_tabela_preco in (11, 12) "
                                  "order by 1";
  const std::string pricesBefore = sql(childPrices);

  const RunResult preview = tool({"apply", "--warehouse", "1", "--table", "10", "--prices", "-", "--dry-run"}, prices);
  ASSERT_EQ(preview.status, 0) << preview.errors;
  EXPECT_EQ(sql(childPrices), pricesBefore);
  EXPECT_EQ(histories(), "{\"N\": 0}\n");
  const std::vector<std::string> previewRows = lines(preview.output);
  ASSERT_GE(previewRows.size(), 3u) << preview.output;
  EXPECT_EQ(previewRows[0].rfind("{\"LINHA\":\"abaixo_da_base\",", 0), 0u) << previewRows[0];
  EXPECT_EQ(field(previewRows[0], "PRECO_NOVO"), "0.5");
  std::vector<std::string> previewed;  // table, new price of the product, as the preview says
  for (const std::string& row : previewRows) {
    if (contains(row, "\"LINHA\":\"produto\"") && contains(row, "\"CODIGO_PRODUTO\":\"" + code + "\"")) {
      previewed.push_back("{\"T\": " + field(row, "SEQUENCIAL_TABELA_PRECO") + ", \"PRECO\": " +
                          field(row, "PRECO_NOVO") + "}");
    }
  }

  ASSERT_EQ(previewed.size(), 2u) << preview.output;

  const RunResult applied = tool({"apply", "--warehouse", "1", "--table", "10", "--prices", "-"}, prices);
  ASSERT_EQ(applied.status, 0) << applied.errors;
  EXPECT_EQ(lines(sql(childPrices)), previewed);
}

TEST_F(PrecificacaoToolTest, WritesNothingWhenTheApplicationIsRefused) {
  const std::vector<std::string> rows = lines(tool({"load", "--warehouse", "1", "--table", "10"}).output);
  ASSERT_FALSE(rows.empty());
  const std::string firstKey = field(rows.front(), "SEQUENCIAL_ITEM_PRECO");
  struct Case {
    std::vector<std::string> arguments;
    std::string prices;
    const char* says;
  };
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

TEST_F(PrecificacaoToolTest, AppliesAMarginOverTheBasisToTheFilteredRows) {
  const std::vector<std::string> rows = lines(tool({"load", "--warehouse", "1", "--table", "10"}).output);
  ASSERT_FALSE(rows.empty());
  const std::string family = field(rows.front(), "CODIGO_FAMILIA");
  std::vector<std::string> expected;
  for (const std::string& row : rows) {
    if (field(row, "CODIGO_FAMILIA") == family) {
      expected.push_back("{\"SEQUENCIAL_ITEM_PRECO\": " + field(row, "SEQUENCIAL_ITEM_PRECO") + "}");
    }
  }
  ASSERT_LT(expected.size(), rows.size()) << "the filter must leave rows out";
  std::sort(expected.begin(), expected.end());

  const RunResult applied = tool({"apply", "--warehouse", "1", "--table", "10", "--margin", "10", "--filter",
                                  "CODIGO_FAMILIA=" + family});
  ASSERT_EQ(applied.status, 0) << applied.errors;
  // Every row of the family, and only those, priced at 10 % over its basis.
  std::vector<std::string> written =
      lines(sql("select sequencial_item_preco from zepra_ven.hist_precificacao_prod"));
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, expected);
  EXPECT_EQ(sql("select count(*) n from zepra_ven.hist_precificacao_prod where margem <> 10 or "
                "abs(preco_ajustado - round(base_calculo * 1.1, 4)) > 0.0001"),
            "{\"N\": 0}\n");
}

// Another job's application of the same table, with a larger key, must not
// be taken for this one's.
TEST_F(PrecificacaoToolTest, NamesItsOwnApplicationBesideAnotherOfTheSameTable) {
  sql("insert into zepra_ven.historico_precificacao (id_historico_precificacao, sequencial_tabela_preco, usuario,"
      " data, atualizou_tabela_filha) values (900, 10, user, sysdate, 0)");
  const RunResult applied = tool({"apply", "--warehouse", "1", "--table", "10", "--margin", "10"});
  ASSERT_EQ(applied.status, 0) << applied.errors;
  EXPECT_TRUE(contains(applied.output, "{\"ID_HISTORICO_PRECIFICACAO\":1,\"ATUALIZOU_TABELA_FILHA\":1,"))
      << applied.output;
}

TEST_F(PrecificacaoToolTest, RepricesTheDependentsOfATable) {
  sql("BEGIN UPDATE zepra_ven.item_preco SET preco = 321.5 WHERE sequencial_tabela_preco = 10 AND preco > 0; "
      "COMMIT; END;");
  const RunResult repriced = tool({"reprice-dependents", "10", "--warehouse", "1"});
  ASSERT_EQ(repriced.status, 0) << repriced.errors;
  EXPECT_EQ(repriced.output, "{\"SEQUENCIAL_TABELA_PRECO\":10,\"ATUALIZOU_TABELA_FILHA\":1}\n");
  EXPECT_EQ(repriced.errors, "");  // not a terminal: no progress
  EXPECT_EQ(sql("select distinct preco from zepra_ven.item_preco where sequencial_tabela_preco = 11 and preco > 0"),
            "{\"PRECO\": 321.5}\n");

  // On a terminal (a pseudo-terminal from script(1)) the pass shows its progress.
  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "script(1) is not installed";
  const std::string onTerminal = shellQuoted(PRECIFICACAO_TOOL_PATH) + " --database " + shellQuoted(m_database) +
                                 " reprice-dependents 10 --warehouse 1 >/dev/null";
  const RunResult shown = execute("script", {"-qec", onTerminal, "/dev/null"});
  EXPECT_EQ(shown.status, 0) << shown.errors;
  EXPECT_TRUE(contains(shown.output, "\rtabela 11: 1/")) << shown.output;
  EXPECT_TRUE(contains(shown.output, " produtos/s")) << shown.output;
}

TEST_F(PrecificacaoToolTest, ReportsAFailingDependentTableWithStatusOne) {
  const RunResult failing = tool({"reprice-dependents", "1", "--warehouse", "1"});
  EXPECT_EQ(failing.status, 1);
  EXPECT_TRUE(contains(failing.errors, "precificacao: erro: Falha no preço do produto de código ")) << failing.errors;
}

}  // namespace
