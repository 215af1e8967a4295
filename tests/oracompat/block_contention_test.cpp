// Blocks beside another connection that keeps writing, as the undo's loop
// runs beside other users of the database: a block that reads before it
// writes waits for the write lock within the busy timeout instead of failing
// with ORA-00054.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "support/test_database.h"

namespace oracompat::testing {
namespace {

TEST(BlockContention, ReadThenWriteBlocksWaitForTheWriterInsteadOfFailing) {
  TemporaryDatabase database;
  auto setup = database.open();
  executeRaw(*setup,
             "CREATE TABLE teste__preco (id NUMBER(4) PRIMARY KEY, valor NUMBER(10,2));"
             "CREATE TABLE teste__registro (id INTEGER PRIMARY KEY, texto VARCHAR2(20));"
             "INSERT INTO teste__preco VALUES (1, 10); INSERT INTO teste__preco VALUES (2, 20);"
             "INSERT INTO teste__preco VALUES (3, 30);");
  setup.reset();

  std::atomic<bool> stop{false};
  std::atomic<int> inserts{0};
  std::thread writer([&] {
    auto connection = database.open();
    while (!stop) {
      try {
        run(*connection, "INSERT INTO teste.registro (texto) VALUES ('outro usuário')");
        ++inserts;
      } catch (const Error&) {
        // The writer's own waits are not what this test is about.
      }
    }
  });

  // The blocks start once the writer is writing: on a busy machine its
  // thread may take a while to get going, and blocks run alone contend
  // with nothing.
  for (int waited = 0; inserts == 0 && waited < 30000; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  auto connection = database.open();
  int failures = 0;
  std::string firstFailure;
  constexpr int blocks = 40;
  for (int block = 0; block < blocks; ++block) {
    try {
      run(*connection,
          "BEGIN FOR r IN (SELECT id FROM teste.preco) LOOP "
          "UPDATE teste.preco SET valor = valor + 1 WHERE id = r.id; COMMIT; END LOOP; END;");
    } catch (const Error& error) {
      if (failures++ == 0) firstFailure = error.what();
    }
  }
  stop = true;
  writer.join();
  EXPECT_EQ(failures, 0) << "of " << blocks << " blocks; the first: " << firstFailure;
  EXPECT_GT(inserts.load(), 0) << "the other connection never wrote: nothing was contended";
  EXPECT_EQ(show(run(*connection, "SELECT sum(valor) total FROM teste.preco")),
            show(run(*connection, "SELECT " + std::to_string(60 + 3 * (blocks - failures)) + " total FROM dual")));
}

}  // namespace
}  // namespace oracompat::testing
