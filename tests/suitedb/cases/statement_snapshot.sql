-- The development database's routines read the database as it stood when the
-- statement calling them started, however many rows the statement asks for
-- and whatever the statement itself writes; the next statement, or the next
-- step of a block, reads afresh. Order 2099/1 is new, open, of company 1.
-- Format: tests/oracompat/cases/README.md.

-- case InsertSelectSeesOneAnswerForEveryRow
-- Two lines per material, each carrying the pending quantity its row read;
-- every row must read the quantity from before the statement, so that it now
-- stands two above what each line carries.
BEGIN
  INSERT INTO zepra_mat.ordem_compra (ano_ordem_compra, numero_ordem_compra, codigo_empresa, codigo_almoxarifado, data_emissao, situacao)
  VALUES (2099, 1, 1, 1, SYSDATE, 'A');
  INSERT INTO zepra_mat.item_compra (ano_ordem_compra, numero_ordem_compra, item, codigo_material, quantidade, quantidade_recebida, valor_unitario, cancelado)
  SELECT 2099, 1, k.n * 1000 + m.codigo_material - 50000, m.codigo_material, 1, 0,
         zepra_mat.pkg_ordem_compra.quantidade_pendente(m.codigo_material, 1), 0
    FROM zepra_mat.material m, (SELECT 1 n FROM dual UNION ALL SELECT 2 n FROM dual) k
   WHERE m.codigo_material > 50000 AND m.codigo_material < 51000;
END;
-- then
select count(*), sum(case when abs(zepra_mat.pkg_ordem_compra.quantidade_pendente(codigo_material, 1) - 2 - valor_unitario) < 0.001 then 1 else 0 end) from zepra_mat.item_compra where ano_ordem_compra = 2099
-- row 546, 546

-- case InsertSelectTakingSequenceValuesSeesOneAnswer
-- The same with a sequence value per row, whose increment the connection
-- counts as a change the moment it is made: the dialect's own bookkeeping,
-- which no routine reads.
BEGIN
  INSERT INTO zepra_mat.ordem_compra (ano_ordem_compra, numero_ordem_compra, codigo_empresa, codigo_almoxarifado, data_emissao, situacao)
  VALUES (2099, 1, 1, 1, SYSDATE, 'A');
  INSERT INTO zepra_mat.item_compra (ano_ordem_compra, numero_ordem_compra, item, codigo_material, quantidade, quantidade_recebida, valor_unitario, cancelado)
  SELECT 2099, 1, k.n * 1000 + m.codigo_material - 50000, m.codigo_material, 1, 0 * zepra_ven.sq_item_preco.nextval,
         zepra_mat.pkg_ordem_compra.quantidade_pendente(m.codigo_material, 1), 0
    FROM zepra_mat.material m, (SELECT 1 n FROM dual UNION ALL SELECT 2 n FROM dual) k
   WHERE m.codigo_material > 50000 AND m.codigo_material < 51000;
END;
-- then
select count(*), sum(case when abs(zepra_mat.pkg_ordem_compra.quantidade_pendente(codigo_material, 1) - 2 - valor_unitario) < 0.001 then 1 else 0 end) from zepra_mat.item_compra where ano_ordem_compra = 2099
-- row 546, 546

-- case BlockStepReadsTheStepsBefore
-- The first update reads the pending quantity, the insert adds 5 to it, the
-- second update must read the sum.
BEGIN
  INSERT INTO zepra_mat.ordem_compra (ano_ordem_compra, numero_ordem_compra, codigo_empresa, codigo_almoxarifado, data_emissao, situacao)
  VALUES (2099, 1, 1, 1, SYSDATE, 'A');
  INSERT INTO zepra_mat.item_compra (ano_ordem_compra, numero_ordem_compra, item, codigo_material, quantidade, quantidade_recebida, valor_unitario, cancelado)
  SELECT 2099, 1, 1, min(codigo_material), 0, 0, 0, 0 FROM zepra_mat.material;
  UPDATE zepra_mat.item_compra SET valor_unitario = zepra_mat.pkg_ordem_compra.quantidade_pendente(codigo_material, 1)
   WHERE ano_ordem_compra = 2099 AND item = 1;
  INSERT INTO zepra_mat.item_compra (ano_ordem_compra, numero_ordem_compra, item, codigo_material, quantidade, quantidade_recebida, valor_unitario, cancelado)
  SELECT 2099, 1, 2, min(codigo_material), 5, 0, 0, 0 FROM zepra_mat.material;
  UPDATE zepra_mat.item_compra SET valor_unitario = zepra_mat.pkg_ordem_compra.quantidade_pendente(codigo_material, 1)
   WHERE ano_ordem_compra = 2099 AND item = 2;
END;
-- then
select max(valor_unitario) - min(valor_unitario) from zepra_mat.item_compra where ano_ordem_compra = 2099
-- row 5

-- case LoopRunsOneStatementTwiceEachReadingAfresh
-- The loop's insert runs twice; the second run sees the first run's line.
BEGIN
  INSERT INTO zepra_mat.ordem_compra (ano_ordem_compra, numero_ordem_compra, codigo_empresa, codigo_almoxarifado, data_emissao, situacao)
  VALUES (2099, 1, 1, 1, SYSDATE, 'A');
  FOR r IN (SELECT 1 n FROM dual UNION ALL SELECT 2 n FROM dual) LOOP
    INSERT INTO zepra_mat.item_compra (ano_ordem_compra, numero_ordem_compra, item, codigo_material, quantidade, quantidade_recebida, valor_unitario, cancelado)
    SELECT 2099, 1, r.n, m.codigo_material, 1, 0, zepra_mat.pkg_ordem_compra.quantidade_pendente(m.codigo_material, 1), 0
      FROM zepra_mat.material m WHERE m.codigo_material = (SELECT min(codigo_material) FROM zepra_mat.material);
  END LOOP;
END;
-- then
select item, zepra_mat.pkg_ordem_compra.quantidade_pendente(codigo_material, 1) - valor_unitario from zepra_mat.item_compra where ano_ordem_compra = 2099 order by item
-- row 1, 2
-- row 2, 1
