// Anonymous PL/SQL blocks: a failing block undoes its own work since its
// last COMMIT and leaves earlier committed work alone; COMMIT inside a block
// is durable at once; FOR loops read their cursor before the body runs.
#include <gtest/gtest.h>

#include "support/pricing_fixture.h"
#include "support/test_database.h"

namespace oracompat::testing {
namespace {

// Each test gets a fresh temporary database with the pricing fixture plus a note table. The table
// is created raw as teste__nota, and dialect statements reach it as teste.nota.
class DialectBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_connection = m_database.open();
    installPricingFixture(*m_connection);
    executeRaw(*m_connection, "CREATE TABLE teste__nota (id NUMBER(4) PRIMARY KEY, texto VARCHAR2(20))");
  }

  // Returns the ids in order as shown text, for example "1; 2", or "" when the table is empty.
  std::string notes(Connection& connection) {
    return show(run(connection, "select id from teste.nota order by id"));
  }

  TemporaryDatabase m_database;
  // Declared after the database, so it is destroyed first.
  std::unique_ptr<Connection> m_connection;
};

// The COMMIT makes row 1 durable. The duplicate key then fails the block and undoes only row 2.
// The second connection sees row 1 too, and no transaction is left open.
TEST_F(DialectBlockTest, FailureUndoesOnlyTheWorkSinceTheLastCommit) {
  EXPECT_THROW(run(*m_connection,
                   "BEGIN INSERT INTO teste.nota VALUES (1, 'a'); COMMIT; INSERT INTO teste.nota VALUES (2, 'b'); "
                   "INSERT INTO teste.nota VALUES (1, 'duplicada'); END;"),
               Error);
  EXPECT_EQ(notes(*m_connection), "1");
  auto other = m_database.open();
  EXPECT_EQ(notes(*other), "1");
  EXPECT_FALSE(m_connection->inTransaction());
}

// The procedure's own error code 20010 reaches the caller unchanged, and the insert of row 5
// earlier in the block is undone.
TEST_F(DialectBlockTest, FailingProcedureUndoesTheBlockWithItsOwnError) {
  m_connection->addProcedure("TESTE.RECUSA", {0, 0, [](RoutineContext&, std::span<const Value>) {
                                                throw Error(20010, "ORA-20010: recusado");
                                              }});
  try {
    run(*m_connection, "BEGIN INSERT INTO teste.nota VALUES (5, 'x'); TESTE.RECUSA; END;");
    FAIL() << "the block did not fail";
  } catch (const Error& error) {
    EXPECT_EQ(error.code(), 20010);
  }
  EXPECT_EQ(notes(*m_connection), "");
}

// Outside a transaction, a block without COMMIT is committed whole, like one statement, so another
// connection sees both rows.
TEST_F(DialectBlockTest, BlockWithoutCommitIsCommittedAsOneStatement) {
  run(*m_connection, "BEGIN INSERT INTO teste.nota VALUES (1, 'a'); INSERT INTO teste.nota VALUES (2, 'b'); END;");
  auto other = m_database.open();
  EXPECT_EQ(notes(*other), "1; 2");
}

// Inside an explicit transaction, a failing block rolls back only its own statements. Row 1
// survives and the transaction stays open, so the final rollback removes row 1.
TEST_F(DialectBlockTest, InsideATransactionAFailingBlockKeepsTheEarlierStatements) {
  m_connection->begin();
  run(*m_connection, "INSERT INTO teste.nota VALUES (1, 'a')");
  EXPECT_THROW(run(*m_connection, "BEGIN INSERT INTO teste.nota VALUES (2, 'b'); INSERT INTO teste.nota VALUES (1, "
                                  "'c'); END;"),
               Error);
  EXPECT_TRUE(m_connection->inTransaction());
  EXPECT_EQ(notes(*m_connection), "1");
  m_connection->rollback();
  EXPECT_EQ(notes(*m_connection), "");
}

// The block's COMMIT also commits row 1, inserted earlier in the transaction. Row 3 starts a new
// transaction, so rollback removes only row 3, leaving "1; 2".
TEST_F(DialectBlockTest, CommitInsideABlockCommitsTheWholeTransaction) {
  m_connection->begin();
  run(*m_connection, "INSERT INTO teste.nota VALUES (1, 'a')");
  run(*m_connection, "BEGIN INSERT INTO teste.nota VALUES (2, 'b'); COMMIT; END;");
  run(*m_connection, "INSERT INTO teste.nota VALUES (3, 'c')");
  EXPECT_TRUE(m_connection->inTransaction());
  m_connection->rollback();
  EXPECT_EQ(notes(*m_connection), "1; 2");
}

// If the loop read its cursor lazily, it would also see rows 11 and 12 and copy them again. The
// result shows exactly one copy per original row.
TEST_F(DialectBlockTest, LoopReadsItsCursorBeforeTheBody) {
  run(*m_connection, "BEGIN INSERT INTO teste.nota VALUES (1, 'a'); INSERT INTO teste.nota VALUES (2, 'b'); END;");
  run(*m_connection,
      "BEGIN\n FOR REG IN (SELECT N.ID, N.TEXTO FROM TESTE.NOTA N ORDER BY N.ID)\n LOOP\n"
      "  INSERT INTO teste.nota VALUES (REG.ID + 10, REG.TEXTO || '!');\n END LOOP;\n COMMIT;\nEND;");
  EXPECT_EQ(show(run(*m_connection, "select id, texto from teste.nota order by id")),
            "1, 'a'; 2, 'b'; 11, 'a!'; 12, 'b!'");
}

// The undo of one pricing application, as the history tab sends it.
TEST_F(DialectBlockTest, UndoOfAnApplicationRestoresPricesAndDeletesItsHistory) {
  // Binds by name, with the int64 0 for ATUALIZOU_FILHA. This creates history header 1 for price
  // table 10.
  run(*m_connection,
      "BEGIN\n"
      " INSERT INTO ZEPRA_VEN.HISTORICO_PRECIFICACAO (ID_HISTORICO_PRECIFICACAO, SEQUENCIAL_TABELA_PRECO, USUARIO, "
      "DATA, ATUALIZOU_TABELA_FILHA) VALUES (:ID_HISTORICO_PRECIFICACAO, :SEQUENCIAL_TABELA_PRECO, USER, SYSDATE, "
      ":ATUALIZOU_FILHA);\n COMMIT;\nEND;",
      {{"ID_HISTORICO_PRECIFICACAO", 1.0}, {"SEQUENCIAL_TABELA_PRECO", 10.0}, {"ATUALIZOU_FILHA", std::int64_t{0}}});
  // The price is stored rounded to four places, while the history keeps the unrounded adjusted
  // price.
  const std::string productBlock =
      "BEGIN\n UPDATE /*PRG#7679*/ zepra_ven.item_preco\n SET  PRECO = round(:PRECO,4)\n WHERE SEQUENCIAL_ITEM_PRECO "
      "= :SEQUENCIAL_ITEM_PRECO;\n INSERT INTO ZEPRA_VEN.HIST_PRECIFICACAO_PROD (HIST_PRECIFICACAO_PROD, "
      "ID_HISTORICO_PRECIFICACAO, SEQUENCIAL_ITEM_PRECO, PRECO_ANTERIOR, TIPO_BASE, BASE_CALCULO, MARGEM, "
      "PRECO_CALCULADO, PRECO_AJUSTADO) VALUES (:HIST_PRECIFICACAO_PROD, :ID_HISTORICO_PRECIFICACAO, "
      ":SEQUENCIAL_ITEM_PRECO, :PRECO_ANTERIOR, :TIPO_BASE, :BASE_CALCULO, :MARGEM, :PRECO_CALCULADO, "
      ":PRECO_AJUSTADO);\n COMMIT;\nEND;";
  const std::vector<std::pair<double, double>> applied = {{1001.0, 12.5}, {1002.0, 8.0}};
  double historyRow = 0;
  for (const auto& [item, previous] : applied) {
    // For item 1001 the price bound is 12.5 + 1.23456 = 13.73456, stored as 13.7346. For item 1002
    // it is 8 + 1.23456 = 9.23456, stored as 9.2346.
    run(*m_connection, productBlock,
        {{"PRECO", previous + 1.23456}, {"SEQUENCIAL_ITEM_PRECO", item}, {"HIST_PRECIFICACAO_PROD", ++historyRow},
         {"ID_HISTORICO_PRECIFICACAO", 1.0}, {"PRECO_ANTERIOR", previous}, {"TIPO_BASE", std::string("CMP")},
         {"BASE_CALCULO", 5.0}, {"MARGEM", 10.0}, {"PRECO_CALCULADO", 5.5}, {"PRECO_AJUSTADO", previous + 1.23456}});
  }
  EXPECT_EQ(show(run(*m_connection, "select preco from zepra_ven.item_preco where sequencial_item_preco in (1001, "
                                    "1002) order by 1")),
            "9.2346; 13.7346");
  // The history query below only lists applications whose ATUALIZOU_TABELA_FILHA is 1.
  run(*m_connection,
      "BEGIN\n UPDATE ZEPRA_VEN.HISTORICO_PRECIFICACAO\n SET ATUALIZOU_TABELA_FILHA = 1\n WHERE "
      "ID_HISTORICO_PRECIFICACAO = :ID_HISTORICO_PRECIFICACAO;\n COMMIT;\nEND;",
      {{"ID_HISTORICO_PRECIFICACAO", 1.0}});
  // This is the history tab's query. It finds the rows only if the SYSDATE written by the insert
  // above falls on kFixtureToday. Produto codes 100 and 200 and their descriptions come from the
  // pricing fixture.
  EXPECT_EQ(show(run(*m_connection,
                     "select p.id_historico_precificacao, p.hist_precificacao_prod, p.preco_anterior, p.tipo_base, "
                     "p.base_calculo, p.margem, p.preco_calculado, p.preco_ajustado, p.sequencial_item_preco, "
                     "pr.codigo_produto, pr.descricao descricao_produto from zepra_ven.hist_precificacao_prod p, "
                     "zepra_ven.item_preco i, zepra_ven.produto pr, zepra_ven.historico_precificacao h where "
                     "pr.sequencial_produto = i.sequencial_produto and i.sequencial_item_preco = "
                     "p.sequencial_item_preco and h.id_historico_precificacao = p.id_historico_precificacao and "
                     "h.atualizou_tabela_filha = 1 and trunc(h.data) between :dataini and :datafim order by "
                     "p.hist_precificacao_prod",
                     {{"dataini", kFixtureToday}, {"datafim", kFixtureToday}})),
            "1, 1, 12.5, 'CMP', 5, 10, 5.5, 13.73456, 1001, 100, 'Queijo'; "
            "1, 2, 8, 'CMP', 5, 10, 5.5, 9.23456, 1002, 200, 'Vinho'");

  // The undo walks the application's history rows in order. For each one it puts back
  // PRECO_ANTERIOR and deletes that row, then deletes the header, with one COMMIT at the end.
  run(*m_connection,
      "BEGIN \n FOR REG IN (SELECT P.HIST_PRECIFICACAO_PROD, P.ID_HISTORICO_PRECIFICACAO, P.PRECO_ANTERIOR, "
      "P.SEQUENCIAL_ITEM_PRECO FROM ZEPRA_VEN.HIST_PRECIFICACAO_PROD P WHERE P.ID_HISTORICO_PRECIFICACAO = "
      ":ID_HISTORICO_PRECIFICACAO ORDER BY P.HIST_PRECIFICACAO_PROD)\n LOOP\n"
      "  UPDATE /*PRG#7679*/ zepra_ven.item_preco\n  SET  PRECO = REG.PRECO_ANTERIOR\n"
      "  WHERE SEQUENCIAL_ITEM_PRECO = REG.SEQUENCIAL_ITEM_PRECO;\n"
      "  DELETE FROM ZEPRA_VEN.HIST_PRECIFICACAO_PROD\n  WHERE HIST_PRECIFICACAO_PROD = REG.HIST_PRECIFICACAO_PROD\n"
      "  AND SEQUENCIAL_ITEM_PRECO = REG.SEQUENCIAL_ITEM_PRECO\n"
      "  AND ID_HISTORICO_PRECIFICACAO = REG.ID_HISTORICO_PRECIFICACAO;\n END LOOP;\n"
      " DELETE FROM ZEPRA_VEN.HISTORICO_PRECIFICACAO\n WHERE ID_HISTORICO_PRECIFICACAO = :ID_HISTORICO_PRECIFICACAO;\n"
      " COMMIT;\nEND;",
      {{"ID_HISTORICO_PRECIFICACAO", 1.0}});
  EXPECT_EQ(show(run(*m_connection, "select sequencial_item_preco, preco from zepra_ven.item_preco where "
                                    "sequencial_item_preco in (1001, 1002) order by 1")),
            "1001, 12.5; 1002, 8");
  EXPECT_EQ(show(run(*m_connection, "select count(*) from zepra_ven.hist_precificacao_prod")), "0");
  EXPECT_EQ(show(run(*m_connection, "select count(*) from zepra_ven.historico_precificacao")), "0");
}

// The screens keep a query open while they write: a block's COMMIT must not
// wait for it or fail.
TEST_F(DialectBlockTest, CommitWhileAQueryIsHalfRead) {
  // The query stays open at its first row while a block inserts row 3 and commits. The open query
  // still goes on to row 2, and another connection sees all three rows.
  run(*m_connection, "BEGIN INSERT INTO teste.nota VALUES (1, 'a'); INSERT INTO teste.nota VALUES (2, 'b'); END;");
  auto query = m_connection->prepare("select id from teste.nota order by id");
  query->execute();
  ASSERT_TRUE(query->hasRow());
  run(*m_connection, "BEGIN INSERT INTO teste.nota VALUES (3, 'c'); COMMIT; END;");
  query->next();
  EXPECT_EQ(show(query->column(0)), "2");
  auto other = m_database.open();
  EXPECT_EQ(notes(*other), "1; 2; 3");
}

// The cursor selects only ID, so REG.TEXTO is rejected when the block is prepared, before anything
// runs. The error text must name REG.
TEST_F(DialectBlockTest, LoopRecordNamesOnlyTheCursorColumns) {
  try {
    m_connection->prepare(
        "BEGIN FOR REG IN (SELECT ID FROM TESTE.NOTA) LOOP DELETE FROM TESTE.NOTA WHERE ID = REG.TEXTO; END LOOP; "
        "END;");
    FAIL() << "an unknown loop record column was accepted";
  } catch (const Error& error) {
    EXPECT_NE(std::string(error.what()).find("REG"), std::string::npos) << error.what();
  }
}

// The first block takes sequence value 1. The failed block's value 2 is undone with its rows, so
// the next block gets 2 again, and the ids have no gap.
TEST_F(DialectBlockTest, SequenceValueOfAFailedBlockComesBackWithItsRows) {
  run(*m_connection, "BEGIN INSERT INTO teste.nota VALUES (ZEPRA_VEN.SQ_HISTORICO_PRECIFICACAO.NEXTVAL, 'a'); END;");
  EXPECT_THROW(run(*m_connection, "BEGIN INSERT INTO teste.nota VALUES (ZEPRA_VEN.SQ_HISTORICO_PRECIFICACAO.NEXTVAL, "
                                  "'b'); INSERT INTO teste.nota VALUES (1, 'dup'); END;"),
               Error);
  run(*m_connection, "BEGIN INSERT INTO teste.nota VALUES (ZEPRA_VEN.SQ_HISTORICO_PRECIFICACAO.NEXTVAL, 'c'); END;");
  EXPECT_EQ(show(run(*m_connection, "select id, texto from teste.nota order by id")), "1, 'a'; 2, 'c'");
}

}  // namespace
}  // namespace oracompat::testing
