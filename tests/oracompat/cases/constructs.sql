-- One construct each: functions, conversions of binds, set operators,
-- subqueries, and where NULL sorts.

-- case DecodeMatchesNull
select decode(NULL, NULL, 'igual', 'diferente') from dual
-- row 'igual'

-- case TextBindMatchesNumbersInCaseAndDecode
-- bind b = '1'
select case :b when 0 then 'zero' when 1 then 'um' end, decode(:b, 1, 'um', 'outro') from dual
-- row 'um', 'um'

-- case DecodeWithoutDefaultGivesNull
select decode(3, 1, 'um', 2, 'dois') x from dual
-- row NULL

-- case NvlAndEmptyStringIsNull
-- bind x = ''
select nvl('', 'vazio'), nvl(:x, 0) from dual
-- row 'vazio', 0

-- case ConcatenationIgnoresNull
select 'a' || NULL || 'b', NULL || NULL, 'x' || 0.5, 'x' || 12, 'x' || -0.25 from dual
-- row 'ab', NULL, 'x.5', 'x12', 'x-.25'

-- case TruncOfDateAndDayArithmetic
select trunc(sysdate), trunc(sysdate - 1), sysdate + 1, trunc(sysdate) - sysdate from dual
-- row 45366, 45365, 45367.4375, -.4375

-- case RoundAsOracle
select round(2.675, 2), round(-2.5), round(1234.5678, -2), round(0.00005, 4), round(7) from dual
-- row 2.68, -3, 1200, .0001, 7

-- case TruncOfNumbers
select trunc(2.679, 2), trunc(-2.5), trunc(129, -1) from dual
-- row 2.67, -2, 120

-- case TextFunctionsGiveNullForEmptyText
select substr('abc', 0, 2), substr('abc', 4), replace('abc', 'b'), replace('abc', 'b', 'x'), replace('abc', 'b', null), ltrim('  a'), rtrim('a  '), ltrim('  ') from dual
-- row 'ab', NULL, 'ac', 'axc', 'ac', 'a', 'a', NULL

-- case NullAndListFunctions
select nvl2(null, 1, 2), nvl2('a', 1, 2), nullif(1, 1), coalesce(null, null, 4), greatest(3, 7, 5), least('b', 'a'), length('abc'), instr('abc', 'c'), abs(-2), mod(7, 3) from dual
-- row 2, 1, NULL, 4, 7, 'a', 3, 3, 2, 1

-- case RoundAndTruncWithHugePlaces
select round(1.5, 2147483647), round(1.5, -2147483648), trunc(2.5, 1e300), round(1.5, 1e19) from dual
-- row 1.5, 0, 2.5, 1.5

-- case ToCharDateBeyondTheCalendar
select to_char(1e300, 'DD/MM/YYYY') from dual
-- error ORA-01841

-- case ToCharDateBeforeTheCalendar
select to_char(-1e19, 'DD/MM/YYYY') from dual
-- error ORA-01841

-- case ToCharNumberFormats
select to_char(5,'09'), to_char(12,'09'), to_char(123,'09'), to_char(-5,'999'), to_char(0,'999'), to_char(1234.5,'9,999.99'), to_char(0.5), to_char(7,'FM09') from dual
-- row ' 05', ' 12', '###', '  -5', '   0', ' 1,234.50', '.5', '07'

-- case ToCharDate
select to_char(sysdate, 'DD/MM/YYYY HH24:MI:SS') from dual
-- row '15/03/2024 10:30:00'

-- case DivisionIsReal
select 7/2, 6/3, 1/4 from dual
-- row 3.5, 2, .25

-- case DivisionByZero
select 1/0 from dual
-- error ORA-01476

-- case ArithmeticOnTextBindConverts
-- bind m = '3'
select :m * 30, '2' + 1, :m / 2 from dual
-- row 90, 3, 1.5

-- case ArithmeticOnTextThatIsNoNumber
select 'x' + 1 from dual
-- error ORA-01722

-- case UserOfTheSession
select user, trim(user) from dual
-- row 'ANALISTA', 'ANALISTA'

-- case UnionAllKeepsDuplicates
select nome from teste.pessoa where id = 1 union all select nome from teste.pessoa where id = 1
-- row 'Ana'
-- row 'Ana'

-- case MinusAndUnion
select id from teste.pessoa minus select 2 from dual union select 9 from dual order by 1
-- row 1
-- row 3
-- row 9

-- case GroupByWithHaving
select cidade_id, count(*) n from teste.pessoa group by cidade_id having count(*) > 0 order by cidade_id
-- row 10, 1
-- row 20, 1
-- row NULL, 1

-- case GroupByManyKeysGroupsAsOracleCompares
select a, b, c, d, e, f, count(*) n, sum(v) s
  from (select 1 a, 'x' b, 0 c, 2.5 d, 7 e, 'y' f, 1 v from dual
        union all select 1.0, 'x', 0.0, 2.50, 7, 'y', 2 from dual
        union all select 1, 'x', 0, 2.5, 8, 'y', 4 from dual
        union all select 1, 'x ', 0, 2.5, 7, 'y', 8 from dual
        union all select 1, 'x', 0, 2.5, 7, null, 16 from dual
        union all select 1, 'x', 0, 2.5, 7, null, 32 from dual)
 group by a, b, c, d, e, f
 order by s
-- row 1, 'x', 0, 2.5, 7, 'y', 2, 3
-- row 1, 'x', 0, 2.5, 8, 'y', 1, 4
-- row 1, 'x ', 0, 2.5, 7, 'y', 1, 8
-- row 1, 'x', 0, 2.5, 7, NULL, 2, 48

-- case GroupByManyKeysKeepsLargeIntegersApartAndNegativeZeroWithZero
-- embedded only: the stand-in client library reads numbers through doubles (15 significant digits)
select a, b, c, d, e, f, sum(v) s
  from (select 9007199254740993 a, 0 b, 1 c, 1 d, 1 e, 1 f, 1 v from dual
        union all select 9007199254740992, 0, 1, 1, 1, 1, 2 from dual
        union all select 9007199254740993, -0.0, 1, 1, 1, 1, 4 from dual)
 group by a, b, c, d, e, f
 order by s
-- row 9007199254740992, 0, 1, 1, 1, 1, 2
-- row 9007199254740993, 0, 1, 1, 1, 1, 5

-- case SumAddsAsDecimals
select decode(sum(v), 1.6, 'exata', 'binaria'), sum(w), sum(n) from (select 0.1 v, 1 w, null n from teste.pessoa union all select 0.1, 2, null from teste.pessoa union all select 0.1, 3, null from teste.pessoa union all select 0.7, 4, null from dual)
-- row 'exata', 22, NULL

-- case OrderByPutsNullsAsLargest
select cidade_id from teste.pessoa order by cidade_id desc
-- row NULL
-- row 20
-- row 10

-- case ExistsAndNotExists
select p.nome from teste.pessoa p where exists (select 1 from teste.cidade c where c.id = p.cidade_id) and not exists (select 1 from teste.cidade c where c.id = p.cidade_id and c.nome = 'Natal') order by 1
-- row 'Ana'

-- case ScalarSubqueryAndCase
select p.nome, (select c.nome from teste.cidade c where c.id = p.cidade_id) cidade, case when p.cidade_id is null then 'sem' else 'com' end situacao from teste.pessoa p order by p.id
-- row 'Ana', 'Recife', 'com'
-- row 'Bia', 'Natal', 'com'
-- row 'Caio', NULL, 'sem'

-- case ScalarSubqueryWithTwoRows
select (select nome from teste.pessoa where cidade_id is not null) from dual
-- error ORA-01427

-- case InSubqueryAndInList
select nome from teste.pessoa where cidade_id in (select id from teste.cidade where estado_id = 100) or id in (3) order by 1
-- row 'Ana'
-- row 'Caio'

-- case NumberExpressionWithTextBind
-- bind c = '0'
select nome from teste.pessoa where nvl(cidade_id, 0) = :c
-- row 'Caio'

-- case NumberColumnWithNonNumericTextBind
-- bind id = '1a'
select nome from teste.pessoa where id = :id
-- error ORA-01722: invalid number

-- A NUMBER(4) column keeps whole numbers: 2.5 rounds away from zero.
-- case BindsStoredAsTheColumnTypeWants
-- bind id = '7'
-- bind nome = 5.0
-- bind cidade = 2.5
insert into teste.pessoa (id, nome, cidade_id) values (:id, :nome, :cidade)
-- then
select id, nome, cidade_id from teste.pessoa where id = 7
-- row 7, '5', 3

-- case TextBindIntoNumberColumnMustBeANumber
-- bind cidade = 'dez'
update teste.pessoa set cidade_id = :cidade where id = 1
-- error ORA-01722

-- case LikeIsCaseSensitive
select nome from teste.pessoa where nome like 'a%' or nome like 'B_a'
-- row 'Bia'

-- case UpperOfAccentedLetters
select upper('ação'), lower('AÇÃO') from dual
-- row 'AÇÃO', 'ação'

-- case NamesInAnyLetterCase
select P.Nome, "P".ID from Teste.Pessoa p where P.ID = 2
-- row 'Bia', 2

-- case RownumOnPlainQuery
-- bind n = 2.0
select id from teste.pessoa where rownum <= :n
-- row 1
-- row 2

-- case RownumEqualsOne
select count(*) from (select id from teste.pessoa where rownum = 1)
-- row 1

-- Where NULL sorts: a NOT NULL column leaves the order to SQLite.
-- case DescendingPutsNullFirst
select p.nome from teste.pessoa p order by p.cidade_id desc
-- row 'Caio'
-- row 'Bia'
-- row 'Ana'

-- case AscendingPutsNullLast
select c.id from teste.cidade c order by c.estado_id
-- row 10
-- row 20

-- case NotNullColumnDescending
select c.nome from teste.cidade c order by c.nome desc
-- row 'Recife'
-- row 'Natal'

-- case NotNullColumnOfOuterJoinedTableStillHasNulls
select p.nome from teste.pessoa p, teste.cidade c where c.id(+) = p.cidade_id order by c.nome desc
-- row 'Caio'
-- row 'Ana'
-- row 'Bia'

-- case NotNullColumnBesideNullInUnionDescending
select nome from (select c.nome from teste.cidade c union all select null from dual) order by nome desc
-- row NULL
-- row 'Recife'
-- row 'Natal'

-- case NotNullColumnNullsLastWritten
select c.nome from teste.cidade c order by c.nome nulls last
-- row 'Natal'
-- row 'Recife'
