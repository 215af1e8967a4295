// Worksheet tables filled for tests and benchmarks.
#include "support/worksheet_rows.h"

#include <string>

#include "dataaccess/data_set.h"
#include "dataaccess/field.h"
#include "pricing/worksheet_fields.h"

namespace pricing::testing {

namespace {

// Looks the field up by name on every call, writing into the record being appended.
void setValue(dataaccess::MemTable& worksheet, std::string_view field, const dataaccess::Value& value) {
  worksheet.fieldByName(field).setValue(value);
}

// Fills every worksheet field from the row number. For row 4 this gives family 2, group 1, line
// "1", product code 104, product 504, key 1004 and unit "UN". Row 5 gets unit "KG".
void setDefaults(dataaccess::MemTable& worksheet, int rowNumber) {
  using namespace fields;
  const double number = rowNumber;
  const int family = rowNumber % 3 + 1;
  const int group = rowNumber % 2 + 1;
  setValue(worksheet, SELECIONA, 0.0);
  setValue(worksheet, CODIGO_EMPRESA, 1.0);
  setValue(worksheet, CODIGO_FAMILIA, static_cast<double>(family));
  setValue(worksheet, DESCRICAO_FAMILIA, "FAMILIA " + std::to_string(family) + " ( " + std::to_string(family) + " )");
  setValue(worksheet, CODIGO_LINHA, std::to_string(rowNumber % 4 + 1));
  setValue(worksheet, DESCRICAO_LINHA, "LINHA " + std::to_string(rowNumber % 4 + 1));
  setValue(worksheet, CODIGO_PRODUTO, 100.0 + number);
  setValue(worksheet, DESCRICAO_PRODUTO, "PRODUTO " + std::to_string(rowNumber));
  setValue(worksheet, CODIGO_UNIDADE_MEDIDA, std::string(rowNumber % 5 == 0 ? "KG" : "UN"));
  setValue(worksheet, SEQUENCIAL_PRODUTO, 500.0 + number);
  setValue(worksheet, CODIGO_MATERIAL, 700.0 + number);
  setValue(worksheet, ESTOQUE, 10.0 + number);
  setValue(worksheet, VOLUME, 2.0);
  setValue(worksheet, TRANSITO, 1.0);
  setValue(worksheet, TOTAL, 11.0 + number);
  setValue(worksheet, CUSTO_MEDIO_PONDERADO, 8.0);
  setValue(worksheet, ULTIMA_ENTRADA, 10.0);
  setValue(worksheet, QUANTIDADE_SOLICITACAO, 0.0);
  setValue(worksheet, QUANTIDADE_PENDENTE, 3.0);
  setValue(worksheet, ULTIMA_COMPRA, 9.5);
  setValue(worksheet, COMPRAS, 3.0);
  setValue(worksheet, QTDE_VENDIDA, 30.0);
  setValue(worksheet, MEDIA_QTDE, 10.0);
  setValue(worksheet, MEDIA_VALOR, 120.0);
  setValue(worksheet, SEMANA_1, 2.0);
  setValue(worksheet, SEMANA_2, 3.0);
  setValue(worksheet, SEMANA_3, 4.0);
  // The reference and previous prices are set as Decimal values, while the other amounts are
  // doubles.
  setValue(worksheet, VALOR_REFERENCIA, dataaccess::Decimal::fromInteger(12));
  setValue(worksheet, BASE_CALCULO, 10.0);
  setValue(worksheet, MARGEM, 20.0);
  setValue(worksheet, CALCULADO, 12.0);
  setValue(worksheet, AJUSTADO, 12.0);
  setValue(worksheet, GRUPO_PRODUTO, "GRUPO " + std::to_string(group) + " ( " + std::to_string(group) + " )");
  setValue(worksheet, SEQUENCIAL_ITEM_PRECO, 1000.0 + number);
  setValue(worksheet, PRECO_ANTERIOR, dataaccess::Decimal::fromInteger(12));
  setValue(worksheet, MARGEM_AJUSTADA, 20.0);
  setValue(worksheet, MARGEM_ATUAL, 20.0);
  setValue(worksheet, SITUACAO, std::string("Desbloqueado"));
}

}  // namespace

std::unique_ptr<dataaccess::MemTable> makeWorksheet() {
  // The fields must be defined before open(), and the table must be open before rows can be
  // appended.
  auto worksheet = std::make_unique<dataaccess::MemTable>();
  defineWorksheetFields(*worksheet);
  worksheet->open();
  return worksheet;
}

void appendRow(dataaccess::MemTable& worksheet, int rowNumber, const RowValues& values) {
  worksheet.append();
  // Defaults go in first and the caller's values after them, so a given value always overrides its
  // default. post() then stores the row.
  setDefaults(worksheet, rowNumber);
  for (const auto& [field, value] : values) {
    setValue(worksheet, field, value);
  }
  worksheet.post();
}

std::unique_ptr<dataaccess::MemTable> makeWorksheet(const std::vector<RowValues>& rows) {
  auto worksheet = makeWorksheet();
  for (std::size_t row = 0; row < rows.size(); ++row) {
    // The row's index doubles as its row number, so row i gets key 1000 + i unless the test sets
    // one.
    appendRow(*worksheet, static_cast<int>(row), rows[row]);
  }
  // Leaves the cursor on the first row, where a test expects to start.
  worksheet->first();
  return worksheet;
}

std::unique_ptr<dataaccess::MemTable> makeLargeWorksheet(int count) {
  auto worksheet = makeWorksheet();
  // Controls stay disabled while the rows are appended and are enabled again before the cursor
  // moves to the first row.
  worksheet->disableControls();
  for (int row = 0; row < count; ++row) {
    // Overrides give 40 families and 7 groups, and every third row (0, 3, 6, …) is selected.
    appendRow(*worksheet, row, {{fields::DESCRICAO_FAMILIA, "FAMILIA " + std::to_string(row % 40)},
                                {fields::GRUPO_PRODUTO, "GRUPO " + std::to_string(row % 7)},
                                {fields::SELECIONA, row % 3 == 0 ? 1.0 : 0.0}});
  }
  worksheet->enableControls();
  worksheet->first();
  return worksheet;
}

// Scans the records by index for the first one with the key and returns the field as a number. It
// returns -999999 when no row has that key.
double valueByKey(dataaccess::MemTable& worksheet, double key, std::string_view field) {
  const dataaccess::Field& keyField = worksheet.fieldByName(fields::SEQUENCIAL_ITEM_PRECO);
  const dataaccess::Field& wanted = worksheet.fieldByName(field);
  for (int record = 0; record < worksheet.recordCount(); ++record) {
    if (keyField.floatOf(worksheet.valueAt(record, keyField.index())) == key) {
      return wanted.floatOf(worksheet.valueAt(record, wanted.index()));
    }
  }
  return -999999;
}

// Reads the field of each record by index, in table order, as numbers.
std::vector<double> column(dataaccess::MemTable& worksheet, std::string_view field) {
  const dataaccess::Field& wanted = worksheet.fieldByName(field);
  std::vector<double> values;
  for (int record = 0; record < worksheet.recordCount(); ++record) {
    values.push_back(wanted.floatOf(worksheet.valueAt(record, wanted.index())));
  }
  return values;
}

}  // namespace pricing::testing
