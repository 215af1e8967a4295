// A worksheet table for tests: the real field definitions, filled with a few
// rows described by the fields that matter to the test; every other field
// gets a plausible value. Keys (SEQUENCIAL_ITEM_PRECO) default to 1000 + row.
#pragma once

#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "dataaccess/mem_table.h"
#include "dataaccess/value.h"

namespace pricing::testing {

using FieldValue = std::pair<std::string_view, dataaccess::Value>;
using RowValues = std::vector<FieldValue>;

// An open worksheet table with the worksheet's fields and no rows.
std::unique_ptr<dataaccess::MemTable> makeWorksheet();

// Appends and posts one row: defaults for row number rowNumber (0-based), then values.
void appendRow(dataaccess::MemTable& worksheet, int rowNumber, const RowValues& values = {});

// A worksheet with rows, row i taking the values of rows[i].
std::unique_ptr<dataaccess::MemTable> makeWorksheet(const std::vector<RowValues>& rows);

// A worksheet of count rows spread over families, groups and lines, for
// benchmarks and large-grid tests.
std::unique_ptr<dataaccess::MemTable> makeLargeWorksheet(int count);

// Reads of one row by key.
double valueByKey(dataaccess::MemTable& worksheet, double key, std::string_view field);
// Every row's field value, in table order.
std::vector<double> column(dataaccess::MemTable& worksheet, std::string_view field);

}  // namespace pricing::testing
