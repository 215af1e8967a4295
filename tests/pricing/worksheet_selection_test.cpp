// The selection walk over the grid's filtered records: counting, marking and
// inverting only what the filter lets through, posting only what changes, and
// restoring the table's position and views whatever happens.
#include "pricing/worksheet_selection.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "dataaccess/data_set.h"
#include "pricing/worksheet_fields.h"
#include "support/worksheet_rows.h"

namespace pricing {
namespace {

using testing::column;
using testing::makeWorksheet;
using testing::RowValues;

// Tests ContaSelecionados, MarcarRegistros and InverterRegistros, which walk a list of record
// indexes standing for what the grid filter lets through. rowsMarked builds a worksheet whose only
// set field is SELECIONA, one row per value given. PostCounter records the zero-based index of
// every record posted. Together the tests fix that only listed indexes are visited, that only
// marks equal to 1 count, that marking posts only rows whose mark changes, and that the current
// record and controls are restored after success and after a thrown error.
dataaccess::Value mark(double value) { return value; }

std::vector<RowValues> rowsMarked(const std::vector<dataaccess::Value>& marks) {
  std::vector<RowValues> rows;
  for (const dataaccess::Value& value : marks) {
    rows.push_back({{fields::SELECIONA, value}});
  }
  return rows;
}

class PostCounter {
 public:
  explicit PostCounter(dataaccess::DataSet& worksheet) {
    // recNo is one-based here, so subtracting one gives the same indexes the tests pass as the
    // filtered list.
    worksheet.setAfterPost([this](dataaccess::DataSet& table) { posted.push_back(table.recNo() - 1); });
  }
  std::vector<int> posted;
};

TEST(ContaSelecionados, CountsMarksOfOneAmongTheFilteredRecordsOnly) {
  struct Case {
    const char* name;
    std::vector<int> filtered;
    int expected;
  };
  // Marks: 1, 0, empty, 1, 0.5, 1
  auto worksheet = makeWorksheet(rowsMarked({mark(1), mark(0), dataaccess::Null{}, mark(1), mark(0.5), mark(1)}));
  // Marks equal to 1 sit at indexes 0, 3 and 5. Neither 0.5 nor the null counts. Indexes 17 and −1
  // are skipped, and a repeated index is counted again, so {3, 0, 3} gives 3.
  for (const Case& example : {Case{"every record", {0, 1, 2, 3, 4, 5}, 3},
                              Case{"filter hides two selected rows", {1, 2, 3, 4}, 1},
                              Case{"view order does not matter", {5, 3, 0}, 3},
                              Case{"nothing passes the filter", {}, 0},
                              Case{"indexes outside the table are passed over", {0, 17, -1}, 1},
                              Case{"a record given twice is visited twice", {3, 0, 3}, 3}}) {
    EXPECT_EQ(ContaSelecionados(*worksheet, example.filtered), example.expected) << example.name;
  }
}

TEST(ContaSelecionados, WritesNothingAndRestoresTheCurrentRecord) {
  auto worksheet = makeWorksheet(rowsMarked({mark(1), mark(0), mark(1)}));
  PostCounter counter(*worksheet);
  // Starting away from the first record shows the walk puts the cursor back where it found it.
  worksheet->setRecNo(2);
  EXPECT_EQ(ContaSelecionados(*worksheet, std::vector<int>{0, 1, 2}), 2);
  EXPECT_TRUE(counter.posted.empty());
  EXPECT_EQ(worksheet->recNo(), 2);
  EXPECT_FALSE(worksheet->controlsDisabled());
}

TEST(MarcarRegistros, PostsOnlyTheRowsWhoseMarkDiffers) {
  struct Case {
    const char* name;
    int value;
    std::vector<double> expectedMarks;
    std::vector<int> expectedPosts;
  };
  // Over {0, 1, 2}, selecting all posts only rows 1 and 2, where 0 and null become 1. Selecting
  // none posts rows 0 and 2, since a null also differs from 0. The unlisted row 3 keeps its 1
  // either way.
  for (const Case& example : {Case{"select all", 1, {1, 1, 1, 1}, {1, 2}},
                              Case{"select none", 0, {0, 0, 0, 1}, {0, 2}}}) {
    // The fourth row (mark 1) is hidden by the filter.
    auto worksheet = makeWorksheet(rowsMarked({mark(1), mark(0), dataaccess::Null{}, mark(1)}));
    PostCounter counter(*worksheet);
    MarcarRegistros(*worksheet, std::vector<int>{0, 1, 2}, example.value);
    EXPECT_EQ(column(*worksheet, fields::SELECIONA), example.expectedMarks) << example.name;
    EXPECT_EQ(counter.posted, example.expectedPosts) << example.name;
  }
}

TEST(MarcarRegistros, SelectingAllWhenAllAreSelectedPostsNothing) {
  auto worksheet = makeWorksheet(rowsMarked({mark(1), mark(1), mark(1)}));
  PostCounter counter(*worksheet);
  MarcarRegistros(*worksheet, std::vector<int>{0, 1, 2}, 1);
  EXPECT_TRUE(counter.posted.empty());
}

TEST(InverterRegistros, PostsEveryRowAndTwiceRestoresZerosAndOnes) {
  auto worksheet = makeWorksheet(rowsMarked({mark(1), mark(0), mark(0), mark(1), dataaccess::Null{}}));
  PostCounter counter(*worksheet);
  const std::vector<int> filtered{0, 1, 2, 4};  // the fourth row is filtered out
  // Every listed row is posted, and a null mark inverts to 1.
  InverterRegistros(*worksheet, filtered);
  // The unlisted fourth row keeps its 1.
  EXPECT_EQ(column(*worksheet, fields::SELECIONA), (std::vector<double>{0, 1, 1, 1, 1}));
  EXPECT_EQ(counter.posted, (std::vector<int>{0, 1, 2, 4}));
  InverterRegistros(*worksheet, filtered);
  // An empty mark became 1 and then 0: only marks of 0 or 1 come back.
  EXPECT_EQ(column(*worksheet, fields::SELECIONA), (std::vector<double>{1, 0, 0, 1, 0}));
}

// The marks show the walk stopped at the third row. The two rows before it keep their posted 1,
// the refused edit is cancelled back to Browse, and the cursor and controls are restored before
// the error propagates.
TEST(SelectionWalk, AnErrorLeavesPostedRowsAndRestoresPositionAndViews) {
  auto worksheet = makeWorksheet(rowsMarked({mark(0), mark(0), mark(0), mark(0)}));
  worksheet->setBeforePost([](dataaccess::DataSet& table) {
    if (table.fieldByName(fields::SEQUENCIAL_ITEM_PRECO).asFloat() == 1002) {
      throw std::runtime_error("recusado");
    }
  });
  worksheet->setRecNo(4);
  EXPECT_THROW(MarcarRegistros(*worksheet, std::vector<int>{0, 1, 2, 3}, 1), std::runtime_error);
  EXPECT_EQ(column(*worksheet, fields::SELECIONA), (std::vector<double>{1, 1, 0, 0}));
  EXPECT_EQ(worksheet->state(), dataaccess::DataSetState::Browse);
  EXPECT_EQ(worksheet->recNo(), 4);
  EXPECT_FALSE(worksheet->controlsDisabled());
}

// An empty table with an empty list must neither throw nor add records.
TEST(SelectionWalk, AnEmptyWorksheetCountsZeroAndChangesNothing) {
  auto worksheet = makeWorksheet();
  EXPECT_EQ(ContaSelecionados(*worksheet, std::vector<int>{}), 0);
  MarcarRegistros(*worksheet, std::vector<int>{}, 1);
  InverterRegistros(*worksheet, std::vector<int>{});
  EXPECT_EQ(worksheet->recordCount(), 0);
}

}  // namespace
}  // namespace pricing
