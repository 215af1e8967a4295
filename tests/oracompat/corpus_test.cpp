// The dialect corpus: Oracle texts the module sends (or small texts with one
// construct each), run against the fixture database, with the rows they
// must give or the error they must raise. One row per construct and per
// tricky combination; the join shapes of the worksheet statement and of the
// dependent-table list each have their own rows.
#include <gtest/gtest.h>

#include <algorithm>

#include "pricing/statements/atualiza_preco_statement.h"
#include "pricing/statements/worksheet_statement.h"
#include "support/pricing_fixture.h"
#include "support/test_database.h"

namespace oracompat::testing {
namespace {

struct CorpusCase {
  std::string name;
  std::string text;
  Binds binds;
  std::string expected;  // the rows (see show()), or a part of the error message
  bool error = false;
  bool anyOrder = false;     // compare rows as a set
  std::string check;         // for DML: a query whose rows are compared instead
  Binds checkBinds;
};

// Failure messages name the case rather than dump its bytes.
void PrintTo(const CorpusCase& corpusCase, std::ostream* stream) { *stream << corpusCase.name; }

CorpusCase rows(std::string name, std::string text, std::string expected, Binds binds = {}) {
  return CorpusCase{std::move(name), std::move(text), std::move(binds), std::move(expected), false, false, "", {}};
}

CorpusCase unordered(std::string name, std::string text, std::string expected, Binds binds = {}) {
  CorpusCase result = rows(std::move(name), std::move(text), std::move(expected), std::move(binds));
  result.anyOrder = true;
  return result;
}

CorpusCase fails(std::string name, std::string text, std::string message, Binds binds = {}) {
  return CorpusCase{std::move(name), std::move(text), std::move(binds), std::move(message), true, false, "", {}};
}

CorpusCase changes(std::string name, std::string text, Binds binds, std::string check, std::string expected,
                   Binds checkBinds = {}) {
  return CorpusCase{std::move(name), std::move(text), std::move(binds), std::move(expected), false, false,
                    std::move(check), std::move(checkBinds)};
}

template <typename Lines>
std::string joinedLines(const Lines& lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}

// Small tables for the join shapes: people, their cities, the cities' states.
constexpr const char* kJoinTables = R"sql(
CREATE TABLE teste__pessoa (id NUMBER(4), nome VARCHAR2(20), cidade_id NUMBER(4));
CREATE TABLE teste__cidade (id NUMBER(4), nome VARCHAR2(20) NOT NULL, estado_id NUMBER(4));
CREATE TABLE teste__estado (id NUMBER(4), sigla VARCHAR2(2));
INSERT INTO teste__pessoa VALUES (1, 'Ana', 10), (2, 'Bia', 20), (3, 'Caio', NULL);
INSERT INTO teste__cidade VALUES (10, 'Recife', 100), (20, 'Natal', NULL);
INSERT INTO teste__estado VALUES (100, 'PE');
CREATE TABLE zepra_fis__empresa (codigo_empresa NUMBER(4), uf VARCHAR2(2), razao_social VARCHAR2(60),
  nome_fantasia VARCHAR2(60));
INSERT INTO zepra_fis__empresa VALUES (1, 'PE', 'Zeta Ltda', 'Zeta'), (2, 'RN', 'Alfa SA', 'Alfa'),
  (12, 'PB', 'Beta ME', 'Beta');
)sql";

std::vector<CorpusCase> corpus() {
  std::vector<CorpusCase> cases;
  // --- session, helpers and search dialog ---------------------------------
  cases.push_back(changes("SessionLanguageProcedureWithoutParentheses", "BEGIN ZEPRA.SET_NLS_PARAMETERS; END;", {},
                          "select count(*) from dual", "1"));
  cases.push_back(changes("SessionCompanyProcedureWithBind", "BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:empresa); END;",
                          {{"empresa", 7.0}}, "select ZEPRA.PKG_ZEPRA.Get_Empresa EMPRESA from dual", "7"));
  cases.push_back(rows("ServerClockKeepsQuotedAlias", "SELECT SYSDATE \"Data\" FROM DUAL", "45366.4375"));
  cases.push_back(rows("SequenceInSelect", "SELECT ZEPRA_VEN.SQ_ITEM_PRECO.NEXTVAL SEQUENCIAL FROM DUAL", "5000"));
  cases.push_back(rows("FieldLookupWithKeyAndCondition",
                       "SELECT nome FROM zepra_mat.almoxarifado WHERE codigo_almoxarifado = :1\nAND (ativo = 1)",
                       "'Central'", {{"1", 7.0}}));
  cases.push_back(rows("FieldLookupNoRow", "SELECT nome FROM zepra_mat.almoxarifado WHERE codigo_almoxarifado = :1",
                       "", {{"1", 99.0}}));
  cases.push_back(rows("CompanyListToCharAndFunctionInWhere",
                       "select codigo_empresa, uf, '('||to_char(codigo_empresa,'09')||') '||razao_social razao_social, "
                       "razao_social desc_empresa_faturamento, nome_fantasia from zepra_fis.empresa "
                       "where zepra.permissao_empresa(codigo_empresa) = 1 order by razao_social",
                       "2, 'RN', '( 02) Alfa SA', 'Alfa SA', 'Alfa'; 12, 'PB', '( 12) Beta ME', 'Beta ME', 'Beta'"));
  const std::string warehouseSearch =
      "select codigo_almoxarifado \"Código\", nome \"Descrição\", codigo_empresa \"Empresa\" "
      "from zepra_mat.almoxarifado where ativo = 1 ORDER BY codigo_almoxarifado";
  cases.push_back(rows("SearchDialogContains",
                       "SELECT * FROM (\n" + warehouseSearch +
                           "\n)\n/* Clausula WHERE */\nWHERE Upper(\"Descrição\") LIKE :VALOR\n/* Clausula ORDER BY */",
                       "7, 'Central', 1", {{"VALOR", std::string("%ENT%")}}));
  cases.push_back(rows("SearchDialogNumberColumnWithTextValue",
                       "SELECT * FROM (\n" + warehouseSearch +
                           "\n)\n/* Clausula WHERE */\nWHERE \"Código\" >= :VALOR\n/* Clausula ORDER BY */\nORDER BY "
                           "\"Descrição\"",
                       "7, 'Central', 1", {{"VALOR", std::string("7")}}));
  cases.push_back(fails("SearchDialogNumberColumnWithWordIsInvalidNumber",
                        "SELECT * FROM (\n" + warehouseSearch + "\n)\nWHERE \"Código\" = :VALOR", "ORA-01722",
                        {{"VALOR", std::string("abc")}}));
  cases.push_back(rows("SearchValueWithQuoteIsData",
                       "SELECT * FROM (\n" + warehouseSearch + "\n)\nWHERE \"Descrição\" LIKE :VALOR", "",
                       {{"VALOR", std::string("%' OR 1=1 --%")}}));
  // --- warehouse and reference table ----------------------------------------
  cases.push_back(rows("DefaultWarehouse",
                       "SELECT almoxarifado_padrao             \n  FROM zepra_ven.parametros            \n WHERE "
                       "codigo_empresa = :codigo_empresa",
                       "7", {{"codigo_empresa", 1.0}}));
  const std::string tableByNumber =
      "SELECT TP.SEQUENCIAL_TABELA_PRECO,        \n       TP.NUMERO_TABELA,                  \n       "
      "TP.DESCRICAO,                      \n       TP.CODIGO_EMPRESA,                 \n       TP.FORMULA_VALIDA    "
      "              \nFROM ZEPRA_VEN.TABELA_PRECO TP            \nWHERE TP.CODIGO_EMPRESA = :CODIGO_EMPRESA \n  AND "
      "TP.NUMERO_TABELA = :NUMERO_TABELA   ";
  cases.push_back(rows("TableNumberAsTextBind", tableByNumber, "20, 502, 'Tabela filha', 1, NULL",
                       {{"CODIGO_EMPRESA", 1.0}, {"NUMERO_TABELA", std::string("502")}}));
  cases.push_back(rows("TableNumberOfAnotherCompany", tableByNumber, "",
                       {{"CODIGO_EMPRESA", 1.0}, {"NUMERO_TABELA", std::string("503")}}));
  cases.push_back(rows("TableSearchCompanyInText",
                       "SELECT TP.NUMERO_TABELA \"Número Tabela\", TP.DESCRICAO \"Descrição\" FROM "
                       "ZEPRA_VEN.TABELA_PRECO TP WHERE TP.CODIGO_EMPRESA = 1  AND TP.CANCELADO = 0 ORDER BY 1",
                       "501, 'Tabela base'; 502, 'Tabela filha'"));
  const std::string referenceType =
      "SELECT /*PRG#7679*/ TP.SEQUENCIAL_TABELA_PRECO, TP.NUMERO_TABELA NUMERO_TABELA_PRECO, TP.DESCRICAO "
      "DESC_TABELA_PRECO,\n TT.DESCRICAO DESCRICAO_TIPO_TABELA, TP.TIPO_PRECO, TB.NUMERO_TABELA || ' - ' || "
      "TB.DESCRICAO DESC_TABELA_BASE, 0 FLAG\n FROM ZEPRA_VEN.TABELA_PRECO TP, ZEPRA_VEN.TABELA_PRECO TB, "
      "ZEPRA_VEN.TIPO_TABELA TT\n WHERE TP.SEQUENCIAL_TABELA_BASE = TB.SEQUENCIAL_TABELA_PRECO\n AND "
      "TP.SEQUENCIAL_TABELA_BASE IS NOT NULL\n AND TP.ATUALIZA_CONFORME_TABELA_BASE = 1\n AND TT.ID_TIPO_TABELA = "
      "TP.ID_TIPO_TABELA\n AND TP.CODIGO_EMPRESA = :CODIGO_EMPRESA\n AND TP.TIPO_PRECO = "
      "DECODE(TP.TIPO_PRECO,'CO',TB.TIPO_PRECO,TP.TIPO_PRECO)\n AND TP.CANCELADO = 0\n AND "
      "TP.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO";
  cases.push_back(rows("ReferenceTypeOfTableFollowingItsBase", referenceType, "",
                       {{"CODIGO_EMPRESA", 1.0}, {"SEQUENCIAL_TABELA_PRECO", 20.0}}));
  cases.push_back(changes("ReferenceTypeWhenPriceTypesAgree",
                          "UPDATE ZEPRA_VEN.TABELA_PRECO SET TIPO_PRECO = 'UN' WHERE SEQUENCIAL_TABELA_PRECO = 20", {},
                          referenceType, "20, 502, 'Tabela filha', 'Varejo', 'UN', '501 - Tabela base', 0",
                          {{"CODIGO_EMPRESA", 1.0}, {"SEQUENCIAL_TABELA_PRECO", 20.0}}));
  // --- worksheet statement pieces --------------------------------------------
  cases.push_back(rows("LastPurchaseRownumOverOrderedView",
                       "select p.codigo_material, nvl((select oc.valor_unitario from (select i.codigo_material, "
                       "i.valor_unitario from zepra_mat.item_compra i order by  i.ano_ordem_compra desc , "
                       "i.numero_ordem_compra desc) oc where oc.codigo_material = p.codigo_material and rownum <= 1), "
                       "0) ultima_compra from zepra_ven.produto p where p.sequencial_produto <= 2 order by 1",
                       "11, 8.25; 12, 0"));
  cases.push_back(rows("SalesWindowInDays",
                       "select fat.data_faturamento, sum(fat.quantidade_peso) quantidade_peso from "
                       "zepra_ven.v_Relacao_Faturamento fat where fat.data_faturamento between "
                       "trunc(sysdate-(:meses*30)) and trunc(sysdate-1) and fat.operacao_categoria IN ('V', 'R') and "
                       "fat.situacao_nota NOT IN ('C','R') and fat.codigo_empresa = :codigo_empresa group by "
                       "fat.sequencial_produto, fat.data_faturamento order by 1",
                       "45355, 6; 45364, 12", {{"meses", 1.0}, {"codigo_empresa", 1.0}}));
  cases.push_back(rows("StockByCompanyStockForm",
                       "select p.sequencial_produto, nvl(case when pa.forma_estoque_comercial = 'S' then (select peso "
                       "from table (zepra_mat.pkg_saldo_estoque.ppl_saldo_estoque_atual(:codigo_empresa "
                       ",:codigo_almoxarifado ,p.codigo_material, trunc(sysdate)))) when pa.forma_estoque_comercial "
                       "in ('F', 'C') then (select sum(le.peso) from zepra_pcp.lote_entrada le where "
                       "le.sequencial_produto = p.sequencial_produto and le.cancelado = 0 and le.codigo_almoxarifado = "
                       ":codigo_almoxarifado and le.expedido = 0) else 0 end, 0) estoque from zepra_ven.produto p, "
                       "zepra_ven.parametros pa where p.sequencial_produto = 1 order by pa.codigo_empresa",
                       "1, 110; 1, 4.5", {{"codigo_empresa", 1.0}, {"codigo_almoxarifado", 7.0}}));
  cases.push_back(rows("UserMayMaintainFamilyAndGroup",
                       "select p.codigo_produto from zepra_ven.produto p where exists (select 1 from "
                       "zepra_mat.grupo_usuario g where g.codigo_grupo = p.codigo_grupo and g.manutencao = 1 and "
                       "g.usuario = user) order by 1",
                       "100; 200; 400; 500"));
  cases.push_back(rows("MarginRoundedOverBasisAndZeroBasis",
                       "select round(decode(b, 0, 0, (((12.5 / b) - 1) * 100)), 4) margem from (select 6 b from dual "
                       "union all select 0 from dual)",
                       "108.3333; 0"));
  // --- the worksheet statement, once per basis of calculation ----------------
  const std::string worksheet = joinedLines(pricing::kWorksheetStatementLines);
  // Columns up to ULTIMA_COMPRA..SEMANA_3 are the same for every basis. The
  // cheese sells on two days and has 1.5 in transit and 2 requested: both
  // count once, and so does the transit in TOTAL (110 + 1.5).
  const std::string cheese =
      "0, 1, 5, 'Mercearia ( 5 )', 'L1', 'Frios', 100, 'Queijo', 'KG', 1, 11, 1.5, 5.5, 6, 2, 1, 8.25, 1, 18, 18, 180, "
      "12, 6, 0, 12.5, 'Desbloqueado', ";
  const std::string wine =
      "0, 1, 5, 'Mercearia ( 5 )', 'L2', 'Bebidas', 200, 'Vinho', 'UN', 2, 12, 4, 6, 0, 2, 2, 0, 2, 0, 0, 0, 0, 0, 0, "
      "8, 'Bloqueado', ";
  const std::string cheeseTail = ", 50, 'Laticinios ( 50 )', 1001, 12.5, 'S', ";
  const std::string wineTail = ", 50, 'Laticinios ( 50 )', 1002, 8, 'S', ";
  const std::vector<std::string> worksheetRows = {
      cheese + "0, 12.5, 0, 12.5, 12.5, 0" + cheeseTail + "12.5, 12.5, 110, 3, 111.5; " + wine + "0, 8, 0, 8, 8, 0" +
          wineTail + "8, 8, 120, 3, 124",
      cheese + "108.3333, 6, 108.3333, 12.499998, 12.499998, 108.3333" + cheeseTail + "6, 12.5, 110, 3, 111.5; " + wine +
          "0, 0, 0, 0, 0, 0" + wineTail + "0, 8, 120, 3, 124",
      cheese + "127.2727, 5.5, 127.2727, 12.4999985, 12.4999985, 127.2727" + cheeseTail + "5.5, 12.5, 110, 3, 111.5; " +
          wine + "33.3333, 6, 33.3333, 7.999998, 7.999998, 33.3333" + wineTail + "6, 8, 120, 3, 124",
      cheese + "51.5152, 8.25, 51.5152, 12.500004, 12.500004, 51.5152" + cheeseTail + "8.25, 12.5, 110, 3, 111.5; " +
          wine + "0, 0, 0, 0, 0, 0" + wineTail + "0, 8, 120, 3, 124",
  };
  for (std::int64_t base = 0; base < 4; ++base) {
    cases.push_back(rows("WorksheetStatementBasis" + std::to_string(base), worksheet,
                         worksheetRows[static_cast<std::size_t>(base)],
                         {{"CODIGO_EMPRESA", 1.0}, {"CODIGO_ALMOXARIFADO", 7.0}, {"BASE", base}, {"MESES", 1.0},
                          {"SEQUENCIAL_TABELA_PRECO", 10.0}}));
  }
  cases.push_back(rows("WorksheetStatementOtherCompanyIsEmpty", worksheet, "",
                       {{"CODIGO_EMPRESA", 2.0}, {"CODIGO_ALMOXARIFADO", 7.0}, {"BASE", std::int64_t{0}},
                        {"MESES", 3.0}, {"SEQUENCIAL_TABELA_PRECO", 10.0}}));
  // --- the product list of the dependent-table pass ----------------------------
  const std::string productList = joinedLines(pricing::kAtualizaPrecoStatementLines);
  const std::string tableTwenty = "502, 'CO', 20, 2, ";
  const std::string termsTwenty = "1, 2, 3, 4, .5, 50, 120, 'valor=preco_base*1.1', NULL, ";
  cases.push_back(unordered(
      "ProductListInBothWithoutBaseAndNew", productList,
      tableTwenty + "15, " + termsTwenty +
          "2001, 1, 100, 'Queijo', 13, 12.5, 0, 7, 1, 0, 0, 2, 0, 1, 1, 0, 9.1234, 45300, 0, NULL, 1, 1.5; " +
          tableTwenty + "7, " + termsTwenty + "2005, 5, 500, 'Cafe', 3, 0, 1, NULL, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, 0, 0, 0, 1; " +
          tableTwenty + "5, " + termsTwenty + "1002, 2, 200, 'Vinho', NULL, 8, 0, NULL, 0, 0, 0, 0, 0, NULL, 0, 0, 4, NULL, 1, 0, 0, 1; " +
          tableTwenty + "15, " + termsTwenty + "1003, 3, 300, 'Azeite', NULL, 20, 0, NULL, 0, 0, 0, 0, 0, 0, 0, 0, 10, NULL, 1, 0, 0, 1; " +
          tableTwenty + "15, " + termsTwenty + "1004, 4, 400, 'Sal', NULL, 30, 0, NULL, 0, 0, 0, 0, 0, 0, 0, 0, 10, NULL, 1, 0, 0, 1",
      {{"SEQUENCIAL_TABELA_PRECO", 20.0}}));
  // A table without base: its base key is NULL, so every item of its own is
  // "without base" (the NOT EXISTS over a NULL key finds nothing).
  const std::string tableTen = "501, 'UN', 10, 1, ";
  const std::string termsTen = "0, 0, 0, 0, 0, 0, 0, 'valor=preco_base', 'S', ";
  cases.push_back(unordered(
      "ProductListOfTableWithoutBase", productList,
      tableTen + "10, " + termsTen + "1001, 1, 100, 'Queijo', 12.5, 0, 1, 7, 1, 0, 0, 2, 0, 1, 1, 0, 9.1234, 45300, 0, NULL, 1, 1.5; " +
          tableTen + "5, " + termsTen + "1002, 2, 200, 'Vinho', 8, 0, 1, NULL, 0, 0, 0, 0, 0, NULL, 0, 0, 4, NULL, 0, 0, 0, 1; " +
          tableTen + "10, " + termsTen + "1003, 3, 300, 'Azeite', 20, 0, 1, NULL, 0, 0, 0, 0, 0, 0, 0, 0, 10, NULL, 0, 0, 0, 1; " +
          tableTen + "10, " + termsTen + "1004, 4, 400, 'Sal', 30, 0, 1, NULL, 0, 0, 0, 0, 0, 0, 0, 0, 10, NULL, 0, 0, 0, 1",
      {{"SEQUENCIAL_TABELA_PRECO", 10.0}}));
  // A second base item for the product without payment condition: the base
  // price subquery finds two rows, which Oracle refuses.
  cases.push_back(changes("ProductListBaseItemPerPaymentConditionIsAmbiguous",
                          "INSERT INTO zepra_ven.item_preco (sequencial_item_preco, sequencial_tabela_preco, "
                          "sequencial_produto, preco) VALUES (1009, 10, 1, 99)",
                          {}, productList, "ORA-01427", {{"SEQUENCIAL_TABELA_PRECO", 20.0}}));
  cases.back().error = true;
  // --- dependent-table pass -------------------------------------------------
  cases.push_back(rows("DependentTables",
                       "SELECT SEQUENCIAL_TABELA_PRECO FROM ZEPRA_VEN.TABELA_PRECO T \n WHERE T.SEQUENCIAL_TABELA_BASE "
                       "= :SEQUENCIAL_TABELA_BASE\n ORDER BY SEQUENCIAL_TABELA_PRECO ",
                       "20; 30", {{"SEQUENCIAL_TABELA_BASE", 10.0}}));
  cases.push_back(rows("InsertAndDeleteSwitches",
                       "SELECT P.INSERE_PRODUTO_BASE, P.EXCLUI_PRODUTO_BASE\nFROM ZEPRA_VEN.PARAMETROS P\nWHERE "
                       "P.CODIGO_EMPRESA = :CODIGO_EMPRESA",
                       "1, 0", {{"CODIGO_EMPRESA", 1.0}}));
  cases.push_back(changes(
      "ItemInsertTakesSequenceInValues",
      "INSERT INTO /*PRG#7679*/  ZEPRA_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_PRODUTO, "
      "SEQUENCIAL_TABELA_PRECO, PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, PERMITE_DESCONTO, CALCULO_AUTOMATICO, COMISSAO, "
      "DESCONTO, ALTERADO, VENDA_LIBERADA, PERMITE_ALTERAR_PRECO, ALTERADO2, PRECO_CUSTO, VENCIMENTO_CUSTO, "
      "PERCENTUAL_MARGEM, SOB_CONSULTA, FORMA_APURACAO, FATOR_APURACAO) VALUES (ZEPRA_VEN.SQ_ITEM_PRECO.NEXTVAL, "
      ":SEQUENCIAL_PRODUTO, :SEQUENCIAL_TABELA_PRECO, :PRECO, :SEQUENCIAL_CONDICAO_PAGAMENTO, :PERMITE_DESCONTO, "
      ":CALCULO_AUTOMATICO, :COMISSAO, :DESCONTO, :ALTERADO, :VENDA_LIBERADA, :PERMITE_ALTERAR_PRECO, :ALTERADO2, "
      ":PRECO_CUSTO, :VENCIMENTO_CUSTO, :PERCENTUAL_MARGEM, :SOB_CONSULTA, :FORMA_APURACAO, :FATOR_APURACAO)",
      {{"SEQUENCIAL_PRODUTO", 2.0},       {"SEQUENCIAL_TABELA_PRECO", 20.0}, {"PRECO", 8.812345},
       {"SEQUENCIAL_CONDICAO_PAGAMENTO", Null{}}, {"PERMITE_DESCONTO", 0.0}, {"CALCULO_AUTOMATICO", 0.0},
       {"COMISSAO", 0.0},                 {"DESCONTO", 0.0},                 {"ALTERADO", 0.0},
       {"VENDA_LIBERADA", 0.0},           {"PERMITE_ALTERAR_PRECO", 0.0},    {"ALTERADO2", 0.0},
       {"PRECO_CUSTO", 4.0},              {"VENCIMENTO_CUSTO", Null{}},      {"PERCENTUAL_MARGEM", 5.0},
       {"SOB_CONSULTA", 0.0},             {"FORMA_APURACAO", 0.0},           {"FATOR_APURACAO", 1.0}},
      "SELECT SEQUENCIAL_ITEM_PRECO, PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO FROM ZEPRA_VEN.ITEM_PRECO WHERE "
      "SEQUENCIAL_TABELA_PRECO = 20 AND SEQUENCIAL_PRODUTO = 2",
      "5000, 8.812345, NULL"));
  cases.push_back(changes(
      "AdjustmentRecordWithTrimmedUser",
      "INSERT /*PRG#7679*/ INTO ZEPRA_VEN.AJUSTE_PRECO (ID_AJUSTE_PRECO, ID_TABELA_PRECO, DATA_PROCESSAMENTO, "
      "USUARIO_PROCESSAMENTO, SITUACAO) VALUES (:ID_AJUSTE_PRECO, :SEQUENCIAL_TABELA_PRECO, SYSDATE, TRIM(USER), 0)",
      {{"ID_AJUSTE_PRECO", 3.0}, {"SEQUENCIAL_TABELA_PRECO", 20.0}}, "SELECT * FROM ZEPRA_VEN.AJUSTE_PRECO",
      "3, 20, 45366.4375, 'ANALISTA', 0"));
  cases.push_back(changes(
      "AdjustmentLineRoundsItsPriceAndTakesItsKeyFromTheSequence",
      "INSERT /*PRG#7679*/ INTO ZEPRA_VEN.AJUSTE_PRECO_ITEM (ID_AJUSTE_PRECO_ITEM, ID_AJUSTE_PRECO, SEQUENCIAL_PRODUTO, "
      "PRECO_ANTERIOR, PRECO_BASE, PRECO_CALCULADO, SITUACAO) VALUES (ZEPRA_VEN.SQ_AJUSTE_PRECO_ITEM.NEXTVAL, "
      ":ID_AJUSTE_PRECO, :SEQUENCIAL_PRODUTO, :PRECO_ANTERIOR, :PRECO_BASE, round(:PRECO_CALCULADO,4), :SITUACAO)",
      {{"ID_AJUSTE_PRECO", 3.0}, {"SEQUENCIAL_PRODUTO", 1.0}, {"PRECO_ANTERIOR", 13.0}, {"PRECO_BASE", 12.5},
       {"PRECO_CALCULADO", 13.750049999}, {"SITUACAO", 0.0}},
      "SELECT * FROM ZEPRA_VEN.AJUSTE_PRECO_ITEM", "70, 3, 1, 13, 12.5, 13.75, 0"));
  const std::string itemUpdate =
      "UPDATE /*PRG#7679*/ zepra_ven.item_preco\n SET PRECO = round(:PRECO,4),\n PERMITE_DESCONTO =:PERMITE_DESCONTO,\n "
      "VENDA_LIBERADA = CASE WHEN VENDA_LIBERADA IS NULL THEN :VENDA_LIBERADA ELSE VENDA_LIBERADA END,\n "
      "PERMITE_ALTERAR_PRECO =:PERMITE_ALTERAR_PRECO,\n SOB_CONSULTA = CASE WHEN SOB_CONSULTA IS NULL THEN "
      ":SOB_CONSULTA ELSE SOB_CONSULTA END,\n FORMA_APURACAO = "
      "DECODE(NVL(:FORMA_APURACAO_VOLUME_VENDIDO,0),0,:FORMA_APURACAO,FORMA_APURACAO),\n FATOR_APURACAO = "
      "DECODE(NVL(:FORMA_APURACAO_VOLUME_VENDIDO,0),0,:FATOR_APURACAO,FATOR_APURACAO)\n WHERE sequencial_item_preco "
      "= :sequencial_item_preco";
  cases.push_back(changes("ItemUpdateFillsOnlyNullFlagsAndRounds", itemUpdate,
                          {{"PRECO", 13.45678}, {"PERMITE_DESCONTO", 1.0}, {"VENDA_LIBERADA", 1.0},
                           {"PERMITE_ALTERAR_PRECO", 1.0}, {"SOB_CONSULTA", 1.0}, {"FORMA_APURACAO", 2.0},
                           {"FATOR_APURACAO", 3.0}, {"FORMA_APURACAO_VOLUME_VENDIDO", Null{}},
                           {"SEQUENCIAL_ITEM_PRECO", 1001.0}},
                          "SELECT PRECO, PERMITE_DESCONTO, VENDA_LIBERADA, PERMITE_ALTERAR_PRECO, SOB_CONSULTA, "
                          "FORMA_APURACAO, FATOR_APURACAO FROM ZEPRA_VEN.ITEM_PRECO WHERE SEQUENCIAL_ITEM_PRECO = 1001",
                          "13.4568, 1, 1, 1, 1, 2, 3"));
  cases.push_back(changes("ItemDelete",
                          "DELETE FROM ZEPRA_VEN.ITEM_PRECO\nWHERE SEQUENCIAL_ITEM_PRECO = :SEQUENCIAL_ITEM_PRECO\nAND "
                          "SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\nAND SEQUENCIAL_TABELA_PRECO = "
                          ":SEQUENCIAL_TABELA_PRECO",
                          {{"SEQUENCIAL_ITEM_PRECO", 2005.0}, {"SEQUENCIAL_PRODUTO", 5.0},
                           {"SEQUENCIAL_TABELA_PRECO", 20.0}},
                          "SELECT COUNT(*) FROM ZEPRA_VEN.ITEM_PRECO WHERE SEQUENCIAL_TABELA_PRECO = 20", "1"));
  // --- history --------------------------------------------------------------
  cases.push_back(changes(
      "HistoryHeaderWithUserAndSysdate",
      "INSERT INTO ZEPRA_VEN.HISTORICO_PRECIFICACAO (ID_HISTORICO_PRECIFICACAO, SEQUENCIAL_TABELA_PRECO, USUARIO, "
      "DATA, ATUALIZOU_TABELA_FILHA) VALUES (:ID_HISTORICO_PRECIFICACAO, :SEQUENCIAL_TABELA_PRECO, USER, SYSDATE, "
      ":ATUALIZOU_FILHA)",
      {{"ID_HISTORICO_PRECIFICACAO", 1.0}, {"SEQUENCIAL_TABELA_PRECO", 10.0}, {"ATUALIZOU_FILHA", std::int64_t{0}}},
      "select 0 seleciona, p.id_historico_precificacao, p.usuario, p.data, p.atualizou_tabela_filha, "
      "p.sequencial_tabela_preco, decode(p.atualizou_tabela_filha,0, 'Não', 'Sim') atualizou_tabela_filha_str, "
      "t.descricao tabela_preco_descricao, t.numero_Tabela from zepra_ven.historico_precificacao p, "
      "zepra_Ven.tabela_Preco t where t.sequencial_tabela_preco = p.sequencial_tabela_preco and trunc(p.data) "
      "between :dataini and :datafim order by p.id_historico_precificacao",
      "0, 1, 'ANALISTA', 45366.4375, 0, 10, 'Não', 'Tabela base', 501",
      {{"DATAINI", kFixtureToday}, {"DATAFIM", kFixtureToday}}));
  // --- one construct each --------------------------------------------------
  cases.push_back(rows("DecodeMatchesNull", "select decode(NULL, NULL, 'igual', 'diferente') from dual", "'igual'"));
  cases.push_back(rows("TextBindMatchesNumbersInCaseAndDecode",
                       "select case :b when 0 then 'zero' when 1 then 'um' end, decode(:b, 1, 'um', 'outro') from dual",
                       "'um', 'um'", {{"b", std::string("1")}}));
  cases.push_back(rows("DecodeWithoutDefaultGivesNull", "select decode(3, 1, 'um', 2, 'dois') x from dual", "NULL"));
  cases.push_back(rows("NvlAndEmptyStringIsNull", "select nvl('', 'vazio'), nvl(:x, 0) from dual", "'vazio', 0",
                       {{"x", std::string()}}));
  cases.push_back(rows("ConcatenationIgnoresNull",
                       "select 'a' || NULL || 'b', NULL || NULL, 'x' || 0.5, 'x' || 12, 'x' || -0.25 from dual",
                       "'ab', NULL, 'x.5', 'x12', 'x-.25'"));
  cases.push_back(rows("TruncOfDateAndDayArithmetic",
                       "select trunc(sysdate), trunc(sysdate - 1), sysdate + 1, trunc(sysdate) - sysdate from dual",
                       "45366, 45365, 45367.4375, -.4375"));
  cases.push_back(rows("RoundAsOracle",
                       "select round(2.675, 2), round(-2.5), round(1234.5678, -2), round(0.00005, 4), round(7) from dual",
                       "2.68, -3, 1200, .0001, 7"));
  cases.push_back(rows("TruncOfNumbers", "select trunc(2.679, 2), trunc(-2.5), trunc(129, -1) from dual", "2.67, -2, 120"));
  cases.push_back(rows("TextFunctionsGiveNullForEmptyText",
                       "select substr('abc', 0, 2), substr('abc', 4), replace('abc', 'b'), replace('abc', 'b', 'x'), "
                       "replace('abc', 'b', null), ltrim('  a'), rtrim('a  '), ltrim('  ') from dual",
                       "'ab', NULL, 'ac', 'axc', 'ac', 'a', 'a', NULL"));
  cases.push_back(rows("NullAndListFunctions",
                       "select nvl2(null, 1, 2), nvl2('a', 1, 2), nullif(1, 1), coalesce(null, null, 4), "
                       "greatest(3, 7, 5), least('b', 'a'), length('abc'), instr('abc', 'c'), abs(-2), mod(7, 3) "
                       "from dual",
                       "2, 1, NULL, 4, 7, 'a', 3, 3, 2, 1"));
  cases.push_back(fails("UnknownBuiltinFunction", "select foo(1) from dual", "ORA-00904: FOO: invalid identifier"));
  cases.push_back(fails("FunctionWithTooFewArguments", "select nvl(1) from dual", "ORA-00909"));
  cases.push_back(fails("FunctionWithTooManyArguments", "select substr('a', 1, 2, 3) from dual", "ORA-00909"));
  cases.push_back(fails("DistinctInNonAggregate", "select nvl(distinct 1, 2) from dual", "DISTINCT is not allowed in NVL"));
  cases.push_back(rows("RoundAndTruncWithHugePlaces",
                       "select round(1.5, 2147483647), round(1.5, -2147483648), trunc(2.5, 1e300), round(1.5, 1e19) "
                       "from dual",
                       "1.5, 0, 2.5, 1.5"));
  cases.push_back(fails("ToCharDateBeyondTheCalendar", "select to_char(1e300, 'DD/MM/YYYY') from dual", "ORA-01841"));
  cases.push_back(fails("ToCharDateBeforeTheCalendar", "select to_char(-1e19, 'DD/MM/YYYY') from dual", "ORA-01841"));
  cases.push_back(rows("ToCharNumberFormats",
                       "select to_char(5,'09'), to_char(12,'09'), to_char(123,'09'), to_char(-5,'999'), "
                       "to_char(0,'999'), to_char(1234.5,'9,999.99'), to_char(0.5), to_char(7,'FM09') from dual",
                       "' 05', ' 12', '###', '  -5', '   0', ' 1,234.50', '.5', '07'"));
  cases.push_back(rows("ToCharDate", "select to_char(sysdate, 'DD/MM/YYYY HH24:MI:SS') from dual",
                       "'15/03/2024 10:30:00'"));
  cases.push_back(rows("DivisionIsReal", "select 7/2, 6/3, 1/4 from dual", "3.5, 2, .25"));
  cases.push_back(fails("DivisionByZero", "select 1/0 from dual", "ORA-01476"));
  cases.push_back(rows("ArithmeticOnTextBindConverts", "select :m * 30, '2' + 1, :m / 2 from dual", "90, 3, 1.5",
                       {{"m", std::string("3")}}));
  cases.push_back(fails("ArithmeticOnTextThatIsNoNumber", "select 'x' + 1 from dual", "ORA-01722"));
  cases.push_back(rows("UserOfTheSession", "select user, trim(user) from dual", "'ANALISTA', 'ANALISTA'"));
  cases.push_back(rows("UnionAllKeepsDuplicates",
                       "select nome from teste.pessoa where id = 1 union all select nome from teste.pessoa where id = 1",
                       "'Ana'; 'Ana'"));
  cases.push_back(rows("MinusAndUnion",
                       "select id from teste.pessoa minus select 2 from dual union select 9 from dual order by 1",
                       "1; 3; 9"));
  cases.push_back(rows("GroupByWithHaving",
                       "select cidade_id, count(*) n from teste.pessoa group by cidade_id having count(*) > 0 order by "
                       "cidade_id",
                       "10, 1; 20, 1; NULL, 1"));
  cases.push_back(rows("SumAddsAsDecimals",
                       "select decode(sum(v), 1.6, 'exata', 'binaria'), sum(w), sum(n) from (select 0.1 v, 1 w, null n "
                       "from teste.pessoa union all select 0.1, 2, null from teste.pessoa union all select 0.1, 3, null "
                       "from teste.pessoa union all select 0.7, 4, null from dual)",
                       "'exata', 22, NULL"));
  cases.push_back(rows("OrderByPutsNullsAsLargest",
                       "select cidade_id from teste.pessoa order by cidade_id desc", "NULL; 20; 10"));
  cases.push_back(rows("ExistsAndNotExists",
                       "select p.nome from teste.pessoa p where exists (select 1 from teste.cidade c where c.id = "
                       "p.cidade_id) and not exists (select 1 from teste.cidade c where c.id = p.cidade_id and c.nome "
                       "= 'Natal') order by 1",
                       "'Ana'"));
  cases.push_back(rows("ScalarSubqueryAndCase",
                       "select p.nome, (select c.nome from teste.cidade c where c.id = p.cidade_id) cidade, case when "
                       "p.cidade_id is null then 'sem' else 'com' end situacao from teste.pessoa p order by p.id",
                       "'Ana', 'Recife', 'com'; 'Bia', 'Natal', 'com'; 'Caio', NULL, 'sem'"));
  cases.push_back(fails("ScalarSubqueryWithTwoRows",
                        "select (select nome from teste.pessoa where cidade_id is not null) from dual", "ORA-01427"));
  cases.push_back(rows("InSubqueryAndInList",
                       "select nome from teste.pessoa where cidade_id in (select id from teste.cidade where estado_id = "
                       "100) or id in (3) order by 1",
                       "'Ana'; 'Caio'"));
  cases.push_back(rows("NumberExpressionWithTextBind", "select nome from teste.pessoa where nvl(cidade_id, 0) = :c",
                       "'Caio'", {{"c", std::string("0")}}));
  cases.push_back(fails("NumberColumnWithNonNumericTextBind", "select nome from teste.pessoa where id = :id",
                        "ORA-01722: invalid number", {{"id", std::string("1a")}}));
  cases.push_back(changes("BindsStoredAsTheColumnTypeWants",
                          "insert into teste.pessoa (id, nome, cidade_id) values (:id, :nome, :cidade)",
                          {{"id", std::string("7")}, {"nome", 5.0}, {"cidade", 2.5}},
                          "select id, nome, cidade_id from teste.pessoa where id = 7", "7, '5', 2.5"));
  cases.push_back(fails("TextBindIntoNumberColumnMustBeANumber",
                        "update teste.pessoa set cidade_id = :cidade where id = 1", "ORA-01722",
                        {{"cidade", std::string("dez")}}));
  cases.push_back(rows("LikeIsCaseSensitive", "select nome from teste.pessoa where nome like 'a%' or nome like 'B_a'",
                       "'Bia'"));
  cases.push_back(rows("UpperOfAccentedLetters", "select upper('ação'), lower('AÇÃO') from dual", "'AÇÃO', 'ação'"));
  cases.push_back(rows("NamesInAnyLetterCase",
                       "select P.Nome, \"P\".ID from Teste.Pessoa p where P.ID = 2", "'Bia', 2"));
  cases.push_back(rows("RownumOnPlainQuery", "select id from teste.pessoa where rownum <= :n", "1; 2", {{"n", 2.0}}));
  cases.push_back(rows("RownumEqualsOne", "select count(*) from (select id from teste.pessoa where rownum = 1)", "1"));
  // --- where NULL sorts: a NOT NULL column leaves the order to SQLite -------
  cases.push_back(rows("DescendingPutsNullFirst", "select p.nome from teste.pessoa p order by p.cidade_id desc",
                       "'Caio'; 'Bia'; 'Ana'"));
  cases.push_back(rows("AscendingPutsNullLast", "select c.id from teste.cidade c order by c.estado_id", "10; 20"));
  cases.push_back(rows("NotNullColumnDescending", "select c.nome from teste.cidade c order by c.nome desc",
                       "'Recife'; 'Natal'"));
  cases.push_back(rows("NotNullColumnOfOuterJoinedTableStillHasNulls",
                       "select p.nome from teste.pessoa p, teste.cidade c where c.id(+) = p.cidade_id "
                       "order by c.nome desc",
                       "'Caio'; 'Ana'; 'Bia'"));
  cases.push_back(rows("NotNullColumnBesideNullInUnionDescending",
                       "select nome from (select c.nome from teste.cidade c union all select null from dual) "
                       "order by nome desc",
                       "NULL; 'Recife'; 'Natal'"));
  cases.push_back(rows("NotNullColumnNullsLastWritten",
                       "select c.nome from teste.cidade c order by c.nome nulls last", "'Natal'; 'Recife'"));
  // --- join shapes ----------------------------------------------------------
  cases.push_back(rows("OuterJoinKeepsUnmatched",
                       "select p.nome, c.nome cidade from teste.pessoa p, teste.cidade c where c.id(+) = p.cidade_id "
                       "order by p.id",
                       "'Ana', 'Recife'; 'Bia', 'Natal'; 'Caio', NULL"));
  cases.push_back(rows("PlainPredicateOnOptionalTableMakesItInner",
                       "select p.nome from teste.pessoa p, teste.cidade c where c.id(+) = p.cidade_id and c.nome = "
                       "'Recife'",
                       "'Ana'"));
  cases.push_back(rows("OuterJoinConditionWithConstant",
                       "select p.nome, c.nome from teste.pessoa p, teste.cidade c where c.id(+) = p.cidade_id and "
                       "c.nome(+) = 'Recife' order by p.id",
                       "'Ana', 'Recife'; 'Bia', NULL; 'Caio', NULL"));
  cases.push_back(rows("ChainWrittenBeforeItsBase",
                       "select p.nome, c.nome, e.sigla from teste.estado e, teste.cidade c, teste.pessoa p where "
                       "e.id(+) = c.estado_id and c.id(+) = p.cidade_id order by p.id",
                       "'Ana', 'Recife', 'PE'; 'Bia', 'Natal', NULL; 'Caio', NULL, NULL"));
  cases.push_back(rows("ChainOptionalThenInner",
                       "select p.nome from teste.pessoa p, teste.cidade c, teste.estado e where c.id(+) = p.cidade_id "
                       "and c.estado_id = e.id(+) and e.sigla = 'PE'",
                       "'Ana'"));
  // Only a bare comparison on the optional side makes the join inner; these
  // keep the null-extended rows they test for.
  cases.push_back(unordered("OuterJoinKeptUnderIsNull",
                            "select p.nome from teste.pessoa p, teste.cidade c where c.id(+) = p.cidade_id and c.id "
                            "is null",
                            "'Caio'"));
  cases.push_back(unordered("OuterJoinKeptUnderNvl",
                            "select p.nome from teste.pessoa p, teste.cidade c where c.id(+) = p.cidade_id and "
                            "nvl(c.nome, 'nenhuma') = 'nenhuma'",
                            "'Caio'"));
  cases.push_back(unordered("OuterJoinKeptUnderOr",
                            "select p.nome from teste.pessoa p, teste.cidade c where c.id(+) = p.cidade_id and "
                            "(c.nome = 'Recife' or p.id = 3)",
                            "'Ana'; 'Caio'"));
  cases.push_back(unordered("OuterJoinOfAChainInnerFromItsEnd",
                            "select p.nome, e.sigla from teste.pessoa p, teste.estado e, teste.cidade c where "
                            "e.id(+) = c.estado_id and c.id(+) = p.cidade_id and c.estado_id = e.id",
                            "'Ana', 'PE'"));
  cases.push_back(rows("StarKeepsWrittenOrderWhenJoinsAreReordered",
                       "select * from teste.cidade c, teste.pessoa p where c.id(+) = p.cidade_id and p.id = 3",
                       "NULL, NULL, NULL, 3, 'Caio', NULL"));
  cases.push_back(rows("DerivedTableOnOptionalSide",
                       "select p.nome, q.n from teste.pessoa p, (select cidade_id, count(*) n from teste.pessoa where "
                       "id < 3 group by cidade_id) q where q.cidade_id(+) = p.cidade_id order by p.id",
                       "'Ana', 1; 'Bia', 1; 'Caio', NULL"));
  cases.push_back(rows("TableFunctionOnOptionalSide",
                       "select p.sequencial_produto, cc.codigo_material from zepra_ven.produto p, table "
                       "(zepra_mat.ppl_conta_corrente_estoque .fnc_conta_corrente_estoque(trunc(sysdate), "
                       "trunc(sysdate), 1, user, 0, :codigo_almoxarifado)) cc where cc.codigo_material(+) = "
                       "p.codigo_material and p.sequencial_produto <= 2 order by 1",
                       "1, 11; 2, NULL", {{"codigo_almoxarifado", 7.0}}));
  cases.push_back(rows("TableFunctionWrittenBeforeTheTableItReads",
                       "select p.sequencial_produto, s.sequencial_produto from table "
                       "(zepra_mat.pkg_saldo_estoque.ppl_saldo_comercial_disponivel(7, p.codigo_material, "
                       "trunc(sysdate), trunc(sysdate))) s, zepra_ven.produto p where p.sequencial_produto <= 2 order "
                       "by 1",
                       "1, 1; 2, 2"));
  cases.push_back(fails("OuterJoinUnderOr",
                        "select 1 from teste.pessoa p, teste.cidade c where c.id(+) = p.cidade_id or p.id = 1",
                        "ORA-01719"));
  cases.push_back(fails("OuterJoinOnTwoTables",
                        "select 1 from teste.pessoa p, teste.cidade c where c.id(+) = p.cidade_id(+)", "ORA-01468"));
  cases.push_back(fails("OuterJoinCycle",
                        "select 1 from teste.pessoa p, teste.cidade c where c.id(+) = p.cidade_id and p.id(+) = c.id",
                        "ORA-01416"));
  cases.push_back(fails("OuterJoinMarkerInSelectList", "select p.id(+) from teste.pessoa p", "ORA-01705"));
  // --- what is not understood ------------------------------------------------
  cases.push_back(fails("HierarchicalQueryIsRefused", "select id from teste.pessoa\nconnect by prior id = cidade_id",
                        "unsupported construct hierarchical query CONNECT at line 2, column 1"));
  cases.push_back(fails("AnsiJoinIsRefused", "select 1 from teste.pessoa p join teste.cidade c on c.id = p.cidade_id",
                        "unsupported construct ANSI join JOIN at line 1, column 30"));
  cases.push_back(fails("UnknownFunction", "select zepra.nada(1) from dual", "ORA-00904: ZEPRA.NADA: invalid identifier"));
  cases.push_back(fails("UnknownProcedure", "BEGIN ZEPRA.NADA; END;", "PLS-00201: identifier 'ZEPRA.NADA'"));
  cases.push_back(fails("RownumUnderOrderByOfItsOwnBlock", "select id from teste.pessoa where rownum <= 1 order by id",
                        "unsupported construct ROWNUM"));
  cases.push_back(fails("UnterminatedString", "select 'abc from dual", "unterminated string literal at line 1, column 8"));
  cases.push_back(fails("MissingTable", "select x from zepra.nada", "ORA-00942"));
  // --- unknown names: never read as a string --------------------------------
  cases.push_back(fails("UnknownColumnInSelectList", "select numero_tabla from zepra_ven.tabela_preco",
                        "ORA-00904: \"NUMERO_TABLA\": invalid identifier"));
  cases.push_back(fails("UnknownColumnInWhere",
                        "select numero_tabela from zepra_ven.tabela_preco where descricao_errada = 1",
                        "ORA-00904: \"DESCRICAO_ERRADA\": invalid identifier"));
  cases.push_back(fails("UnknownColumnOfAnAlias", "select tp.numero_tabla from zepra_ven.tabela_preco tp",
                        "ORA-00904: \"TP\".\"NUMERO_TABLA\": invalid identifier"));
  cases.push_back(fails("UnknownQuotedColumn", "select \"NUMERO_TABLA\" from zepra_ven.tabela_preco",
                        "ORA-00904: \"NUMERO_TABLA\": invalid identifier"));
  cases.push_back(fails("UnknownColumnInCorrelatedSubquery",
                        "select numero_tabela from zepra_ven.tabela_preco tp where exists (select 1 from "
                        "zepra_ven.item_preco ip where ip.sequencial_tabela_preco = tp.sequencial_tabla)",
                        "ORA-00904: \"TP\".\"SEQUENCIAL_TABLA\": invalid identifier"));
  cases.push_back(fails("UnknownColumnInUpdate",
                        "UPDATE ZEPRA_VEN.TABELA_PRECO SET DESCRICAO = 'x' WHERE NUMERO_TABLA = 501",
                        "ORA-00904: \"NUMERO_TABLA\": invalid identifier"));
  cases.push_back(fails("UnknownColumnInInsertList", "insert into teste.pessoa (id, nome_errado) values (9, 'x')",
                        "ORA-00904: \"NOME_ERRADO\": invalid identifier"));
  cases.push_back(fails("UnknownColumnInBlock",
                        "BEGIN UPDATE zepra_ven.tabela_preco SET descricao_errada = 'x'; COMMIT; END;",
                        "ORA-00904: \"DESCRICAO_ERRADA\": invalid identifier"));
  cases.push_back(rows("QuotedKnownColumnAndStringStayApart",
                       "select \"NUMERO_TABELA\", 'NUMERO_TABELA' from zepra_ven.tabela_preco where "
                       "sequencial_tabela_preco = 10",
                       "501, 'NUMERO_TABELA'"));
  return cases;
}

class CorpusTest : public ::testing::TestWithParam<CorpusCase> {
 protected:
  static void SetUpTestSuite() {
    s_database = std::make_unique<TemporaryDatabase>();
    s_connection = s_database->open();
    installPricingFixture(*s_connection);
    executeRaw(*s_connection, kJoinTables);
    s_connection->addProcedure("ZEPRA.SET_NLS_PARAMETERS", {0, 0, [](RoutineContext&, std::span<const Value>) {}});
    s_connection->addProcedure("ZEPRA.PKG_ZEPRA.SET_EMPRESA",
                               {1, 1, [](RoutineContext& context, std::span<const Value> arguments) {
                                  context.connection.state().variables["EMPRESA"] = arguments[0];
                                }});
    s_connection->addFunction("ZEPRA.PKG_ZEPRA.GET_EMPRESA",
                              {0, 0, false, [](RoutineContext& context, std::span<const Value>) {
                                 return context.connection.state().variables["EMPRESA"];
                               }});
    s_connection->addFunction("ZEPRA.PERMISSAO_EMPRESA",
                              {1, 1, true, [](RoutineContext&, std::span<const Value> arguments) {
                                 const Value& company = arguments[0];
                                 const bool allowed = std::holds_alternative<std::int64_t>(company) &&
                                                      std::get<std::int64_t>(company) != 1;
                                 return Value(std::int64_t{allowed ? 1 : 0});
                               }});
  }
  static void TearDownTestSuite() {
    s_connection.reset();
    s_database.reset();
  }

  static std::unique_ptr<TemporaryDatabase> s_database;
  static std::unique_ptr<Connection> s_connection;
};

std::unique_ptr<TemporaryDatabase> CorpusTest::s_database;
std::unique_ptr<Connection> CorpusTest::s_connection;

std::vector<std::string> rowTexts(const std::vector<Row>& rows) {
  std::vector<std::string> texts;
  for (const Row& row : rows) texts.push_back(show(std::vector<Row>{row}));
  return texts;
}

TEST_P(CorpusTest, GivesTheOracleResult) {
  const CorpusCase& corpusCase = GetParam();
  Connection& connection = *s_connection;
  // Every case leaves the database as it found it.
  connection.begin();
  try {
    std::vector<Row> result = run(connection, corpusCase.text, corpusCase.binds);
    if (!corpusCase.check.empty()) result = run(connection, corpusCase.check, corpusCase.checkBinds);
    connection.rollback();
    ASSERT_FALSE(corpusCase.error) << "expected an error with \"" << corpusCase.expected << "\", got rows "
                                   << show(result);
    if (corpusCase.anyOrder) {
      std::vector<std::string> actual = rowTexts(result);
      std::sort(actual.begin(), actual.end());
      std::vector<std::string> expected;
      std::string remaining = corpusCase.expected;
      for (std::size_t end; !remaining.empty(); remaining = end == std::string::npos ? "" : remaining.substr(end + 2)) {
        end = remaining.find("; ");
        expected.push_back(remaining.substr(0, end));
      }
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(actual, expected);
    } else {
      EXPECT_EQ(show(result), corpusCase.expected);
    }
  } catch (const Error& error) {
    connection.rollback();
    ASSERT_TRUE(corpusCase.error) << "unexpected error: " << error.what();
    EXPECT_NE(std::string(error.what()).find(corpusCase.expected), std::string::npos) << error.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Dialect, CorpusTest, ::testing::ValuesIn(corpus()),
                         [](const ::testing::TestParamInfo<CorpusCase>& info) { return info.param.name; });

}  // namespace
}  // namespace oracompat::testing
