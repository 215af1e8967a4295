// The dialect tests' suite database: see pricing_fixture.h.
#include "support/pricing_fixture.h"

#include "support/test_database.h"

namespace oracompat::testing {

namespace {

// Integers and reals become a double, and any other value, such as NULL or text, becomes 0.0. The
// routines below therefore read a missing or text argument as zero.
double number(const Value& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return static_cast<double>(*integer);
  if (const auto* real = std::get_if<double>(&value)) return *real;
  return 0.0;
}

// Each table is named with a double underscore where the tests' statements use a dot, as
// teste__pessoa is queried as teste.pessoa in the other tests. Only the columns the cases read are
// declared.
constexpr const char* kSchema = R"sql(
CREATE TABLE zepra_ven__tabela_preco (
  sequencial_tabela_preco NUMBER(10) PRIMARY KEY, numero_tabela NUMBER(6), descricao VARCHAR2(60),
  codigo_empresa NUMBER(4), formula_valida VARCHAR2(1), cancelado NUMBER(1), sequencial_tabela_base NUMBER(10),
  atualiza_conforme_tabela_base NUMBER(1), id_tipo_tabela NUMBER(4), tipo_preco VARCHAR2(2),
  percentual_comissao NUMBER(8,4), percentual_margem NUMBER(8,4), percentual_investimentos NUMBER(8,4),
  percentual_taxa_contratual NUMBER(8,4), percentual_prazo_pagamento NUMBER(8,4), percentual_impostos NUMBER(8,4),
  frete_kg NUMBER(14,4), frete_tonelada NUMBER(14,4), quantidade_km NUMBER(8), formula VARCHAR2(4000));
CREATE TABLE zepra_ven__tipo_tabela (id_tipo_tabela NUMBER(4) PRIMARY KEY, descricao VARCHAR2(60));
CREATE TABLE zepra_ven__item_preco (
  sequencial_item_preco NUMBER(10) PRIMARY KEY, sequencial_tabela_preco NUMBER(10), sequencial_produto NUMBER(10),
  preco NUMBER(14,4), percentual_margem NUMBER(8,4), sequencial_condicao_pagamento NUMBER(10),
  permite_desconto NUMBER(1), calculo_automatico NUMBER(1), comissao NUMBER(8,4), desconto NUMBER(8,4),
  alterado NUMBER(1), venda_liberada NUMBER(1), permite_alterar_preco NUMBER(1), alterado2 NUMBER(1),
  preco_custo NUMBER(14,4), vencimento_custo DATE, sob_consulta NUMBER(1), forma_apuracao NUMBER(1),
  fator_apuracao NUMBER(14,4));
CREATE TABLE zepra_ven__produto (
  sequencial_produto NUMBER(10) PRIMARY KEY, codigo_produto NUMBER(10), codigo_material NUMBER(10),
  descricao VARCHAR2(250), codigo_unidade_medida VARCHAR2(3), sequencial_linha NUMBER(10), codigo_grupo NUMBER(6),
  principal NUMBER(1));
CREATE TABLE zepra_ven__linha (sequencial_linha NUMBER(10) PRIMARY KEY, codigo_linha VARCHAR2(10),
  descricao VARCHAR2(30));
CREATE TABLE zepra_mat__familia (codigo_familia NUMBER(6) PRIMARY KEY, nome VARCHAR2(40));
CREATE TABLE zepra_mat__material (codigo_material NUMBER(10) PRIMARY KEY, codigo_familia NUMBER(6),
  tipo_material VARCHAR2(1), situacao VARCHAR2(1));
CREATE TABLE zepra_mat__grupo (codigo_grupo NUMBER(6), codigo_familia NUMBER(6), nome VARCHAR2(40));
CREATE TABLE zepra_ven__pedido (sequencial_pedido NUMBER(10) PRIMARY KEY, data_entrega DATE, data_emissao DATE);
CREATE TABLE zepra_ven__estoque_reservado (sequencial_pedido NUMBER(10), sequencial_produto_principal NUMBER(10));
CREATE TABLE zepra_ven__parametros (codigo_empresa NUMBER(4) PRIMARY KEY, forma_estoque_comercial VARCHAR2(1),
  almoxarifado_padrao NUMBER(6), insere_produto_base NUMBER(1), exclui_produto_base NUMBER(1));
CREATE TABLE zepra_ven__v_relacao_faturamento (sequencial_produto NUMBER(10), data_faturamento DATE,
  quantidade_peso NUMBER(14,4), quantidade_unitaria NUMBER(14,4), valor_produto_item NUMBER(14,4),
  operacao_categoria VARCHAR2(1), situacao_nota VARCHAR2(1), codigo_empresa NUMBER(4));
CREATE TABLE zepra_mat__item_compra (codigo_material NUMBER(10), valor_unitario NUMBER(14,4),
  ano_ordem_compra NUMBER(4), numero_ordem_compra NUMBER(8));
CREATE TABLE zepra_mat__grupo_usuario (codigo_grupo NUMBER(6), codigo_familia NUMBER(6), manutencao NUMBER(1),
  usuario VARCHAR2(30));
CREATE TABLE zepra_pcp__lote_entrada (sequencial_produto NUMBER(10), peso NUMBER(14,4), cancelado NUMBER(1),
  codigo_almoxarifado NUMBER(6), expedido NUMBER(1));
CREATE TABLE zepra__empresas_permitidas (codigo_empresa NUMBER(4));
CREATE TABLE zepra_mat__almoxarifado (codigo_almoxarifado NUMBER(6) PRIMARY KEY, nome VARCHAR2(60),
  codigo_empresa NUMBER(4), ativo NUMBER(1));
CREATE TABLE zepra_ven__historico_precificacao (id_historico_precificacao NUMBER(10) PRIMARY KEY,
  sequencial_tabela_preco NUMBER(10), usuario VARCHAR2(30), data DATE, atualizou_tabela_filha NUMBER(1));
CREATE TABLE zepra_ven__hist_precificacao_prod (hist_precificacao_prod NUMBER(10) PRIMARY KEY,
  id_historico_precificacao NUMBER(10), sequencial_item_preco NUMBER(10), preco_anterior NUMBER(14,4),
  tipo_base VARCHAR2(30), base_calculo NUMBER, margem NUMBER, preco_calculado NUMBER, preco_ajustado NUMBER);
CREATE TABLE zepra_ven__ajuste_preco (id_ajuste_preco NUMBER(10) PRIMARY KEY, id_tabela_preco NUMBER(10),
  data_processamento DATE, usuario_processamento VARCHAR2(30), situacao NUMBER(1));
CREATE TABLE zepra_ven__ajuste_preco_item (id_ajuste_preco_item NUMBER(10) PRIMARY KEY, id_ajuste_preco NUMBER(10),
  sequencial_produto NUMBER(10), preco_anterior NUMBER(14,4), preco_base NUMBER(14,4), preco_calculado NUMBER(14,4),
  situacao NUMBER(1));
)sql";

// Reference table 10 (company 1) has products 100 (reserved order due, KG,
// sales on two days), 200 (no reservation, unit, no sales, blocked), 300
// (family/group the user may not maintain) and 400 (group without a row in
// zepra_mat.grupo). Table 20 is based on 10; table 30 on 10 as well.
constexpr const char* kRows = R"sql(
INSERT INTO zepra_ven__tipo_tabela VALUES (1, 'Varejo');
INSERT INTO zepra_ven__tabela_preco VALUES
  (10, 501, 'Tabela base', 1, 'S', 0, NULL, 0, 1, 'UN', 1, 10, 0, 0, 0, 0, 0, 0, 0, 'valor=preco_base'),
  (20, 502, 'Tabela filha', 1, NULL, 0, 10, 1, 1, 'CO', 2, 15, 1, 2, 3, 4, 0.5, 50, 120, 'valor=preco_base*1.1'),
  (30, 503, 'Outra filha', 2, 'N', 1, 10, 0, 1, 'UN', 0, 0, 0, 0, 0, 0, 0, 0, 0, 'valor=1');
INSERT INTO zepra_ven__item_preco VALUES
  (1001, 10, 1, 12.5, 0, 7, 1, 0, 0, 2, 0, 1, 1, 0, 9.1234, 45300, NULL, 1, 1.5),
  (1002, 10, 2, 8, 5, NULL, 0, 0, 0, 0, 0, NULL, 0, 0, 4, NULL, 0, 0, 1),
  (1003, 10, 3, 20, 0, NULL, 0, 0, 0, 0, 0, 0, 0, 0, 10, NULL, 0, 0, 1),
  (1004, 10, 4, 30, 0, NULL, 0, 0, 0, 0, 0, 0, 0, 0, 10, NULL, 0, 0, 1),
  (2001, 20, 1, 13, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, 0, 0, 1),
  (2005, 20, 5, 3, 7, NULL, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, 0, 0, 1);
INSERT INTO zepra_ven__produto VALUES
  (1, 100, 11, 'Queijo', 'KG', 1, 50, NULL),
  (2, 200, 12, 'Vinho', 'UN', 2, 50, 1),
  (3, 300, 13, 'Azeite', 'UN', 2, 60, 1),
  (4, 400, 14, 'Sal', 'UN', 1, 70, 1),
  (5, 500, 15, 'Cafe', 'UN', 1, 50, 1);
INSERT INTO zepra_ven__linha VALUES (1, 'L1', 'Frios'), (2, 'L2', 'Bebidas');
INSERT INTO zepra_mat__familia VALUES (5, 'Mercearia'), (6, 'Importados');
INSERT INTO zepra_mat__material VALUES (11, 5, 'P', 'A'), (12, 5, 'P', 'B'), (13, 6, 'P', 'A'),
  (14, 5, 'P', 'A'), (15, 5, 'P', 'A');
INSERT INTO zepra_mat__grupo VALUES (50, 5, 'Laticinios'), (60, 6, 'Oleos');
INSERT INTO zepra_ven__pedido VALUES (900, NULL, 45360), (901, 45400, 45300);
INSERT INTO zepra_ven__estoque_reservado VALUES (900, 1), (900, 1), (901, 2);
INSERT INTO zepra_ven__parametros VALUES (1, 'S', 7, 1, 0), (2, 'F', NULL, 0, 1);
INSERT INTO zepra_ven__v_relacao_faturamento VALUES
  (1, 45364, 10, 4, 100, 'V', 'N', 1),
  (1, 45364, 2, 1, 20, 'R', 'N', 1),
  (1, 45355, 6, 3, 60, 'V', 'N', 1),
  (1, 45365, 99, 99, 999, 'V', 'C', 1),
  (1, 45366, 99, 99, 999, 'V', 'N', 1),
  (2, 45300, 99, 99, 999, 'V', 'N', 1);
INSERT INTO zepra_mat__item_compra VALUES (11, 7.5, 2023, 10), (11, 8.25, 2024, 2), (11, 9, 2023, 99);
INSERT INTO zepra_mat__grupo_usuario VALUES (50, 5, 1, 'ANALISTA'), (70, 5, 1, 'ANALISTA'), (60, 6, 0, 'ANALISTA');
INSERT INTO zepra_pcp__lote_entrada VALUES (1, 3.5, 0, 7, 0), (1, 1, 0, 7, 0), (1, 100, 1, 7, 0), (1, 100, 0, 8, 0);
INSERT INTO zepra__empresas_permitidas VALUES (1);
INSERT INTO zepra_mat__almoxarifado VALUES (7, 'Central', 1, 1), (8, 'Filial', 2, 0);
)sql";

}  // namespace

// The schema must run before the rows, because the inserts need the tables. The routines and
// sequences are registered afterwards on the same connection.
void installPricingFixture(Connection& connection) {
  executeRaw(connection, kSchema);
  executeRaw(connection, kRows);
  // A ManualClock fixed at kFixtureNow gives every time-dependent statement the same "now" on
  // every run.
  connection.setClock(std::make_shared<base::ManualClock>(kFixtureNow));
  // Matches the usuario 'ANALISTA' rows of zepra_mat__grupo_usuario. The manutencao flag there
  // decides which of product 100's and 300's groups this user may maintain.
  connection.state().user = "ANALISTA";

  // The result is half of the first argument, so 20 gives 10.0. A NULL or text first argument
  // gives 0.0.
  connection.addFunction("ZEPRA_MAT.CUSTO_MEDIO", {3, 3, true, [](RoutineContext&, std::span<const Value> arguments) {
                                                      return Value(number(arguments[0]) / 2.0);
                                                    }});
  connection.addFunction("ZEPRA_MAT.VALOR_ULTIMA_COMPRA",
                         {2, 2, true, [](RoutineContext&, std::span<const Value> arguments) {
                            // Returns 0.0 only for material 12, which belongs to product 200 in
                            // kRows. Any other first argument gives 6.0.
                            return Value(number(arguments[0]) == 12 ? 0.0 : 6.0);
                          }});
  connection.addFunction("ZEPRA_MAT.PKG_SOLICITACAO_COMPRA.QUANTIDADE_SOLICITACAO",
                         {6, 6, true, [](RoutineContext&, std::span<const Value>) { return Value(std::int64_t{2}); }});
  connection.addFunction("ZEPRA_MAT.PKG_ORDEM_COMPRA.QUANTIDADE_PENDENTE",
                         {2, 2, true, [](RoutineContext&, std::span<const Value> arguments) {
                            // The result is the first argument minus 10, so 11 gives 1.0.
                            return Value(number(arguments[0]) - 10.0);
                          }});
  // Available stock: one row per product of the material, company 1.
  connection.addTableFunction(
      "ZEPRA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_COMERCIAL_DISPONIVEL",
      {{"SEQUENCIAL_PRODUTO", "CODIGO_EMPRESA", "PESO_TRANSITO", "QUANTIDADE_TRANSITO"},
       4,
       [](RoutineContext&, std::span<const Value> arguments, std::vector<std::vector<Value>>& rows) {
         // The material comes from the second argument. Each call produces exactly one row, whose
         // product is that material minus 10, so material 11 gives product 1, in line with
         // materials 11 to 15 belonging to products 1 to 5 in kRows.
         const double material = number(arguments[1]);
         // The row's company is always 1, its transit weight 1.5 and its transit quantity 4.
         rows.push_back({Value(material - 10.0), Value(std::int64_t{1}), Value(1.5), Value(std::int64_t{4})});
       }});
  connection.addTableFunction("ZEPRA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_ESTOQUE_ATUAL",
                              {{"PESO", "QUANTIDADE"},
                               4,
                               [](RoutineContext&, std::span<const Value> arguments,
                                  std::vector<std::vector<Value>>& rows) {
                                 // One row per call, with a weight of ten times the third argument
                                 // (a third argument of 2 gives 20.0) and a quantity of 3.
                                 rows.push_back({Value(number(arguments[2]) * 10.0), Value(std::int64_t{3})});
                               }});
  // The day's stock account: material 11 only.
  connection.addTableFunction("ZEPRA_MAT.PPL_CONTA_CORRENTE_ESTOQUE.FNC_CONTA_CORRENTE_ESTOQUE",
                              {{"CODIGO_MATERIAL"},
                               6,
                               [](RoutineContext&, std::span<const Value>, std::vector<std::vector<Value>>& rows) {
                                 // Returns one row with material 11 whatever the arguments, so
                                 // only material 11 appears in this account.
                                 rows.push_back({Value(std::int64_t{11})});
                               }});
  // The value 5000 lies above every sequencial_item_preco inserted in kRows, the highest of which
  // is 2005.
  connection.createSequence("ZEPRA_VEN.SQ_ITEM_PRECO", 5000);
  connection.createSequence("ZEPRA_VEN.SQ_HISTORICO_PRECIFICACAO", 1);
  connection.createSequence("ZEPRA_VEN.SQ_HIST_PRECIFICACAO_PROD", 1);
  // The value 70 is given for the adjustment item sequence. zepra_ven__ajuste_preco_item starts
  // with no rows.
  connection.createSequence("ZEPRA_VEN.SQ_AJUSTE_PRECO_ITEM", 70);
}

}  // namespace oracompat::testing
