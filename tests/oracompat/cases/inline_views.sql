-- Conditions written above an inline view. The dialect moves a condition
-- into the view when that cannot change the rows (it reads only columns the
-- view passes through and groups by); these cases give the rows either way,
-- and fail where a condition is moved where it changes them.

-- case ConditionOnAGroupedColumn
select q.cidade_id, q.n from (select cidade_id, count(*) n from teste.pessoa group by cidade_id) q where q.cidade_id = 10
-- row 10, 1

-- case ConditionOnAnAggregateStaysAboveTheGrouping
select q.cidade_id from (select cidade_id, count(*) n from teste.pessoa group by cidade_id) q where q.n = 1 and q.cidade_id is not null
-- any order
-- row 10
-- row 20

-- case ConditionThroughStarsAndGroupingWithASubquery
select * from (select t.*, t.n * 2 dobro from (select cidade_id, count(*) n from teste.pessoa group by cidade_id) t) t2 where exists (select 1 from teste.cidade c where c.id = t2.cidade_id and c.estado_id = 100)
-- row 10, 1, 2

-- The view keeps its first two people; Caio is not among them.
-- case ConditionStaysAboveRownum
select q.nome from (select o.id, o.nome from (select id, nome from teste.pessoa order by id) o where rownum <= 2) q where q.id = 3
-- no rows

-- On the optional side the condition tests the null-extended rows.
-- case ConditionStaysAboveAnOptionalView
select p.nome from teste.pessoa p, (select c.id, c.nome from teste.cidade c) q where q.id(+) = p.cidade_id and q.nome is null
-- row 'Caio'

-- Inside the subquery P is the city, not the view's person.
-- case ConditionStaysWhereItsSubqueryWouldCaptureTheViewsName
select v.nome from (select p.nome, p.id from teste.pessoa p) v where exists (select 1 from teste.cidade p where p.id = v.id * 10)
-- any order
-- row 'Ana'
-- row 'Bia'

-- case MisspeltColumnThroughAStarIsReportedAsWritten
select * from (select t.* from (select id, nome from teste.pessoa) t) q where q.nomee = 'Ana'
-- error ORA-00904: "Q"."NOMEE": invalid identifier
