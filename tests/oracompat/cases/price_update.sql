-- The dependent-table pass: its product list, the item writes, the adjustment
-- records and the history.

-- case ProductListInBothWithoutBaseAndNew
-- bind SEQUENCIAL_TABELA_PRECO = 20.0
-- statement product_list
-- any order
-- row 502, 'CO', 20, 2, 15, 1, 2, 3, 4, .5, 50, 120, 'valor=preco_base*1.1', NULL, 2001, 1, 100, 'Queijo', 13, 12.5, 0, 7, 1, 0, 0, 2, 0, 1, 1, 0, 9.1234, 45300, 0, NULL, 1, 1.5
-- row 502, 'CO', 20, 2, 7, 1, 2, 3, 4, .5, 50, 120, 'valor=preco_base*1.1', NULL, 2005, 5, 500, 'Cafe', 3, 0, 1, NULL, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, 0, 0, 0, 1
-- row 502, 'CO', 20, 2, 5, 1, 2, 3, 4, .5, 50, 120, 'valor=preco_base*1.1', NULL, 1002, 2, 200, 'Vinho', NULL, 8, 0, NULL, 0, 0, 0, 0, 0, NULL, 0, 0, 4, NULL, 1, 0, 0, 1
-- row 502, 'CO', 20, 2, 15, 1, 2, 3, 4, .5, 50, 120, 'valor=preco_base*1.1', NULL, 1003, 3, 300, 'Azeite', NULL, 20, 0, NULL, 0, 0, 0, 0, 0, 0, 0, 0, 10, NULL, 1, 0, 0, 1
-- row 502, 'CO', 20, 2, 15, 1, 2, 3, 4, .5, 50, 120, 'valor=preco_base*1.1', NULL, 1004, 4, 400, 'Sal', NULL, 30, 0, NULL, 0, 0, 0, 0, 0, 0, 0, 0, 10, NULL, 1, 0, 0, 1

-- A table without base: its base key is NULL, so every item of its own is
-- "without base" (the NOT EXISTS over a NULL key finds nothing).
-- case ProductListOfTableWithoutBase
-- bind SEQUENCIAL_TABELA_PRECO = 10.0
-- statement product_list
-- any order
-- row 501, 'UN', 10, 1, 10, 0, 0, 0, 0, 0, 0, 0, 'valor=preco_base', 'S', 1001, 1, 100, 'Queijo', 12.5, 0, 1, 7, 1, 0, 0, 2, 0, 1, 1, 0, 9.1234, 45300, 0, NULL, 1, 1.5
-- row 501, 'UN', 10, 1, 5, 0, 0, 0, 0, 0, 0, 0, 'valor=preco_base', 'S', 1002, 2, 200, 'Vinho', 8, 0, 1, NULL, 0, 0, 0, 0, 0, NULL, 0, 0, 4, NULL, 0, 0, 0, 1
-- row 501, 'UN', 10, 1, 10, 0, 0, 0, 0, 0, 0, 0, 'valor=preco_base', 'S', 1003, 3, 300, 'Azeite', 20, 0, 1, NULL, 0, 0, 0, 0, 0, 0, 0, 0, 10, NULL, 0, 0, 0, 1
-- row 501, 'UN', 10, 1, 10, 0, 0, 0, 0, 0, 0, 0, 'valor=preco_base', 'S', 1004, 4, 400, 'Sal', 30, 0, 1, NULL, 0, 0, 0, 0, 0, 0, 0, 0, 10, NULL, 0, 0, 0, 1

-- A second base item for the product without payment condition: the base
-- price subquery finds two rows, which Oracle refuses.
-- case ProductListBaseItemPerPaymentConditionIsAmbiguous
INSERT INTO zepra_ven.item_preco (sequencial_item_preco, sequencial_tabela_preco, sequencial_produto, preco) VALUES (1009, 10, 1, 99)
-- then
-- bind SEQUENCIAL_TABELA_PRECO = 20.0
-- statement product_list
-- error ORA-01427

-- case DependentTables
-- bind SEQUENCIAL_TABELA_BASE = 10.0
SELECT SEQUENCIAL_TABELA_PRECO FROM ZEPRA_VEN.TABELA_PRECO T 
 WHERE T.SEQUENCIAL_TABELA_BASE = :SEQUENCIAL_TABELA_BASE
 ORDER BY SEQUENCIAL_TABELA_PRECO 
-- row 20
-- row 30

-- case InsertAndDeleteSwitches
-- bind CODIGO_EMPRESA = 1.0
SELECT P.INSERE_PRODUTO_BASE, P.EXCLUI_PRODUTO_BASE
FROM ZEPRA_VEN.PARAMETROS P
WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA
-- row 1, 0

-- The price goes in unrounded; its NUMBER(14,4) column keeps 4 decimals.
-- case ItemInsertTakesSequenceInValues
-- bind SEQUENCIAL_PRODUTO = 2.0
-- bind SEQUENCIAL_TABELA_PRECO = 20.0
-- bind PRECO = 8.812345
-- bind SEQUENCIAL_CONDICAO_PAGAMENTO = NULL
-- bind PERMITE_DESCONTO = 0.0
-- bind CALCULO_AUTOMATICO = 0.0
-- bind COMISSAO = 0.0
-- bind DESCONTO = 0.0
-- bind ALTERADO = 0.0
-- bind VENDA_LIBERADA = 0.0
-- bind PERMITE_ALTERAR_PRECO = 0.0
-- bind ALTERADO2 = 0.0
-- bind PRECO_CUSTO = 4.0
-- bind VENCIMENTO_CUSTO = NULL
-- bind PERCENTUAL_MARGEM = 5.0
-- bind SOB_CONSULTA = 0.0
-- bind FORMA_APURACAO = 0.0
-- bind FATOR_APURACAO = 1.0
INSERT INTO /*PRG#7679*/  ZEPRA_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_PRODUTO, SEQUENCIAL_TABELA_PRECO, PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, PERMITE_DESCONTO, CALCULO_AUTOMATICO, COMISSAO, DESCONTO, ALTERADO, VENDA_LIBERADA, PERMITE_ALTERAR_PRECO, ALTERADO2, PRECO_CUSTO, VENCIMENTO_CUSTO, PERCENTUAL_MARGEM, SOB_CONSULTA, FORMA_APURACAO, FATOR_APURACAO) VALUES (ZEPRA_VEN.SQ_ITEM_PRECO.NEXTVAL, :SEQUENCIAL_PRODUTO, :SEQUENCIAL_TABELA_PRECO, :PRECO, :SEQUENCIAL_CONDICAO_PAGAMENTO, :PERMITE_DESCONTO, :CALCULO_AUTOMATICO, :COMISSAO, :DESCONTO, :ALTERADO, :VENDA_LIBERADA, :PERMITE_ALTERAR_PRECO, :ALTERADO2, :PRECO_CUSTO, :VENCIMENTO_CUSTO, :PERCENTUAL_MARGEM, :SOB_CONSULTA, :FORMA_APURACAO, :FATOR_APURACAO)
-- then
SELECT SEQUENCIAL_ITEM_PRECO, PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO FROM ZEPRA_VEN.ITEM_PRECO WHERE SEQUENCIAL_TABELA_PRECO = 20 AND SEQUENCIAL_PRODUTO = 2
-- row 5000, 8.8123, NULL

-- case AdjustmentRecordWithTrimmedUser
-- bind ID_AJUSTE_PRECO = 3.0
-- bind SEQUENCIAL_TABELA_PRECO = 20.0
INSERT /*PRG#7679*/ INTO ZEPRA_VEN.AJUSTE_PRECO (ID_AJUSTE_PRECO, ID_TABELA_PRECO, DATA_PROCESSAMENTO, USUARIO_PROCESSAMENTO, SITUACAO) VALUES (:ID_AJUSTE_PRECO, :SEQUENCIAL_TABELA_PRECO, SYSDATE, TRIM(USER), 0)
-- then
SELECT * FROM ZEPRA_VEN.AJUSTE_PRECO
-- row 3, 20, 45366.4375, 'ANALISTA', 0

-- case AdjustmentLineRoundsItsPriceAndTakesItsKeyFromTheSequence
-- bind ID_AJUSTE_PRECO = 3.0
-- bind SEQUENCIAL_PRODUTO = 1.0
-- bind PRECO_ANTERIOR = 13.0
-- bind PRECO_BASE = 12.5
-- bind PRECO_CALCULADO = 13.750049999
-- bind SITUACAO = 0.0
INSERT /*PRG#7679*/ INTO ZEPRA_VEN.AJUSTE_PRECO_ITEM (ID_AJUSTE_PRECO_ITEM, ID_AJUSTE_PRECO, SEQUENCIAL_PRODUTO, PRECO_ANTERIOR, PRECO_BASE, PRECO_CALCULADO, SITUACAO) VALUES (ZEPRA_VEN.SQ_AJUSTE_PRECO_ITEM.NEXTVAL, :ID_AJUSTE_PRECO, :SEQUENCIAL_PRODUTO, :PRECO_ANTERIOR, :PRECO_BASE, round(:PRECO_CALCULADO,4), :SITUACAO)
-- then
SELECT * FROM ZEPRA_VEN.AJUSTE_PRECO_ITEM
-- row 70, 3, 1, 13, 12.5, 13.75, 0

-- case ItemUpdateFillsOnlyNullFlagsAndRounds
-- bind PRECO = 13.45678
-- bind PERMITE_DESCONTO = 1.0
-- bind VENDA_LIBERADA = 1.0
-- bind PERMITE_ALTERAR_PRECO = 1.0
-- bind SOB_CONSULTA = 1.0
-- bind FORMA_APURACAO = 2.0
-- bind FATOR_APURACAO = 3.0
-- bind FORMA_APURACAO_VOLUME_VENDIDO = NULL
-- bind SEQUENCIAL_ITEM_PRECO = 1001.0
UPDATE /*PRG#7679*/ zepra_ven.item_preco
 SET PRECO = round(:PRECO,4),
 PERMITE_DESCONTO =:PERMITE_DESCONTO,
 VENDA_LIBERADA = CASE WHEN VENDA_LIBERADA IS NULL THEN :VENDA_LIBERADA ELSE VENDA_LIBERADA END,
 PERMITE_ALTERAR_PRECO =:PERMITE_ALTERAR_PRECO,
 SOB_CONSULTA = CASE WHEN SOB_CONSULTA IS NULL THEN :SOB_CONSULTA ELSE SOB_CONSULTA END,
 FORMA_APURACAO = DECODE(NVL(:FORMA_APURACAO_VOLUME_VENDIDO,0),0,:FORMA_APURACAO,FORMA_APURACAO),
 FATOR_APURACAO = DECODE(NVL(:FORMA_APURACAO_VOLUME_VENDIDO,0),0,:FATOR_APURACAO,FATOR_APURACAO)
 WHERE sequencial_item_preco = :sequencial_item_preco
-- then
SELECT PRECO, PERMITE_DESCONTO, VENDA_LIBERADA, PERMITE_ALTERAR_PRECO, SOB_CONSULTA, FORMA_APURACAO, FATOR_APURACAO FROM ZEPRA_VEN.ITEM_PRECO WHERE SEQUENCIAL_ITEM_PRECO = 1001
-- row 13.4568, 1, 1, 1, 1, 2, 3

-- case ItemDelete
-- bind SEQUENCIAL_ITEM_PRECO = 2005.0
-- bind SEQUENCIAL_PRODUTO = 5.0
-- bind SEQUENCIAL_TABELA_PRECO = 20.0
DELETE FROM ZEPRA_VEN.ITEM_PRECO
WHERE SEQUENCIAL_ITEM_PRECO = :SEQUENCIAL_ITEM_PRECO
AND SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
AND SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO
-- then
SELECT COUNT(*) FROM ZEPRA_VEN.ITEM_PRECO WHERE SEQUENCIAL_TABELA_PRECO = 20
-- row 1

-- case HistoryHeaderWithUserAndSysdate
-- bind ID_HISTORICO_PRECIFICACAO = 1.0
-- bind SEQUENCIAL_TABELA_PRECO = 10.0
-- bind ATUALIZOU_FILHA = 0
INSERT INTO ZEPRA_VEN.HISTORICO_PRECIFICACAO (ID_HISTORICO_PRECIFICACAO, SEQUENCIAL_TABELA_PRECO, USUARIO, DATA, ATUALIZOU_TABELA_FILHA) VALUES (:ID_HISTORICO_PRECIFICACAO, :SEQUENCIAL_TABELA_PRECO, USER, SYSDATE, :ATUALIZOU_FILHA)
-- then
-- bind DATAINI = 45366.0
-- bind DATAFIM = 45366.0
select 0 seleciona, p.id_historico_precificacao, p.usuario, p.data, p.atualizou_tabela_filha, p.sequencial_tabela_preco, decode(p.atualizou_tabela_filha,0, 'Não', 'Sim') atualizou_tabela_filha_str, t.descricao tabela_preco_descricao, t.numero_Tabela from zepra_ven.historico_precificacao p, zepra_Ven.tabela_Preco t where t.sequencial_tabela_preco = p.sequencial_tabela_preco and trunc(p.data) between :dataini and :datafim order by p.id_historico_precificacao
-- row 0, 1, 'ANALISTA', 45366.4375, 0, 10, 'Não', 'Tabela base', 501
