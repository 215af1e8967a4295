// The schema has every object and column that the module's statements and
// the stored routines read or write, under the names the dialect maps them to,
// with the declared types from which the data-access layer derives its types;
// a created database also has the module's sequences.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <set>
#include <string>
#include <variant>
#include <vector>

#include "oracompat/connection.h"
#include "oracompat/error.h"
#include "suitedb/schema.h"
#include "suitedb/sqlite_statement.h"
#include "suitedb/suite_database.h"
#include "support/suitedb_fixture.h"

namespace {

// One object to check, as a schema and an object name, with the columns it must have; the names
// are upper case because columnsOf upper-cases what SQLite reports before comparing.
struct ObjectColumns {
  const char* schema;
  const char* name;
  std::vector<const char*> columns;
};

// The list is built once, on the first call, as a function-local static and returned by reference.
// Only the columns the module touches are listed, and the test checks inclusion, so an object may
// hold further columns without failing.
const std::vector<ObjectColumns>& objectsTheModuleUses() {
  static const std::vector<ObjectColumns> objects = {
      {"ZEPRA_VEN", "TABELA_PRECO",
       {"SEQUENCIAL_TABELA_PRECO", "NUMERO_TABELA", "DESCRICAO", "CODIGO_EMPRESA", "FORMULA_VALIDA", "CANCELADO",
        "SEQUENCIAL_TABELA_BASE", "ATUALIZA_CONFORME_TABELA_BASE", "ID_TIPO_TABELA", "TIPO_PRECO",
        "PERCENTUAL_COMISSAO", "PERCENTUAL_MARGEM", "PERCENTUAL_INVESTIMENTOS", "PERCENTUAL_TAXA_CONTRATUAL",
        "PERCENTUAL_PRAZO_PAGAMENTO", "PERCENTUAL_IMPOSTOS", "FRETE_KG", "FRETE_TONELADA", "QUANTIDADE_KM",
        "FORMULA"}},
      {"ZEPRA_VEN", "ITEM_PRECO",
       {"SEQUENCIAL_ITEM_PRECO", "SEQUENCIAL_PRODUTO", "SEQUENCIAL_TABELA_PRECO", "PRECO",
        "SEQUENCIAL_CONDICAO_PAGAMENTO", "PERMITE_DESCONTO", "CALCULO_AUTOMATICO", "COMISSAO", "DESCONTO", "ALTERADO",
        "VENDA_LIBERADA", "PERMITE_ALTERAR_PRECO", "ALTERADO2", "PRECO_CUSTO", "VENCIMENTO_CUSTO",
        "PERCENTUAL_MARGEM", "SOB_CONSULTA", "FORMA_APURACAO", "FATOR_APURACAO"}},
      {"ZEPRA_VEN", "TIPO_TABELA", {"ID_TIPO_TABELA", "DESCRICAO"}},
      {"ZEPRA_VEN", "PRODUTO",
       {"SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "CODIGO_MATERIAL", "DESCRICAO", "CODIGO_UNIDADE_MEDIDA",
        "SEQUENCIAL_LINHA", "CODIGO_GRUPO", "PRINCIPAL"}},
      {"ZEPRA_VEN", "LINHA", {"SEQUENCIAL_LINHA", "CODIGO_LINHA", "DESCRICAO"}},
      {"ZEPRA_VEN", "PEDIDO", {"SEQUENCIAL_PEDIDO", "DATA_ENTREGA", "DATA_EMISSAO"}},
      {"ZEPRA_VEN", "ESTOQUE_RESERVADO", {"SEQUENCIAL_PRODUTO_PRINCIPAL", "SEQUENCIAL_PEDIDO"}},
      {"ZEPRA_VEN", "PARAMETROS",
       {"CODIGO_EMPRESA", "FORMA_ESTOQUE_COMERCIAL", "ALMOXARIFADO_PADRAO", "INSERE_PRODUTO_BASE",
        "EXCLUI_PRODUTO_BASE", "PERMITE_DESCONTO", "VENDA_LIBERADA", "PERMITE_ALTERAR_PRECO_VENDA", "SOBCONSULTA",
        "FORMA_APURACAO_VOLUME_VENDIDO"}},
      {"ZEPRA_VEN", "V_RELACAO_FATURAMENTO",
       {"SEQUENCIAL_PRODUTO", "DATA_FATURAMENTO", "QUANTIDADE_PESO", "QUANTIDADE_UNITARIA", "VALOR_PRODUTO_ITEM",
        "OPERACAO_CATEGORIA", "SITUACAO_NOTA", "CODIGO_EMPRESA"}},
      {"ZEPRA_VEN", "HISTORICO_PRECIFICACAO",
       {"ID_HISTORICO_PRECIFICACAO", "SEQUENCIAL_TABELA_PRECO", "USUARIO", "DATA", "ATUALIZOU_TABELA_FILHA"}},
      {"ZEPRA_VEN", "HIST_PRECIFICACAO_PROD",
       {"HIST_PRECIFICACAO_PROD", "ID_HISTORICO_PRECIFICACAO", "SEQUENCIAL_ITEM_PRECO", "PRECO_ANTERIOR",
        "TIPO_BASE", "BASE_CALCULO", "MARGEM", "PRECO_CALCULADO", "PRECO_AJUSTADO"}},
      {"ZEPRA_VEN", "AJUSTE_PRECO",
       {"ID_AJUSTE_PRECO", "ID_TABELA_PRECO", "DATA_PROCESSAMENTO", "USUARIO_PROCESSAMENTO", "SITUACAO"}},
      {"ZEPRA_VEN", "AJUSTE_PRECO_ITEM",
       {"ID_AJUSTE_PRECO_ITEM", "ID_AJUSTE_PRECO", "SEQUENCIAL_PRODUTO", "PRECO_ANTERIOR", "PRECO_BASE",
        "PRECO_CALCULADO", "SITUACAO"}},
      {"ZEPRA_MAT", "ALMOXARIFADO", {"CODIGO_ALMOXARIFADO", "NOME", "CODIGO_EMPRESA", "ATIVO"}},
      {"ZEPRA_MAT", "MATERIAL", {"CODIGO_MATERIAL", "CODIGO_FAMILIA", "TIPO_MATERIAL", "SITUACAO"}},
      {"ZEPRA_MAT", "FAMILIA", {"CODIGO_FAMILIA", "NOME"}},
      {"ZEPRA_MAT", "GRUPO", {"CODIGO_GRUPO", "CODIGO_FAMILIA", "NOME"}},
      {"ZEPRA_MAT", "GRUPO_USUARIO", {"CODIGO_GRUPO", "CODIGO_FAMILIA", "MANUTENCAO", "USUARIO"}},
      {"ZEPRA_MAT", "ITEM_COMPRA", {"CODIGO_MATERIAL", "VALOR_UNITARIO", "ANO_ORDEM_COMPRA", "NUMERO_ORDEM_COMPRA"}},
      {"ZEPRA_PCP", "LOTE_ENTRADA", {"SEQUENCIAL_PRODUTO", "CANCELADO", "CODIGO_ALMOXARIFADO", "EXPEDIDO", "PESO"}},
      {"ZEPRA", "EMPRESAS_PERMITIDAS", {"CODIGO_EMPRESA"}},
      {"ZEPRA_FIS", "EMPRESA", {"CODIGO_EMPRESA", "UF", "RAZAO_SOCIAL", "NOME_FANTASIA"}},
  };
  return objects;
}

// The database of 40 products is generated once for the whole suite and shared by its tests, while
// each test opens its own connection as the default user.
class SchemaTest : public suitedbtest::GeneratedDatabaseTest<40> {
 protected:
  // Read from SQLite itself: the dialect has no catalogue views.
  std::set<std::string> columnsOf(const std::string& storedName) {
    std::set<std::string> columns;
    suitedb::SqliteStatement query(connection->handle(), "SELECT upper(name) FROM pragma_table_info(?)");
    query.bind(1, storedName);
    while (query.step()) columns.insert(query.text(0));
    return columns;
  }

};

// EXPECT rather than ASSERT lets one run report every gap. A missing object is reported once as
// schema.object, and each absent column with its full schema.object.column path.
TEST_F(SchemaTest, EveryObjectHasTheColumnsTheModuleUses) {
  for (const ObjectColumns& object : objectsTheModuleUses()) {
    // mappedName gives the name under which SQLite stores the object, which is the name columnsOf
    // has to query.
    const std::set<std::string> columns = columnsOf(oracompat::mappedName(object.schema, object.name));
    EXPECT_FALSE(columns.empty()) << object.schema << "." << object.name << " is missing";
    for (const char* column : object.columns) {
      EXPECT_TRUE(columns.count(column)) << object.schema << "." << object.name << "." << column;
    }
  }
}

// Each case prepares a one-column query through the dialect and compares the declared type the
// statement reports for column 0. For example, PRECO of ITEM_PRECO must come back as NUMBER(14,4),
// with its precision and scale, and not as a bare SQLite affinity.
TEST_F(SchemaTest, ColumnsReachTheDialectWithOracleStyleTypes) {
  struct Case {
    const char* sql;
    const char* declaredType;
  };
  const std::vector<Case> cases = {
      {"SELECT PRECO FROM ZEPRA_VEN.ITEM_PRECO", "NUMBER(14,4)"},
      {"SELECT SEQUENCIAL_ITEM_PRECO FROM ZEPRA_VEN.ITEM_PRECO", "NUMBER(10)"},
      {"SELECT CODIGO_EMPRESA FROM ZEPRA_VEN.TABELA_PRECO", "NUMBER(8)"},
      {"SELECT FORMULA_VALIDA FROM ZEPRA_VEN.TABELA_PRECO", "CHAR(1)"},
      {"SELECT DESCRICAO FROM ZEPRA_VEN.TABELA_PRECO", "VARCHAR2(60)"},
      {"SELECT DATA FROM ZEPRA_VEN.HISTORICO_PRECIFICACAO", "DATE"},
      {"SELECT QUANTIDADE FROM ZEPRA_MAT.ITEM_COMPRA", "NUMBER(15,4)"},
  };
  for (const Case& testCase : cases) {
    // The statement is only prepared, never executed; the declared type is read from the prepared
    // statement alone.
    const auto statement = connection->prepare(testCase.sql);
    EXPECT_EQ(statement->columnDeclaredType(0), testCase.declaredType) << testCase.sql;
  }
}

// TABELA_PRECO is written without a schema, so the query resolves only through a public synonym; a
// count above zero also shows the generated data reached the table.
TEST_F(SchemaTest, PublicSynonymsNameTheSchemaObjects) {
  const auto rows = suitedbtest::queryRows(*connection, "SELECT count(*) N FROM TABELA_PRECO");
  ASSERT_EQ(rows.size(), 1u);
  // count(*) must arrive as the int64 alternative of the value; std::get throws for any other
  // alternative, and gtest reports that as a failure.
  EXPECT_GT(std::get<std::int64_t>(rows[0][0]), 0);
}

// First, every name from sequenceNames must answer NEXTVAL from DUAL without throwing. Then the
// next ITEM_PRECO key must lie above the highest demo item key; if the demo items ended at key
// 800, NEXTVAL would have to return 801 or more.
TEST_F(SchemaTest, SequencesExistAndItemKeysContinueAfterTheDemoItems) {
  for (const std::string& sequence : suitedb::sequenceNames()) {
    EXPECT_NO_THROW(suitedbtest::queryRows(*connection, "SELECT " + sequence + ".NEXTVAL S FROM DUAL")) << sequence;
  }
  const auto next = suitedbtest::queryRows(*connection, "SELECT ZEPRA_VEN.SQ_ITEM_PRECO.NEXTVAL S FROM DUAL");
  const auto highest =
      suitedbtest::queryRows(*connection, "SELECT max(sequencial_item_preco) M FROM ZEPRA_VEN.ITEM_PRECO");
  ASSERT_EQ(next.size(), 1u);
  ASSERT_EQ(highest.size(), 1u);
  // The comparison is strict, because an equal value would make the next insert reuse the highest
  // existing key.
  EXPECT_GT(std::get<std::int64_t>(next[0][0]), std::get<std::int64_t>(highest[0][0]));
}

// A path that already exists must be refused with oracompat::Error before anything is written to
// it.
TEST(CreateDatabaseTest, RefusesAnExistingFile) {
  suitedbtest::TemporaryFolder folder;
  const std::string path = folder.file("existing.db");
  std::FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("keep me", file);
  std::fclose(file);
  suitedb::CreateOptions options;
  options.products = 20;
  EXPECT_THROW(suitedb::createDevelopmentDatabase(path, options), oracompat::Error);
  // 7 is the length of "keep me" as written, since fputs adds no newline; an unchanged size shows
  // the file was neither truncated nor extended.
  EXPECT_EQ(std::filesystem::file_size(path), 7u) << "the existing file is untouched";
}

// Here the path is new, and the generator's std::invalid_argument must pass through as it is
// rather than be turned into oracompat::Error.
TEST(CreateDatabaseTest, AFailedCreationLeavesNoFile) {
  suitedbtest::TemporaryFolder folder;
  const std::string path = folder.file("failed.db");
  suitedb::CreateOptions options;
  options.products = 5;  // too few: refused by the generator, after the file was opened
  EXPECT_THROW(suitedb::createDevelopmentDatabase(path, options), std::invalid_argument);
  // The check is on existence rather than size, so any leftover file, even an empty one, fails the
  // test.
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
