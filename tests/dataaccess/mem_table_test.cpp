// The in-memory table: definitions, the editing cycle with its before-post
// event, typed fields, locate, navigation and detaching views during walks.
#include <gtest/gtest.h>

#include "dataaccess/errors.h"
#include "dataaccess/format_settings.h"
#include "dataaccess/mem_table.h"

namespace dataaccess {
namespace {

// Under these settings, decimal text in the tests below uses the comma.
const FormatSettings kBrazil{',', '.', "dd/mm/yyyy", ':'};

// A small worksheet: key, tick, description, exact price.
class MemTableTest : public ::testing::Test {
 protected:
  // Fields must be defined before open. DESCRICAO holds five characters, and VALOR_REFERENCIA as
  // decimal(14,4) holds at most ten integer digits.
  void SetUp() override {
    m_table.addFloatField("SEQUENCIAL_ITEM_PRECO");
    m_table.addFloatField("SELECIONA");
    m_table.addTextField("DESCRICAO", 5);
    m_table.addDecimalField("VALOR_REFERENCIA", 14, 4);
    m_table.open();
  }

  // The price goes in as text, so it is read with the decimal separator in force. post leaves the
  // new row current.
  void addRow(double key, double tick, const std::string& description, const std::string& price) {
    m_table.append();
    m_table.fieldByName("SEQUENCIAL_ITEM_PRECO").setAsFloat(key);
    m_table.fieldByName("SELECIONA").setAsFloat(tick);
    m_table.fieldByName("DESCRICAO").setAsString(description);
    m_table.fieldByName("VALOR_REFERENCIA").setAsString(price);
    m_table.post();
  }

  // Walks from the first record until eof, leaving the cursor past the last record.
  std::vector<double> keysInOrder() {
    std::vector<double> keys;
    for (m_table.first(); !m_table.eof(); m_table.next()) keys.push_back(m_table.fieldByName("SEQUENCIAL_ITEM_PRECO").asFloat());
    return keys;
  }

  // Declared before m_table, so the settings are installed before the table is built and restored
  // only after it is destroyed.
  ScopedFormatSettings m_settings{kBrazil};
  MemTable m_table;
};

// recNo counts from 1 and after each post points at the new row. setRecNo past the end stops at
// the last record. emptyTable keeps the table open, with recNo 0 and both bof and eof true.
TEST_F(MemTableTest, AppendsPostsAndIteratesInOrder) {
  addRow(10, 0, "a", "1");
  addRow(20, 1, "b", "2");
  addRow(30, 0, "c", "3");
  EXPECT_EQ(m_table.recordCount(), 3);
  EXPECT_EQ(m_table.recNo(), 3);
  EXPECT_EQ(keysInOrder(), (std::vector<double>{10, 20, 30}));
  EXPECT_TRUE(m_table.eof());
  m_table.last();
  m_table.prior();
  EXPECT_EQ(m_table.recNo(), 2);
  m_table.setRecNo(99);
  EXPECT_EQ(m_table.recNo(), 3);
  m_table.emptyTable();
  EXPECT_TRUE(m_table.active());
  EXPECT_TRUE(m_table.isEmpty());
  EXPECT_EQ(m_table.recNo(), 0);
  EXPECT_TRUE(m_table.eof() && m_table.bof());
}

// The handler runs inside post with the row's buffer visible. A negative tick throws out of post,
// and 99 cancels the row from inside the handler. Any other tick rewrites DESCRICAO before the row
// is stored, so tick 7 gives "calc7".
TEST_F(MemTableTest, BeforePostSeesTheRowAndMayChangeOrRefuseIt) {
  m_table.setBeforePost([](DataSet& table) {
    Field& tick = table.fieldByName("SELECIONA");
    if (tick.asFloat() < 0) throw std::runtime_error("negative tick");
    if (tick.asFloat() == 99) {
      table.cancel();
      return;
    }
    table.fieldByName("DESCRICAO").setAsString("calc" + tick.asString());
  });
  addRow(1, 7, "x", "0");
  EXPECT_EQ(m_table.fieldByName("DESCRICAO").asString(), "calc7");

  m_table.edit();
  m_table.fieldByName("SELECIONA").setAsFloat(-1);
  EXPECT_THROW(m_table.post(), std::runtime_error);
  // The refused row stays in edit state with its buffer; cancel restores it.
  EXPECT_EQ(m_table.state(), DataSetState::Edit);
  EXPECT_EQ(m_table.fieldByName("SELECIONA").asFloat(), -1);
  m_table.cancel();
  EXPECT_EQ(m_table.fieldByName("SELECIONA").asFloat(), 7);

  // An appended row that is cancelled is never stored.
  m_table.append();
  m_table.cancel();
  EXPECT_EQ(m_table.recordCount(), 1);

  addRow(2, 99, "y", "0");  // the handler cancels: nothing is added
  EXPECT_EQ(m_table.recordCount(), 1);
  // After the handler cancels, the table is back in browse state, not left in insert.
  EXPECT_EQ(m_table.state(), DataSetState::Browse);
}

// "abcdefgh" is cut to the field's five characters. The price text "12,3456" is stored exactly as
// 123456 units.
TEST_F(MemTableTest, FieldsConvertOnTheWayInAndOut) {
  addRow(1, 0, "abcdefgh", "12,3456");
  EXPECT_EQ(m_table.fieldByName("DESCRICAO").asString(), "abcde");  // text(5)
  EXPECT_EQ(m_table.fieldByName("VALOR_REFERENCIA").asDecimal().units(), 123456);
  EXPECT_EQ(m_table.fieldByName("VALOR_REFERENCIA").asString(), "12,3456");
  EXPECT_EQ(m_table.fieldByName("VALOR_REFERENCIA").asFloat(), 12.3456);

  m_table.edit();
  m_table.fieldByName("DESCRICAO").setAsString("çãõéí!");  // characters, not bytes
  m_table.fieldByName("SELECIONA").setAsString("2,5");
  // The double goes into the decimal field by its shortest text, so 0.30000000000000004 is stored
  // as 0,3.
  m_table.fieldByName("VALOR_REFERENCIA").setAsFloat(0.1 + 0.2);
  m_table.post();
  EXPECT_EQ(m_table.fieldByName("DESCRICAO").asString(), "çãõéí");
  EXPECT_EQ(m_table.fieldByName("SELECIONA").asString(), "2,5");
  EXPECT_EQ(m_table.fieldByName("SELECIONA").asInteger(), 2);  // halves to even
  EXPECT_EQ(m_table.fieldByName("VALOR_REFERENCIA").asString(), "0,3");

  m_table.edit();
  // Empty text makes the field null. A null reads back as 0 through asFloat and as empty text
  // through asString.
  m_table.fieldByName("SELECIONA").setAsString("");
  EXPECT_TRUE(m_table.fieldByName("SELECIONA").isNull());
  EXPECT_EQ(m_table.fieldByName("SELECIONA").asFloat(), 0);
  EXPECT_EQ(m_table.fieldByName("SELECIONA").asString(), "");
  m_table.post();
}

TEST(MemTableFieldTypesTest, EachFieldTypeStoresWhatItIsGivenInItsOwnForm) {
  ScopedFormatSettings brazil(kBrazil);
  MemTable table;
  table.addFloatField("F");
  table.addIntegerField("I");
  table.addDecimalField("D", 10, 2);
  table.addTextField("T", 3);
  table.addDateTimeField("W");
  table.open();
  table.append();
  struct Case {
    const char* field;
    Value given;
    const char* text;  // nullptr: refused with ConversionError
  };
  // Each value kind is set into each field type and read back as text under kBrazil. The text
  // field cuts "12,5" to three characters, "12,". 45356 is 5 March 2024, since encodeDate gives
  // 45351 for 29 February, and .25 of a day is 06:00. The integer field rounds 2.5 to 2 and 3.5 to
  // 4.
  const std::vector<Case> cases = {
      {"F", std::int64_t{3}, "3"},
      {"F", Decimal::parse("2.25"), "2,25"},
      {"F", std::string(" 1,5 "), "1,5"},
      {"F", std::string("1.5"), nullptr},
      {"I", 2.5, "2"},
      {"I", 3.5, "4"},
      {"I", std::string("12"), "12"},
      {"I", 3e9, nullptr},
      {"I", std::string("1,5"), nullptr},
      {"D", 1.005, "1,01"},                   // scale 2, halves away from zero
      {"D", -1.005, "-1,01"},
      {"D", std::string("99999999,99"), "99999999,99"},
      {"D", 100000000.0, nullptr},            // 9 integer digits in decimal(10,2)
      {"T", 12.5, "12,"},
      {"T", std::int64_t{-42}, "-42"},
      {"W", std::string("05/03/2024"), "05/03/2024"},
      {"W", 45356.25, "05/03/2024 06:00:00"},
      {"W", std::string("32/01/2024"), nullptr},
  };
  // Refused cases must throw ConversionError and are skipped. Accepted ones are compared through
  // asString, so the stored form shows.
  for (const Case& testCase : cases) {
    Field& field = table.fieldByName(testCase.field);
    if (testCase.text == nullptr) {
      EXPECT_THROW(field.setValue(testCase.given), ConversionError) << testCase.field;
      continue;
    }
    field.setValue(testCase.given);
    EXPECT_EQ(field.asString(), testCase.text) << testCase.field;
  }
  // Discards the appended row so the table is left in browse state.
  table.cancel();
}

// A refused value throws and the edit stays open, so every case is tried in the same edit. The
// later checks need the table in browse state, then closed. Field names compare without case, so
// "seleciona" clashes with SELECIONA.
TEST_F(MemTableTest, RefusesValuesAndOperationsItCannotTake) {
  addRow(1, 0, "a", "1");
  m_table.edit();
  struct Case {
    const char* field;
    const char* text;
  };
  const Case refused[] = {
      {"SELECIONA", "1.5x"},
      {"VALOR_REFERENCIA", "12.5"},             // not the decimal separator in force
      {"VALOR_REFERENCIA", "10000000000"},      // 11 integer digits in decimal(14,4)
  };
  for (const Case& testCase : refused) {
    EXPECT_THROW(m_table.fieldByName(testCase.field).setAsString(testCase.text), ConversionError) << testCase.text;
  }
  m_table.cancel();
  EXPECT_THROW(m_table.fieldByName("NADA"), FieldNotFoundError);
  EXPECT_THROW(m_table.fieldByName("SELECIONA").setAsFloat(1), DataSetError);  // browse state
  EXPECT_THROW(m_table.addFloatField("OUTRO"), DataSetError);                 // open table
  m_table.close();
  EXPECT_THROW(m_table.edit(), DataSetError);
  EXPECT_THROW(m_table.addTextField("seleciona", 3), DataSetError);            // same name, other case
  // The message names the field as it was asked for.
  try {
    m_table.fieldByName("NADA");
  } catch (const FieldNotFoundError& error) {
    EXPECT_STREQ(error.what(), "Field 'NADA' not found");
  }
}

// locate converts the search value to the field's type and compares exactly, moving to the first
// match. On a miss it returns false and stays on record 1, where each case starts. Field names
// match without case, but text values match with case. Both "" and Null find the row whose
// description was set empty.
TEST_F(MemTableTest, LocatesExactValuesConvertedToTheFieldType) {
  addRow(1234, 0, "a", "1");
  addRow(77, 1, "b", "2,5");
  addRow(1234, 1, "", "3");
  m_table.first();
  struct Case {
    const char* field;
    Value value;
    int recordNumber;  // 0: not found
  };
  const std::vector<Case> cases = {
      {"SEQUENCIAL_ITEM_PRECO", std::string("1234"), 1},  // text located in a float field, first of two
      {"SEQUENCIAL_ITEM_PRECO", 77.0, 2},
      {"sequencial_item_preco", std::int64_t{77}, 2},
      {"SEQUENCIAL_ITEM_PRECO", std::string("77,0"), 2},
      {"SEQUENCIAL_ITEM_PRECO", 77.0000001, 0},
      {"VALOR_REFERENCIA", std::string("2,5"), 2},
      {"VALOR_REFERENCIA", 2.5, 2},
      {"DESCRICAO", std::string("b"), 2},
      {"DESCRICAO", std::string("B"), 0},
      {"DESCRICAO", std::string(""), 3},
      {"DESCRICAO", Null{}, 3},
  };
  for (const Case& testCase : cases) {
    m_table.first();
    EXPECT_EQ(m_table.locate(testCase.field, testCase.value), testCase.recordNumber != 0) << testCase.field;
    EXPECT_EQ(m_table.recNo(), testCase.recordNumber != 0 ? testCase.recordNumber : 1) << testCase.field;
  }
  // A value that cannot be converted to the field's type throws rather than reporting not found.
  EXPECT_THROW(m_table.locate("SEQUENCIAL_ITEM_PRECO", std::string("abc")), ConversionError);
}

// The lookup must follow later changes. After 3 is edited to 30, 3 is no longer found and 30 is at
// record 3. A new row with key 3 is found at record 6. Removing record 2 moves to the next row,
// and key 4 shifts from record 4 to record 3.
TEST_F(MemTableTest, LocateFollowsEditsAndDeletions) {
  for (int key = 1; key <= 5; ++key) addRow(key, 0, "x", "0");
  ASSERT_TRUE(m_table.locate("SEQUENCIAL_ITEM_PRECO", 3.0));  // builds the index
  m_table.edit();
  m_table.fieldByName("SEQUENCIAL_ITEM_PRECO").setAsFloat(30);
  m_table.post();
  EXPECT_FALSE(m_table.locate("SEQUENCIAL_ITEM_PRECO", 3.0));
  EXPECT_TRUE(m_table.locate("SEQUENCIAL_ITEM_PRECO", 30.0));
  EXPECT_EQ(m_table.recNo(), 3);
  addRow(3, 0, "new", "0");
  EXPECT_TRUE(m_table.locate("SEQUENCIAL_ITEM_PRECO", 3.0));
  EXPECT_EQ(m_table.recNo(), 6);

  ASSERT_TRUE(m_table.locate("SEQUENCIAL_ITEM_PRECO", 2.0));
  m_table.remove();
  EXPECT_EQ(m_table.fieldByName("SEQUENCIAL_ITEM_PRECO").asFloat(), 30);  // the next record
  EXPECT_TRUE(m_table.locate("SEQUENCIAL_ITEM_PRECO", 4.0));
  EXPECT_EQ(m_table.recNo(), 3);
}

// Moving with an edit pending posts it first, so the before-post handler runs once and the change
// is kept.
TEST_F(MemTableTest, MovingWhileEditingPostsTheRowFirst) {
  int posts = 0;
  m_table.setBeforePost([&](DataSet&) { ++posts; });
  addRow(1, 0, "a", "0");
  addRow(2, 0, "b", "0");
  posts = 0;
  m_table.first();
  m_table.edit();
  m_table.fieldByName("SELECIONA").setAsFloat(1);
  m_table.next();
  EXPECT_EQ(posts, 1);
  m_table.first();
  EXPECT_EQ(m_table.fieldByName("SELECIONA").asFloat(), 1);
}

// Records what a view hears.
class RecordingObserver : public DataSetObserver {
 public:
  // The record numbers these events carry count from 0, unlike recNo.
  void dataSetReset(DataSet&) override { events.push_back("reset"); }
  void recordInserted(DataSet&, int record) override { events.push_back("inserted " + std::to_string(record)); }
  void recordRemoved(DataSet&, int record) override { events.push_back("removed " + std::to_string(record)); }
  // All changed records arrive in one call; their numbers are joined after "changed".
  void recordsChanged(DataSet&, const std::vector<int>& records) override {
    std::string text = "changed";
    for (int record : records) text += " " + std::to_string(record);
    events.push_back(text);
  }
  void currentChanged(DataSet&, int record) override { events.push_back("current " + std::to_string(record)); }
  std::vector<std::string> events;
};

// While DetachedControls is alive, views hear nothing; when it ends they get one summary. Keys 4,
// 1 and 4 are edited, so "changed 0 3" lists each record once, even though key 4 changed twice.
// The cursor goes back to recNo 2, reported as "current 1". An insert during a walk is reported as
// a reset instead.
TEST_F(MemTableTest, AWalkTellsViewsOnceAtTheEndAndRestoresThePosition) {
  for (int key = 1; key <= 4; ++key) addRow(key, 0, "x", "0");
  m_table.setRecNo(2);
  RecordingObserver view;
  // The view is held by pointer and removed before it goes out of scope.
  m_table.addObserver(&view);
  {
    DetachedControls walk(m_table);
    for (double key : {4.0, 1.0, 4.0}) {
      ASSERT_TRUE(m_table.locate("SEQUENCIAL_ITEM_PRECO", key));
      m_table.edit();
      m_table.fieldByName("SELECIONA").setAsFloat(1);
      m_table.post();
    }
  }
  EXPECT_EQ(view.events, (std::vector<std::string>{"changed 0 3", "current 1"}));
  EXPECT_EQ(m_table.recNo(), 2);

  view.events.clear();
  {
    DetachedControls walk(m_table);
    addRow(5, 0, "x", "0");
  }
  EXPECT_EQ(view.events, (std::vector<std::string>{"reset", "current 1"}));
  m_table.removeObserver(&view);
}

// The ConversionError leaves the walk while an edit is open. Ending the walk cancels that edit,
// turns notifications back on and restores recNo 3. The post made earlier on the first record
// stays.
TEST_F(MemTableTest, AWalkLeftByAnErrorCancelsTheOpenEditAndRestores) {
  for (int key = 1; key <= 3; ++key) addRow(key, 0, "x", "0");
  m_table.setRecNo(3);
  try {
    DetachedControls walk(m_table);
    m_table.first();
    m_table.edit();
    m_table.fieldByName("SELECIONA").setAsFloat(1);
    m_table.post();
    m_table.next();
    m_table.edit();
    m_table.fieldByName("SELECIONA").setAsString("not a number");
  } catch (const ConversionError&) {
  }
  EXPECT_FALSE(m_table.controlsDisabled());
  EXPECT_EQ(m_table.state(), DataSetState::Browse);
  EXPECT_EQ(m_table.recNo(), 3);
  // valueAt takes a zero-based record and field; field 1 is SELECIONA.
  EXPECT_EQ(m_table.valueAt(0, 1), Value(1.0));  // posted before the error
  EXPECT_EQ(m_table.valueAt(1, 1), Value(0.0));
}

// textAt reads any record by zero-based index. It uses the edit buffer for the record being
// edited, and formats decimals with the separator in force, as in "1,5". Index 2 is past the two
// records and throws.
TEST_F(MemTableTest, ViewsReadAnyRecordAndSeeTheEditBufferOfTheCurrentOne) {
  addRow(1, 0, "a", "1,5");
  addRow(2, 0, "b", "2");
  m_table.first();
  m_table.edit();
  m_table.fieldByName("DESCRICAO").setAsString("z");
  EXPECT_EQ(m_table.textAt(0, 2), "z");
  EXPECT_EQ(m_table.textAt(1, 2), "b");
  EXPECT_EQ(m_table.textAt(0, 3), "1,5");
  EXPECT_THROW(m_table.valueAt(2, 0), DataSetError);
  // The stored text in place is only for records not being edited, and only for texts.
  EXPECT_FALSE(m_table.storedTextAt(0, 2).has_value());
  ASSERT_TRUE(m_table.storedTextAt(1, 2).has_value());
  EXPECT_EQ(*m_table.storedTextAt(1, 2), "b");
  EXPECT_FALSE(m_table.storedTextAt(1, 3).has_value());
  EXPECT_THROW(m_table.storedTextAt(2, 2), DataSetError);
  // Once the edit is cancelled, record 0 is no longer being edited, so its stored text is
  // available again with its original value.
  m_table.cancel();
  ASSERT_TRUE(m_table.storedTextAt(0, 2).has_value());
  EXPECT_EQ(*m_table.storedTextAt(0, 2), "a");
}

}  // namespace
}  // namespace dataaccess
