-- What is not understood, and unknown names, which are never read as strings.

-- case HierarchicalQueryIsRefused
select id from teste.pessoa
connect by prior id = cidade_id
-- error unsupported construct hierarchical query CONNECT at line 2, column 1

-- case AnsiJoinIsRefused
select 1 from teste.pessoa p join teste.cidade c on c.id = p.cidade_id
-- error unsupported construct ANSI join JOIN at line 1, column 30

-- case UnknownFunction
select zepra.nada(1) from dual
-- error ORA-00904: ZEPRA.NADA: invalid identifier

-- case UnknownProcedure
BEGIN ZEPRA.NADA; END;
-- error PLS-00201: identifier 'ZEPRA.NADA'

-- case RownumUnderOrderByOfItsOwnBlock
select id from teste.pessoa where rownum <= 1 order by id
-- error unsupported construct ROWNUM

-- case UnterminatedString
select 'abc from dual
-- error unterminated string literal at line 1, column 8

-- case MissingTable
select x from zepra.nada
-- error ORA-00942

-- case UnknownColumnInSelectList
select numero_tabla from zepra_ven.tabela_preco
-- error ORA-00904: "NUMERO_TABLA": invalid identifier

-- case UnknownColumnInWhere
select numero_tabela from zepra_ven.tabela_preco where descricao_errada = 1
-- error ORA-00904: "DESCRICAO_ERRADA": invalid identifier

-- case UnknownColumnOfAnAlias
select tp.numero_tabla from zepra_ven.tabela_preco tp
-- error ORA-00904: "TP"."NUMERO_TABLA": invalid identifier

-- case UnknownQuotedColumn
select "NUMERO_TABLA" from zepra_ven.tabela_preco
-- error ORA-00904: "NUMERO_TABLA": invalid identifier

-- case UnknownColumnInCorrelatedSubquery
select numero_tabela from zepra_ven.tabela_preco tp where exists (select 1 from zepra_ven.item_preco ip where ip.sequencial_tabela_preco = tp.sequencial_tabla)
-- error ORA-00904: "TP"."SEQUENCIAL_TABLA": invalid identifier

-- case UnknownColumnInUpdate
UPDATE ZEPRA_VEN.TABELA_PRECO SET DESCRICAO = 'x' WHERE NUMERO_TABLA = 501
-- error ORA-00904: "NUMERO_TABLA": invalid identifier

-- case UnknownColumnInInsertList
insert into teste.pessoa (id, nome_errado) values (9, 'x')
-- error ORA-00904: "NOME_ERRADO": invalid identifier

-- case UnknownColumnInBlock
BEGIN UPDATE zepra_ven.tabela_preco SET descricao_errada = 'x'; COMMIT; END;
-- error ORA-00904: "DESCRICAO_ERRADA": invalid identifier

-- case QuotedKnownColumnAndStringStayApart
select "NUMERO_TABELA", 'NUMERO_TABELA' from zepra_ven.tabela_preco where sequencial_tabela_preco = 10
-- row 501, 'NUMERO_TABELA'

-- case UnknownBuiltinFunction
select foo(1) from dual
-- error ORA-00904: FOO: invalid identifier

-- case FunctionWithTooFewArguments
select nvl(1) from dual
-- error ORA-00909

-- case FunctionWithTooManyArguments
select substr('a', 1, 2, 3) from dual
-- error ORA-00909

-- case DistinctInNonAggregate
select nvl(distinct 1, 2) from dual
-- error DISTINCT is not allowed in NVL
