-- Join shapes written with the (+) marker, and the ones Oracle refuses.

-- case OuterJoinKeepsUnmatched
select p.nome, c.nome cidade from teste.pessoa p, teste.cidade c where c.id(+) = p.cidade_id order by p.id
-- row 'Ana', 'Recife'
-- row 'Bia', 'Natal'
-- row 'Caio', NULL

-- case PlainPredicateOnOptionalTableMakesItInner
select p.nome from teste.pessoa p, teste.cidade c where c.id(+) = p.cidade_id and c.nome = 'Recife'
-- row 'Ana'

-- case OuterJoinConditionWithConstant
select p.nome, c.nome from teste.pessoa p, teste.cidade c where c.id(+) = p.cidade_id and c.nome(+) = 'Recife' order by p.id
-- row 'Ana', 'Recife'
-- row 'Bia', NULL
-- row 'Caio', NULL

-- case ChainWrittenBeforeItsBase
select p.nome, c.nome, e.sigla from teste.estado e, teste.cidade c, teste.pessoa p where e.id(+) = c.estado_id and c.id(+) = p.cidade_id order by p.id
-- row 'Ana', 'Recife', 'PE'
-- row 'Bia', 'Natal', NULL
-- row 'Caio', NULL, NULL

-- case ChainOptionalThenInner
select p.nome from teste.pessoa p, teste.cidade c, teste.estado e where c.id(+) = p.cidade_id and c.estado_id = e.id(+) and e.sigla = 'PE'
-- row 'Ana'

-- Only a bare comparison on the optional side makes the join inner; these
-- keep the null-extended rows they test for.
-- case OuterJoinKeptUnderIsNull
select p.nome from teste.pessoa p, teste.cidade c where c.id(+) = p.cidade_id and c.id is null
-- any order
-- row 'Caio'

-- case OuterJoinKeptUnderNvl
select p.nome from teste.pessoa p, teste.cidade c where c.id(+) = p.cidade_id and nvl(c.nome, 'nenhuma') = 'nenhuma'
-- any order
-- row 'Caio'

-- case OuterJoinKeptUnderOr
select p.nome from teste.pessoa p, teste.cidade c where c.id(+) = p.cidade_id and (c.nome = 'Recife' or p.id = 3)
-- any order
-- row 'Ana'
-- row 'Caio'

-- case OuterJoinOfAChainInnerFromItsEnd
select p.nome, e.sigla from teste.pessoa p, teste.estado e, teste.cidade c where e.id(+) = c.estado_id and c.id(+) = p.cidade_id and c.estado_id = e.id
-- any order
-- row 'Ana', 'PE'

-- case StarKeepsWrittenOrderWhenJoinsAreReordered
select * from teste.cidade c, teste.pessoa p where c.id(+) = p.cidade_id and p.id = 3
-- row NULL, NULL, NULL, 3, 'Caio', NULL

-- case DerivedTableOnOptionalSide
select p.nome, q.n from teste.pessoa p, (select cidade_id, count(*) n from teste.pessoa where id < 3 group by cidade_id) q where q.cidade_id(+) = p.cidade_id order by p.id
-- row 'Ana', 1
-- row 'Bia', 1
-- row 'Caio', NULL

-- case TableFunctionOnOptionalSide
-- embedded only: its routines are the fixture's stubs; the stand-in server registers the development database's own, which read tables the fixture lacks
-- bind codigo_almoxarifado = 7.0
select p.sequencial_produto, cc.codigo_material from zepra_ven.produto p, table (zepra_mat.ppl_conta_corrente_estoque .fnc_conta_corrente_estoque(trunc(sysdate), trunc(sysdate), 1, user, 0, :codigo_almoxarifado)) cc where cc.codigo_material(+) = p.codigo_material and p.sequencial_produto <= 2 order by 1
-- row 1, 11
-- row 2, NULL

-- case TableFunctionWrittenBeforeTheTableItReads
-- embedded only: its routines are the fixture's stubs; the stand-in server registers the development database's own, which read tables the fixture lacks
select p.sequencial_produto, s.sequencial_produto from table (zepra_mat.pkg_saldo_estoque.ppl_saldo_comercial_disponivel(7, p.codigo_material, trunc(sysdate), trunc(sysdate))) s, zepra_ven.produto p where p.sequencial_produto <= 2 order by 1
-- row 1, 1
-- row 2, 2

-- case OuterJoinUnderOr
select 1 from teste.pessoa p, teste.cidade c where c.id(+) = p.cidade_id or p.id = 1
-- error ORA-01719

-- case OuterJoinOnTwoTables
select 1 from teste.pessoa p, teste.cidade c where c.id(+) = p.cidade_id(+)
-- error ORA-01468

-- case OuterJoinCycle
select 1 from teste.pessoa p, teste.cidade c where c.id(+) = p.cidade_id and p.id(+) = c.id
-- error ORA-01416

-- case OuterJoinMarkerInSelectList
select p.id(+) from teste.pessoa p
-- error ORA-01705
