-- The session set-up, the field look-ups and search dialog, the warehouse and
-- the reference table: the texts the screen sends before the worksheet.

-- case SessionLanguageProcedureWithoutParentheses
BEGIN ZEPRA.SET_NLS_PARAMETERS; END;
-- then
select count(*) from dual
-- row 1

-- case SessionCompanyProcedureWithBind
-- bind empresa = 7.0
BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:empresa); END;
-- then
select ZEPRA.PKG_ZEPRA.Get_Empresa EMPRESA from dual
-- row 7

-- case ServerClockKeepsQuotedAlias
SELECT SYSDATE "Data" FROM DUAL
-- row 45366.4375

-- case SequenceInSelect
SELECT ZEPRA_VEN.SQ_ITEM_PRECO.NEXTVAL SEQUENCIAL FROM DUAL
-- row 5000

-- case FieldLookupWithKeyAndCondition
-- bind 1 = 7.0
SELECT nome FROM zepra_mat.almoxarifado WHERE codigo_almoxarifado = :1
AND (ativo = 1)
-- row 'Central'

-- case FieldLookupNoRow
-- bind 1 = 99.0
SELECT nome FROM zepra_mat.almoxarifado WHERE codigo_almoxarifado = :1
-- no rows

-- case CompanyListToCharAndFunctionInWhere
-- embedded only: its routines are the fixture's stubs; the stand-in server registers the development database's own, which read tables the fixture lacks
select codigo_empresa, uf, '('||to_char(codigo_empresa,'09')||') '||razao_social razao_social, razao_social desc_empresa_faturamento, nome_fantasia from zepra_fis.empresa where zepra.permissao_empresa(codigo_empresa) = 1 order by razao_social
-- row 2, 'RN', '( 02) Alfa SA', 'Alfa SA', 'Alfa'
-- row 12, 'PB', '( 12) Beta ME', 'Beta ME', 'Beta'

-- case SearchDialogContains
-- bind VALOR = '%ENT%'
SELECT * FROM (
select codigo_almoxarifado "Código", nome "Descrição", codigo_empresa "Empresa" from zepra_mat.almoxarifado where ativo = 1 ORDER BY codigo_almoxarifado
)
/* Clausula WHERE */
WHERE Upper("Descrição") LIKE :VALOR
/* Clausula ORDER BY */
-- row 7, 'Central', 1

-- case SearchDialogNumberColumnWithTextValue
-- bind VALOR = '7'
SELECT * FROM (
select codigo_almoxarifado "Código", nome "Descrição", codigo_empresa "Empresa" from zepra_mat.almoxarifado where ativo = 1 ORDER BY codigo_almoxarifado
)
/* Clausula WHERE */
WHERE "Código" >= :VALOR
/* Clausula ORDER BY */
ORDER BY "Descrição"
-- row 7, 'Central', 1

-- case SearchDialogNumberColumnWithWordIsInvalidNumber
-- bind VALOR = 'abc'
SELECT * FROM (
select codigo_almoxarifado "Código", nome "Descrição", codigo_empresa "Empresa" from zepra_mat.almoxarifado where ativo = 1 ORDER BY codigo_almoxarifado
)
WHERE "Código" = :VALOR
-- error ORA-01722

-- case SearchValueWithQuoteIsData
-- bind VALOR = '%'' OR 1=1 --%'
SELECT * FROM (
select codigo_almoxarifado "Código", nome "Descrição", codigo_empresa "Empresa" from zepra_mat.almoxarifado where ativo = 1 ORDER BY codigo_almoxarifado
)
WHERE "Descrição" LIKE :VALOR
-- no rows

-- case DefaultWarehouse
-- bind codigo_empresa = 1.0
SELECT almoxarifado_padrao             
  FROM zepra_ven.parametros            
 WHERE codigo_empresa = :codigo_empresa
-- row 7

-- case TableNumberAsTextBind
-- bind CODIGO_EMPRESA = 1.0
-- bind NUMERO_TABELA = '502'
SELECT TP.SEQUENCIAL_TABELA_PRECO,        
       TP.NUMERO_TABELA,                  
       TP.DESCRICAO,                      
       TP.CODIGO_EMPRESA,                 
       TP.FORMULA_VALIDA                  
FROM ZEPRA_VEN.TABELA_PRECO TP            
WHERE TP.CODIGO_EMPRESA = :CODIGO_EMPRESA 
  AND TP.NUMERO_TABELA = :NUMERO_TABELA   
-- row 20, 502, 'Tabela filha', 1, NULL

-- case TableNumberOfAnotherCompany
-- bind CODIGO_EMPRESA = 1.0
-- bind NUMERO_TABELA = '503'
SELECT TP.SEQUENCIAL_TABELA_PRECO,        
       TP.NUMERO_TABELA,                  
       TP.DESCRICAO,                      
       TP.CODIGO_EMPRESA,                 
       TP.FORMULA_VALIDA                  
FROM ZEPRA_VEN.TABELA_PRECO TP            
WHERE TP.CODIGO_EMPRESA = :CODIGO_EMPRESA 
  AND TP.NUMERO_TABELA = :NUMERO_TABELA   
-- no rows

-- case TableSearchCompanyInText
SELECT TP.NUMERO_TABELA "Número Tabela", TP.DESCRICAO "Descrição" FROM ZEPRA_VEN.TABELA_PRECO TP WHERE TP.CODIGO_EMPRESA = 1  AND TP.CANCELADO = 0 ORDER BY 1
-- row 501, 'Tabela base'
-- row 502, 'Tabela filha'

-- case ReferenceTypeOfTableFollowingItsBase
-- bind CODIGO_EMPRESA = 1.0
-- bind SEQUENCIAL_TABELA_PRECO = 20.0
SELECT /*PRG#7679*/ TP.SEQUENCIAL_TABELA_PRECO, TP.NUMERO_TABELA NUMERO_TABELA_PRECO, TP.DESCRICAO DESC_TABELA_PRECO,
 TT.DESCRICAO DESCRICAO_TIPO_TABELA, TP.TIPO_PRECO, TB.NUMERO_TABELA || ' - ' || TB.DESCRICAO DESC_TABELA_BASE, 0 FLAG
 FROM ZEPRA_VEN.TABELA_PRECO TP, ZEPRA_VEN.TABELA_PRECO TB, ZEPRA_VEN.TIPO_TABELA TT
 WHERE TP.SEQUENCIAL_TABELA_BASE = TB.SEQUENCIAL_TABELA_PRECO
 AND TP.SEQUENCIAL_TABELA_BASE IS NOT NULL
 AND TP.ATUALIZA_CONFORME_TABELA_BASE = 1
 AND TT.ID_TIPO_TABELA = TP.ID_TIPO_TABELA
 AND TP.CODIGO_EMPRESA = :CODIGO_EMPRESA
 AND TP.TIPO_PRECO = DECODE(TP.TIPO_PRECO,'CO',TB.TIPO_PRECO,TP.TIPO_PRECO)
 AND TP.CANCELADO = 0
 AND TP.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO
-- no rows

-- case ReferenceTypeWhenPriceTypesAgree
UPDATE ZEPRA_VEN.TABELA_PRECO SET TIPO_PRECO = 'UN' WHERE SEQUENCIAL_TABELA_PRECO = 20
-- then
-- bind CODIGO_EMPRESA = 1.0
-- bind SEQUENCIAL_TABELA_PRECO = 20.0
SELECT /*PRG#7679*/ TP.SEQUENCIAL_TABELA_PRECO, TP.NUMERO_TABELA NUMERO_TABELA_PRECO, TP.DESCRICAO DESC_TABELA_PRECO,
 TT.DESCRICAO DESCRICAO_TIPO_TABELA, TP.TIPO_PRECO, TB.NUMERO_TABELA || ' - ' || TB.DESCRICAO DESC_TABELA_BASE, 0 FLAG
 FROM ZEPRA_VEN.TABELA_PRECO TP, ZEPRA_VEN.TABELA_PRECO TB, ZEPRA_VEN.TIPO_TABELA TT
 WHERE TP.SEQUENCIAL_TABELA_BASE = TB.SEQUENCIAL_TABELA_PRECO
 AND TP.SEQUENCIAL_TABELA_BASE IS NOT NULL
 AND TP.ATUALIZA_CONFORME_TABELA_BASE = 1
 AND TT.ID_TIPO_TABELA = TP.ID_TIPO_TABELA
 AND TP.CODIGO_EMPRESA = :CODIGO_EMPRESA
 AND TP.TIPO_PRECO = DECODE(TP.TIPO_PRECO,'CO',TB.TIPO_PRECO,TP.TIPO_PRECO)
 AND TP.CANCELADO = 0
 AND TP.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO
-- row 20, 502, 'Tabela filha', 'Varejo', 'UN', '501 - Tabela base', 0
