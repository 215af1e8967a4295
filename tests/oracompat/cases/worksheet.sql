-- The worksheet statement, in pieces and whole, once per basis of calculation.

-- case LastPurchaseRownumOverOrderedView
select p.codigo_material, nvl((select oc.valor_unitario from (select i.codigo_material, i.valor_unitario from zepra_mat.item_compra i order by  i.ano_ordem_compra desc , i.numero_ordem_compra desc) oc where oc.codigo_material = p.codigo_material and rownum <= 1), 0) ultima_compra from zepra_ven.produto p where p.sequencial_produto <= 2 order by 1
-- row 11, 8.25
-- row 12, 0

-- case SalesWindowInDays
-- bind meses = 1.0
-- bind codigo_empresa = 1.0
select fat.data_faturamento, sum(fat.quantidade_peso) quantidade_peso from zepra_ven.v_Relacao_Faturamento fat where fat.data_faturamento between trunc(sysdate-(:meses*30)) and trunc(sysdate-1) and fat.operacao_categoria IN ('V', 'R') and fat.situacao_nota NOT IN ('C','R') and fat.codigo_empresa = :codigo_empresa group by fat.sequencial_produto, fat.data_faturamento order by 1
-- row 45355, 6
-- row 45364, 12

-- case StockByCompanyStockForm
-- embedded only: its routines are the fixture's stubs; the stand-in server registers the development database's own, which read tables the fixture lacks
-- bind codigo_empresa = 1.0
-- bind codigo_almoxarifado = 7.0
select p.sequencial_produto, nvl(case when pa.forma_estoque_comercial = 'S' then (select peso from table (zepra_mat.pkg_saldo_estoque.ppl_saldo_estoque_atual(:codigo_empresa ,:codigo_almoxarifado ,p.codigo_material, trunc(sysdate)))) when pa.forma_estoque_comercial in ('F', 'C') then (select sum(le.peso) from zepra_pcp.lote_entrada le where le.sequencial_produto = p.sequencial_produto and le.cancelado = 0 and le.codigo_almoxarifado = :codigo_almoxarifado and le.expedido = 0) else 0 end, 0) estoque from zepra_ven.produto p, zepra_ven.parametros pa where p.sequencial_produto = 1 order by pa.codigo_empresa
-- row 1, 110
-- row 1, 4.5

-- case UserMayMaintainFamilyAndGroup
select p.codigo_produto from zepra_ven.produto p where exists (select 1 from zepra_mat.grupo_usuario g where g.codigo_grupo = p.codigo_grupo and g.manutencao = 1 and g.usuario = user) order by 1
-- row 100
-- row 200
-- row 400
-- row 500

-- case MarginRoundedOverBasisAndZeroBasis
select round(decode(b, 0, 0, (((12.5 / b) - 1) * 100)), 4) margem from (select 6 b from dual union all select 0 from dual)
-- row 108.3333
-- row 0

-- Columns up to ULTIMA_COMPRA..SEMANA_3 are the same for every basis. The
-- cheese sells on two days and has 1.5 in transit and 2 requested: both count
-- once, and so does the transit in TOTAL (110 + 1.5).
-- case WorksheetStatementBasis0
-- embedded only: its routines are the fixture's stubs; the stand-in server registers the development database's own, which read tables the fixture lacks
-- bind CODIGO_EMPRESA = 1.0
-- bind CODIGO_ALMOXARIFADO = 7.0
-- bind BASE = 0
-- bind MESES = 1.0
-- bind SEQUENCIAL_TABELA_PRECO = 10.0
-- statement worksheet
-- row 0, 1, 5, 'Mercearia ( 5 )', 'L1', 'Frios', 100, 'Queijo', 'KG', 1, 11, 1.5, 5.5, 6, 2, 1, 8.25, 1, 18, 18, 180, 12, 6, 0, 12.5, 'Desbloqueado', 0, 12.5, 0, 12.5, 12.5, 0, 50, 'Laticinios ( 50 )', 1001, 12.5, 'S', 12.5, 12.5, 110, 3, 111.5
-- row 0, 1, 5, 'Mercearia ( 5 )', 'L2', 'Bebidas', 200, 'Vinho', 'UN', 2, 12, 4, 6, 0, 2, 2, 0, 2, 0, 0, 0, 0, 0, 0, 8, 'Bloqueado', 0, 8, 0, 8, 8, 0, 50, 'Laticinios ( 50 )', 1002, 8, 'S', 8, 8, 120, 3, 124

-- case WorksheetStatementBasis1
-- embedded only: its routines are the fixture's stubs; the stand-in server registers the development database's own, which read tables the fixture lacks
-- bind CODIGO_EMPRESA = 1.0
-- bind CODIGO_ALMOXARIFADO = 7.0
-- bind BASE = 1
-- bind MESES = 1.0
-- bind SEQUENCIAL_TABELA_PRECO = 10.0
-- statement worksheet
-- row 0, 1, 5, 'Mercearia ( 5 )', 'L1', 'Frios', 100, 'Queijo', 'KG', 1, 11, 1.5, 5.5, 6, 2, 1, 8.25, 1, 18, 18, 180, 12, 6, 0, 12.5, 'Desbloqueado', 108.3333, 6, 108.3333, 12.499998, 12.499998, 108.3333, 50, 'Laticinios ( 50 )', 1001, 12.5, 'S', 6, 12.5, 110, 3, 111.5
-- row 0, 1, 5, 'Mercearia ( 5 )', 'L2', 'Bebidas', 200, 'Vinho', 'UN', 2, 12, 4, 6, 0, 2, 2, 0, 2, 0, 0, 0, 0, 0, 0, 8, 'Bloqueado', 0, 0, 0, 0, 0, 0, 50, 'Laticinios ( 50 )', 1002, 8, 'S', 0, 8, 120, 3, 124

-- case WorksheetStatementBasis2
-- embedded only: its routines are the fixture's stubs; the stand-in server registers the development database's own, which read tables the fixture lacks
-- bind CODIGO_EMPRESA = 1.0
-- bind CODIGO_ALMOXARIFADO = 7.0
-- bind BASE = 2
-- bind MESES = 1.0
-- bind SEQUENCIAL_TABELA_PRECO = 10.0
-- statement worksheet
-- row 0, 1, 5, 'Mercearia ( 5 )', 'L1', 'Frios', 100, 'Queijo', 'KG', 1, 11, 1.5, 5.5, 6, 2, 1, 8.25, 1, 18, 18, 180, 12, 6, 0, 12.5, 'Desbloqueado', 127.2727, 5.5, 127.2727, 12.4999985, 12.4999985, 127.2727, 50, 'Laticinios ( 50 )', 1001, 12.5, 'S', 5.5, 12.5, 110, 3, 111.5
-- row 0, 1, 5, 'Mercearia ( 5 )', 'L2', 'Bebidas', 200, 'Vinho', 'UN', 2, 12, 4, 6, 0, 2, 2, 0, 2, 0, 0, 0, 0, 0, 0, 8, 'Bloqueado', 33.3333, 6, 33.3333, 7.999998, 7.999998, 33.3333, 50, 'Laticinios ( 50 )', 1002, 8, 'S', 6, 8, 120, 3, 124

-- case WorksheetStatementBasis3
-- embedded only: its routines are the fixture's stubs; the stand-in server registers the development database's own, which read tables the fixture lacks
-- bind CODIGO_EMPRESA = 1.0
-- bind CODIGO_ALMOXARIFADO = 7.0
-- bind BASE = 3
-- bind MESES = 1.0
-- bind SEQUENCIAL_TABELA_PRECO = 10.0
-- statement worksheet
-- row 0, 1, 5, 'Mercearia ( 5 )', 'L1', 'Frios', 100, 'Queijo', 'KG', 1, 11, 1.5, 5.5, 6, 2, 1, 8.25, 1, 18, 18, 180, 12, 6, 0, 12.5, 'Desbloqueado', 51.5152, 8.25, 51.5152, 12.500004, 12.500004, 51.5152, 50, 'Laticinios ( 50 )', 1001, 12.5, 'S', 8.25, 12.5, 110, 3, 111.5
-- row 0, 1, 5, 'Mercearia ( 5 )', 'L2', 'Bebidas', 200, 'Vinho', 'UN', 2, 12, 4, 6, 0, 2, 2, 0, 2, 0, 0, 0, 0, 0, 0, 8, 'Bloqueado', 0, 0, 0, 0, 0, 0, 50, 'Laticinios ( 50 )', 1002, 8, 'S', 0, 8, 120, 3, 124

-- case WorksheetStatementOtherCompanyIsEmpty
-- bind CODIGO_EMPRESA = 2.0
-- bind CODIGO_ALMOXARIFADO = 7.0
-- bind BASE = 0
-- bind MESES = 3.0
-- bind SEQUENCIAL_TABELA_PRECO = 10.0
-- statement worksheet
-- no rows
