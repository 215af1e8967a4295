// DDL of the development suite database; see schema.h.
//
// Codes and keys are NUMBER(8) / NUMBER(10), prices NUMBER(14,4), quantities
// NUMBER(15,4), flags NUMBER(1), dates DATE (REAL days since 1899-12-30, local
// time). History values that the module stores unrounded are plain NUMBER:
// the dialect rounds what goes into a NUMBER(p,s) column to its scale, as
// Oracle does.
#include "suitedb/schema.h"

#include <sqlite3.h>

#include "suitedb/sqlite_statement.h"

namespace suitedb {

namespace {

// Each zepra table is named as its dialect object in lower case, schema and name joined by a
// double underscore: ZEPRA_VEN.ITEM_PRECO is stored as zepra_ven__item_preco. The three suitedb__
// tables hold the database's own accounts, roles and generation notes. requireDevelopmentDatabase
// tells a suite database apart by suitedb__database_user, and registerRoutines hides every
// suitedb__ name from statements. The two views are plain SQLite views over these tables.
// zepra__empresas_permitidas calls suitedb_session_user(), so reading it on a connection where
// that function was never registered fails in SQLite.
constexpr const char* tablesScript = R"SQL(
CREATE TABLE suitedb__database_user (
  user_name VARCHAR2(30) NOT NULL PRIMARY KEY,
  password_hash VARCHAR2(200) NOT NULL);
CREATE TABLE suitedb__database_role (
  role_name VARCHAR2(30) NOT NULL PRIMARY KEY,
  password_hash VARCHAR2(200) NOT NULL);
CREATE TABLE suitedb__generation (
  name VARCHAR2(30) NOT NULL PRIMARY KEY,
  value VARCHAR2(100));

CREATE TABLE zepra_fis__empresa (
  codigo_empresa NUMBER(8) NOT NULL PRIMARY KEY,
  razao_social VARCHAR2(60) NOT NULL,
  nome_fantasia VARCHAR2(40),
  uf CHAR(2),
  cnpj VARCHAR2(18));
CREATE TABLE zepra__usuario_empresa (
  usuario VARCHAR2(30) NOT NULL,
  codigo_empresa NUMBER(8) NOT NULL,
  PRIMARY KEY (usuario, codigo_empresa));
-- The companies of the connected database user; suitedb_session_user() is
-- registered on each connection by prepareConnection.
CREATE VIEW zepra__empresas_permitidas AS
SELECT codigo_empresa FROM zepra__usuario_empresa WHERE usuario = suitedb_session_user();

CREATE TABLE zepra_mat__almoxarifado (
  codigo_almoxarifado NUMBER(8) NOT NULL PRIMARY KEY,
  nome VARCHAR2(40) NOT NULL,
  codigo_empresa NUMBER(8) NOT NULL,
  ativo NUMBER(1) NOT NULL);
CREATE TABLE zepra_mat__familia (
  codigo_familia NUMBER(8) NOT NULL PRIMARY KEY,
  nome VARCHAR2(30) NOT NULL);
CREATE TABLE zepra_mat__grupo (
  codigo_familia NUMBER(8) NOT NULL,
  codigo_grupo NUMBER(8) NOT NULL,
  nome VARCHAR2(30) NOT NULL,
  PRIMARY KEY (codigo_familia, codigo_grupo));
CREATE TABLE zepra_mat__material (
  codigo_material NUMBER(10) NOT NULL PRIMARY KEY,
  descricao VARCHAR2(120) NOT NULL,
  codigo_familia NUMBER(8) NOT NULL,
  tipo_material CHAR(1) NOT NULL,
  situacao CHAR(1) NOT NULL,
  codigo_unidade_medida VARCHAR2(3));
CREATE TABLE zepra_mat__grupo_usuario (
  usuario VARCHAR2(30) NOT NULL,
  codigo_familia NUMBER(8) NOT NULL,
  codigo_grupo NUMBER(8) NOT NULL,
  manutencao NUMBER(1) NOT NULL,
  PRIMARY KEY (usuario, codigo_familia, codigo_grupo));
CREATE TABLE zepra_mat__ordem_compra (
  ano_ordem_compra NUMBER(4) NOT NULL,
  numero_ordem_compra NUMBER(10) NOT NULL,
  codigo_empresa NUMBER(8) NOT NULL,
  codigo_almoxarifado NUMBER(8) NOT NULL,
  data_emissao DATE NOT NULL,
  situacao CHAR(1) NOT NULL,
  PRIMARY KEY (ano_ordem_compra, numero_ordem_compra));
CREATE TABLE zepra_mat__item_compra (
  ano_ordem_compra NUMBER(4) NOT NULL,
  numero_ordem_compra NUMBER(10) NOT NULL,
  item NUMBER(4) NOT NULL,
  codigo_material NUMBER(10) NOT NULL,
  quantidade NUMBER(15,4) NOT NULL,
  quantidade_recebida NUMBER(15,4) NOT NULL,
  valor_unitario NUMBER(14,4) NOT NULL,
  cancelado NUMBER(1) NOT NULL,
  PRIMARY KEY (ano_ordem_compra, numero_ordem_compra, item));
CREATE TABLE zepra_mat__solicitacao_compra (
  numero_solicitacao NUMBER(10) NOT NULL PRIMARY KEY,
  codigo_empresa NUMBER(8) NOT NULL,
  codigo_almoxarifado NUMBER(8) NOT NULL,
  data_solicitacao DATE NOT NULL,
  situacao CHAR(1) NOT NULL);
CREATE TABLE zepra_mat__item_solicitacao_compra (
  numero_solicitacao NUMBER(10) NOT NULL,
  item NUMBER(4) NOT NULL,
  codigo_material NUMBER(10) NOT NULL,
  quantidade NUMBER(15,4) NOT NULL,
  quantidade_atendida NUMBER(15,4) NOT NULL,
  PRIMARY KEY (numero_solicitacao, item));
CREATE TABLE zepra_mat__entrada_material (
  sequencial_entrada NUMBER(10) NOT NULL PRIMARY KEY,
  codigo_empresa NUMBER(8) NOT NULL,
  codigo_almoxarifado NUMBER(8) NOT NULL,
  codigo_material NUMBER(10) NOT NULL,
  data_entrada DATE NOT NULL,
  quantidade NUMBER(15,4) NOT NULL,
  peso NUMBER(15,4) NOT NULL,
  valor_unitario NUMBER(14,4) NOT NULL,
  cancelado NUMBER(1) NOT NULL);
CREATE TABLE zepra_mat__saldo_estoque (
  codigo_almoxarifado NUMBER(8) NOT NULL,
  codigo_material NUMBER(10) NOT NULL,
  peso NUMBER(15,4) NOT NULL,
  quantidade NUMBER(15,4) NOT NULL,
  peso_reservado NUMBER(15,4) NOT NULL,
  quantidade_reservada NUMBER(15,4) NOT NULL,
  peso_transito NUMBER(15,4) NOT NULL,
  quantidade_transito NUMBER(15,4) NOT NULL,
  PRIMARY KEY (codigo_almoxarifado, codigo_material));

CREATE TABLE zepra_pcp__lote_entrada (
  sequencial_lote NUMBER(10) NOT NULL PRIMARY KEY,
  sequencial_produto NUMBER(10) NOT NULL,
  codigo_almoxarifado NUMBER(8) NOT NULL,
  data_entrada DATE NOT NULL,
  peso NUMBER(15,4) NOT NULL,
  cancelado NUMBER(1) NOT NULL,
  expedido NUMBER(1) NOT NULL);

CREATE TABLE zepra_ven__linha (
  sequencial_linha NUMBER(10) NOT NULL PRIMARY KEY,
  codigo_linha VARCHAR2(10) NOT NULL,
  descricao VARCHAR2(30) NOT NULL);
CREATE TABLE zepra_ven__produto (
  sequencial_produto NUMBER(10) NOT NULL PRIMARY KEY,
  codigo_produto NUMBER(10) NOT NULL UNIQUE,
  codigo_material NUMBER(10) NOT NULL,
  descricao VARCHAR2(250) NOT NULL,
  codigo_unidade_medida VARCHAR2(3) NOT NULL,
  sequencial_linha NUMBER(10) NOT NULL,
  codigo_grupo NUMBER(8),
  principal NUMBER(1));
CREATE TABLE zepra_ven__pedido (
  sequencial_pedido NUMBER(10) NOT NULL PRIMARY KEY,
  codigo_empresa NUMBER(8) NOT NULL,
  numero_pedido NUMBER(10) NOT NULL,
  data_emissao DATE NOT NULL,
  data_entrega DATE);
CREATE TABLE zepra_ven__estoque_reservado (
  sequencial_estoque_reservado NUMBER(10) NOT NULL PRIMARY KEY,
  sequencial_pedido NUMBER(10) NOT NULL,
  sequencial_produto_principal NUMBER(10) NOT NULL,
  codigo_almoxarifado NUMBER(8) NOT NULL,
  quantidade NUMBER(15,4) NOT NULL,
  peso NUMBER(15,4) NOT NULL);
CREATE TABLE zepra_ven__parametros (
  codigo_empresa NUMBER(8) NOT NULL PRIMARY KEY,
  forma_estoque_comercial CHAR(1),
  almoxarifado_padrao NUMBER(8),
  insere_produto_base NUMBER(1),
  exclui_produto_base NUMBER(1),
  permite_desconto NUMBER(1),
  venda_liberada NUMBER(1),
  permite_alterar_preco_venda NUMBER(1),
  sobconsulta NUMBER(1),
  forma_apuracao_volume_vendido NUMBER(1));
CREATE TABLE zepra_ven__condicao_pagamento (
  sequencial_condicao_pagamento NUMBER(10) NOT NULL PRIMARY KEY,
  descricao VARCHAR2(40) NOT NULL);
CREATE TABLE zepra_ven__tipo_tabela (
  id_tipo_tabela NUMBER(8) NOT NULL PRIMARY KEY,
  descricao VARCHAR2(40) NOT NULL);
CREATE TABLE zepra_ven__tabela_preco (
  sequencial_tabela_preco NUMBER(10) NOT NULL PRIMARY KEY,
  numero_tabela NUMBER(8) NOT NULL,
  descricao VARCHAR2(60) NOT NULL,
  codigo_empresa NUMBER(8) NOT NULL,
  id_tipo_tabela NUMBER(8) NOT NULL,
  tipo_preco VARCHAR2(2) NOT NULL,
  cancelado NUMBER(1) NOT NULL,
  formula_valida CHAR(1),
  sequencial_tabela_base NUMBER(10),
  atualiza_conforme_tabela_base NUMBER(1),
  percentual_comissao NUMBER(7,4),
  percentual_margem NUMBER(7,4),
  percentual_investimentos NUMBER(7,4),
  percentual_taxa_contratual NUMBER(7,4),
  percentual_prazo_pagamento NUMBER(7,4),
  percentual_impostos NUMBER(7,4),
  frete_kg NUMBER(14,4),
  frete_tonelada NUMBER(14,4),
  quantidade_km NUMBER(10,2),
  formula VARCHAR2(4000));
CREATE TABLE zepra_ven__item_preco (
  sequencial_item_preco NUMBER(10) NOT NULL PRIMARY KEY,
  sequencial_produto NUMBER(10) NOT NULL,
  sequencial_tabela_preco NUMBER(10) NOT NULL,
  preco NUMBER(14,4),
  sequencial_condicao_pagamento NUMBER(10),
  permite_desconto NUMBER(1),
  calculo_automatico NUMBER(1),
  comissao NUMBER(7,4),
  desconto NUMBER(7,4),
  alterado NUMBER(1),
  venda_liberada NUMBER(1),
  permite_alterar_preco NUMBER(1),
  alterado2 NUMBER(1),
  preco_custo NUMBER(14,4),
  vencimento_custo DATE,
  percentual_margem NUMBER(7,4),
  sob_consulta NUMBER(1),
  forma_apuracao NUMBER(1),
  fator_apuracao NUMBER(15,4));
CREATE TABLE zepra_ven__nota_fiscal (
  sequencial_nota NUMBER(10) NOT NULL PRIMARY KEY,
  codigo_empresa NUMBER(8) NOT NULL,
  codigo_almoxarifado NUMBER(8) NOT NULL,
  numero_nota NUMBER(10) NOT NULL,
  data_faturamento DATE NOT NULL,
  operacao_categoria CHAR(1) NOT NULL,
  situacao_nota CHAR(1) NOT NULL);
CREATE TABLE zepra_ven__nota_fiscal_item (
  sequencial_nota_item NUMBER(10) NOT NULL PRIMARY KEY,
  sequencial_nota NUMBER(10) NOT NULL,
  sequencial_produto NUMBER(10) NOT NULL,
  quantidade_peso NUMBER(15,4) NOT NULL,
  quantidade_unitaria NUMBER(15,4) NOT NULL,
  valor_produto_item NUMBER(14,2) NOT NULL);
-- Billing lines as the sales figures read them: returns ('R') count against
-- sales, so their quantities and values come out negative.
CREATE VIEW zepra_ven__v_relacao_faturamento AS
SELECT n.codigo_empresa, n.codigo_almoxarifado, n.sequencial_nota, n.numero_nota, n.data_faturamento,
       n.operacao_categoria, n.situacao_nota, i.sequencial_nota_item, i.sequencial_produto,
       CASE n.operacao_categoria WHEN 'R' THEN -i.quantidade_peso ELSE i.quantidade_peso END AS quantidade_peso,
       CASE n.operacao_categoria WHEN 'R' THEN -i.quantidade_unitaria ELSE i.quantidade_unitaria END
         AS quantidade_unitaria,
       CASE n.operacao_categoria WHEN 'R' THEN -i.valor_produto_item ELSE i.valor_produto_item END
         AS valor_produto_item
  FROM zepra_ven__nota_fiscal n
  JOIN zepra_ven__nota_fiscal_item i ON i.sequencial_nota = n.sequencial_nota;

CREATE TABLE zepra_ven__historico_precificacao (
  id_historico_precificacao NUMBER(10) NOT NULL PRIMARY KEY,
  sequencial_tabela_preco NUMBER(10) NOT NULL,
  usuario VARCHAR2(30) NOT NULL,
  data DATE NOT NULL,
  atualizou_tabela_filha NUMBER(1) NOT NULL);
CREATE TABLE zepra_ven__hist_precificacao_prod (
  hist_precificacao_prod NUMBER(10) NOT NULL PRIMARY KEY,
  id_historico_precificacao NUMBER(10) NOT NULL,
  sequencial_item_preco NUMBER(10) NOT NULL,
  preco_anterior NUMBER(14,4),
  tipo_base VARCHAR2(30),
  base_calculo NUMBER,
  margem NUMBER,
  preco_calculado NUMBER,
  preco_ajustado NUMBER);
CREATE TABLE zepra_ven__ajuste_preco (
  id_ajuste_preco NUMBER(10) NOT NULL PRIMARY KEY,
  id_tabela_preco NUMBER(10) NOT NULL,
  data_processamento DATE NOT NULL,
  usuario_processamento VARCHAR2(30) NOT NULL,
  situacao NUMBER(1) NOT NULL);
CREATE TABLE zepra_ven__ajuste_preco_item (
  id_ajuste_preco_item NUMBER(10) NOT NULL PRIMARY KEY,
  id_ajuste_preco NUMBER(10) NOT NULL,
  sequencial_produto NUMBER(10) NOT NULL,
  preco_anterior NUMBER(14,4),
  preco_base NUMBER(14,4),
  preco_calculado NUMBER(14,4),
  situacao NUMBER(1) NOT NULL);
)SQL";

// Created after the bulk load of demo data, which is faster than keeping them
// up to date row by row. Where a routine orders its rows (the latest receipt,
// a material's products), the index carries the order too, so a call is one
// probe with no sort.
constexpr const char* indexesScript = R"SQL(
CREATE INDEX zepra_mat__almoxarifado_empresa ON zepra_mat__almoxarifado (codigo_empresa);
CREATE INDEX zepra_mat__grupo_codigo ON zepra_mat__grupo (codigo_grupo);
CREATE INDEX zepra_mat__material_familia ON zepra_mat__material (codigo_familia);
CREATE INDEX zepra_mat__item_compra_material
  ON zepra_mat__item_compra (codigo_material, ano_ordem_compra, numero_ordem_compra);
CREATE INDEX zepra_mat__item_solicitacao_material ON zepra_mat__item_solicitacao_compra (codigo_material);
CREATE INDEX zepra_mat__entrada_material_material
  ON zepra_mat__entrada_material (codigo_material, data_entrada, sequencial_entrada);
CREATE INDEX zepra_mat__entrada_material_almoxarifado
  ON zepra_mat__entrada_material (codigo_almoxarifado, data_entrada);
CREATE INDEX zepra_pcp__lote_entrada_produto ON zepra_pcp__lote_entrada (sequencial_produto, codigo_almoxarifado);
CREATE INDEX zepra_ven__produto_material ON zepra_ven__produto (codigo_material, sequencial_produto);
CREATE INDEX zepra_ven__estoque_reservado_produto ON zepra_ven__estoque_reservado (sequencial_produto_principal);
CREATE INDEX zepra_ven__estoque_reservado_pedido ON zepra_ven__estoque_reservado (sequencial_pedido);
CREATE INDEX zepra_ven__tabela_preco_numero ON zepra_ven__tabela_preco (codigo_empresa, numero_tabela);
CREATE INDEX zepra_ven__tabela_preco_base ON zepra_ven__tabela_preco (sequencial_tabela_base);
CREATE UNIQUE INDEX zepra_ven__item_preco_tabela ON zepra_ven__item_preco (sequencial_tabela_preco, sequencial_produto);
CREATE INDEX zepra_ven__nota_fiscal_data ON zepra_ven__nota_fiscal (codigo_empresa, data_faturamento);
CREATE INDEX zepra_ven__nota_fiscal_almoxarifado ON zepra_ven__nota_fiscal (codigo_almoxarifado, data_faturamento);
CREATE INDEX zepra_ven__nota_fiscal_item_nota ON zepra_ven__nota_fiscal_item (sequencial_nota);
CREATE INDEX zepra_ven__historico_precificacao_data ON zepra_ven__historico_precificacao (data);
CREATE INDEX zepra_ven__hist_precificacao_prod_historico
  ON zepra_ven__hist_precificacao_prod (id_historico_precificacao);
CREATE INDEX zepra_ven__ajuste_preco_item_ajuste ON zepra_ven__ajuste_preco_item (id_ajuste_preco);
)SQL";

}  // namespace

// Runs the whole table and view script; only primary keys and the UNIQUE on codigo_produto are
// indexed yet, so rows can be bulk loaded before createIndexes. No CREATE here says IF NOT EXISTS,
// so on a database that already holds these tables SQLite reports "already exists" at the first
// statement.
void createTables(sqlite3* db) { executeScript(db, tablesScript); }

// Call after the data is loaded, since each CREATE INDEX builds its index from the rows already
// present. The unique index on zepra_ven__item_preco (sequencial_tabela_preco, sequencial_produto)
// makes the pair a key. Creating it fails if loaded data repeats a product within a price table.
// Once it exists, any insert or update that would repeat the pair fails too. Each index name is
// new to the script, so a second run meets an existing name and errors as well.
void createIndexes(sqlite3* db) { executeScript(db, indexesScript); }

// Builds an empty schema in one step, for a database that gets no bulk load between the two
// scripts.
void createSchema(sqlite3* db) {
  // Tables come first because every index names a table that must already exist.
  createTables(db);
  // Indexes built on empty tables are then kept up to date row by row as data arrives, which is
  // the slower path the index script's comment avoids for demo loads.
  createIndexes(db);
}

// A function-local static, built once on the first call; C++ guarantees that first initialisation
// runs once even under concurrent callers. The returned reference stays valid until the program
// ends. registerRoutines adds one synonym per entry on every connection, so a statement can name
// SCHEMA.NAME and reach the matching double-underscore table or view. A table added to
// tablesScript without an entry here gets no synonym from that loop.
const std::vector<SchemaObject>& schemaObjects() {
  // There are 31 entries, one for each zepra table and view in tablesScript, including both views.
  // The three suitedb__ tables have none. Each entry pairs the schema with the object name in
  // upper case; lowered and joined by a double underscore they give the stored name, so
  // {"ZEPRA_MAT", "SALDO_ESTOQUE"} matches zepra_mat__saldo_estoque.
  static const std::vector<SchemaObject> objects = {
      {"ZEPRA_FIS", "EMPRESA"},
      {"ZEPRA", "USUARIO_EMPRESA"},
      {"ZEPRA", "EMPRESAS_PERMITIDAS"},
      {"ZEPRA_MAT", "ALMOXARIFADO"},
      {"ZEPRA_MAT", "FAMILIA"},
      {"ZEPRA_MAT", "GRUPO"},
      {"ZEPRA_MAT", "MATERIAL"},
      {"ZEPRA_MAT", "GRUPO_USUARIO"},
      {"ZEPRA_MAT", "ORDEM_COMPRA"},
      {"ZEPRA_MAT", "ITEM_COMPRA"},
      {"ZEPRA_MAT", "SOLICITACAO_COMPRA"},
      {"ZEPRA_MAT", "ITEM_SOLICITACAO_COMPRA"},
      {"ZEPRA_MAT", "ENTRADA_MATERIAL"},
      {"ZEPRA_MAT", "SALDO_ESTOQUE"},
      {"ZEPRA_PCP", "LOTE_ENTRADA"},
      {"ZEPRA_VEN", "LINHA"},
      {"ZEPRA_VEN", "PRODUTO"},
      {"ZEPRA_VEN", "PEDIDO"},
      {"ZEPRA_VEN", "ESTOQUE_RESERVADO"},
      {"ZEPRA_VEN", "PARAMETROS"},
      {"ZEPRA_VEN", "CONDICAO_PAGAMENTO"},
      {"ZEPRA_VEN", "TIPO_TABELA"},
      {"ZEPRA_VEN", "TABELA_PRECO"},
      {"ZEPRA_VEN", "ITEM_PRECO"},
      {"ZEPRA_VEN", "NOTA_FISCAL"},
      {"ZEPRA_VEN", "NOTA_FISCAL_ITEM"},
      {"ZEPRA_VEN", "V_RELACAO_FATURAMENTO"},
      {"ZEPRA_VEN", "HISTORICO_PRECIFICACAO"},
      {"ZEPRA_VEN", "HIST_PRECIFICACAO_PROD"},
      {"ZEPRA_VEN", "AJUSTE_PRECO"},
      {"ZEPRA_VEN", "AJUSTE_PRECO_ITEM"},
  };
  // Every call returns the same vector, so callers share it and must not expect a fresh copy per
  // connection.
  return objects;
}

// Holds only names, kept once like schemaObjects; nothing in the two scripts here creates an
// object from them. Each name is SQ_ followed by the name of a ZEPRA_VEN table in tablesScript.
// For example, ZEPRA_VEN.SQ_AJUSTE_PRECO_ITEM pairs with zepra_ven__ajuste_preco_item and
// ZEPRA_VEN.SQ_ITEM_PRECO with zepra_ven__item_preco.
const std::vector<std::string>& sequenceNames() {
  // Five names, all in the ZEPRA_VEN schema and written in upper case with the schema prefix, as
  // the entries of schemaObjects are.
  static const std::vector<std::string> names = {
      "ZEPRA_VEN.SQ_HISTORICO_PRECIFICACAO", "ZEPRA_VEN.SQ_HIST_PRECIFICACAO_PROD", "ZEPRA_VEN.SQ_AJUSTE_PRECO",
      "ZEPRA_VEN.SQ_AJUSTE_PRECO_ITEM",      "ZEPRA_VEN.SQ_ITEM_PRECO",
  };
  // The reference stays valid for the life of the program, as with schemaObjects.
  return names;
}

}  // namespace suitedb
