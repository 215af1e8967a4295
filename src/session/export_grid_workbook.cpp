// Grid export model to workbook cells, one layout for both file formats: the
// two writers take the same calls.
#include "session/export_grid_workbook.h"

#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>

#include "session/export_grid_error.h"
#include "xls/display_format.h"
#include "xls/workbook_writer.h"
#include "xls/xlsx_workbook_writer.h"

namespace session {
namespace {

// The grid's 8-point font has digits about 6 pixels wide.
constexpr double kGridPixelsPerCharacter = 6.0;

// Skips quoted literal text, so a letter inside "..." or '...' does not count. 'n' and 's' count
// as minute and second letters. Example: "dd/mm/yyyy hh:nn" returns true at its first 'd', while
// ",0.000;-,0.000" returns false.
bool hasDateLetters(const std::string& format) {
  char quote = 0;
  for (const char character : format) {
    if (quote != 0) {
      if (character == quote) quote = 0;
      continue;
    }
    if (character == '"' || character == '\'') {
      quote = character;
      continue;
    }
    switch (character) {
      case 'd': case 'D': case 'm': case 'M': case 'y': case 'Y':
      case 'h': case 'H': case 'n': case 'N': case 's': case 'S':
        return true;
      default: break;
    }
  }
  return false;
}

struct ColumnStyles {
  xls::StyleId number;
  xls::StyleId date;      // a date-time without time of day
  xls::StyleId dateTime;  // with it
  xls::StyleId text;
};

// Column 0 always has its own text style. A column whose format has date letters shares one style
// among numbers, dates and date-times. Any other column gets three styles: its number format, a
// plain date and a date with time.
template <typename Writer>
ColumnStyles stylesFor(Writer& writer, const ExportColumn& column) {
  ColumnStyles styles{};
  styles.text = Writer::defaultStyle();
  if (hasDateLetters(column.displayFormat)) {
    // A date column: its blanks (and any number in it) take the date format.
    styles.date = writer.addStyle({.numberFormat = xls::dateFormatFromDisplayFormat(column.displayFormat)});
    styles.dateTime = styles.date;
    styles.number = styles.date;
  } else {
    styles.number = writer.addStyle({.numberFormat = xls::numberFormatFromDisplayFormat(column.displayFormat)});
    styles.date = writer.addStyle({.numberFormat = "dd/mm/yyyy"});
    styles.dateTime = writer.addStyle({.numberFormat = "dd/mm/yyyy hh:mm:ss"});
  }
  return styles;
}

template <typename Writer>
void writeHeader(Writer& writer, const GridExportModel& model) {
  // The band cells after the first and the merged range are written in this same style, so every
  // cell under a band's caption looks the same.
  const xls::StyleId header = writer.addStyle({.bold = true, .alignment = xls::HorizontalAlignment::Centre});
  if (!model.bands.empty()) {
    writer.beginHeaderRow();
    int column = 0;
    for (const ExportBand& band : model.bands) {
      // A band with no visible columns writes nothing and does not advance the column. Example:
      // bands of 2, 0 and 3 columns put their captions at columns 0 and 2, and the last band
      // merges columns 2 to 4.
      if (band.columnCount <= 0) continue;
      writer.writeText(column, band.caption, header);
      for (int spanned = 1; spanned < band.columnCount; ++spanned) writer.writeBlank(column + spanned, header);
      if (band.columnCount > 1) writer.mergeAcross(column, column + band.columnCount - 1);
      column += band.columnCount;
    }
  }
  if (model.columns.empty()) return;
  writer.beginHeaderRow();
  for (std::size_t column = 0; column < model.columns.size(); ++column) {
    writer.writeText(static_cast<int>(column), model.columns[column].caption, header);
  }
}

template <typename Writer>
void writeValue(Writer& writer, int column, const ExportValue& value, const ColumnStyles& styles) {
  if (const auto* number = std::get_if<double>(&value)) {
    writer.writeNumber(column, *number, styles.number);
  } else if (const auto* dateTime = std::get_if<ExportDateTime>(&value)) {
    // A whole day count means there is no time of day. For example, 45000.0 takes the date style
    // and 45000.5 takes the date-time style.
    const bool hasTime = dateTime->days != std::floor(dateTime->days);
    writer.writeDateTime(column, dateTime->days, hasTime ? styles.dateTime : styles.date);
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    writer.writeText(column, *text, styles.text);
  } else {
    // An empty value is written as a blank that still carries the column's number or date style.
    writer.writeBlank(column, styles.number);
  }
}

template <typename Writer>
void writeSheet(Writer& writer, const GridExportModel& model) {
  std::vector<ColumnStyles> styles;
  styles.reserve(model.columns.size());
  // All styles are added before beginSheet, one set per column, so the cell loop below only reuses
  // style handles.
  for (const ExportColumn& column : model.columns) styles.push_back(stylesFor(writer, column));
  const xls::StyleId groupStyle = writer.addStyle({.bold = true});

  writer.beginSheet(model.sheetName);
  for (std::size_t column = 0; column < model.columns.size(); ++column) {
    if (model.columns[column].widthPixels > 0) {
      writer.setColumnWidth(static_cast<int>(column), spreadsheetColumnWidth(model.columns[column].widthPixels));
    }
  }
  writeHeader(writer, model);

  for (const ExportRow& row : model.rows) {
    writer.beginRow(row.level);
    // A group row writes only its text in column 0 and leaves the other cells of the row
    // unwritten.
    if (row.kind == ExportRow::Kind::Group) {
      writer.writeText(0, row.groupText, groupStyle);
      continue;
    }
    for (std::size_t column = 0; column < model.columns.size(); ++column) {
      // A data row with fewer values than columns gets blanks in the trailing columns.
      // checkGridExportModel has already refused rows with more values than columns.
      const ExportValue empty;
      writeValue(writer, static_cast<int>(column), column < row.values.size() ? row.values[column] : empty,
                 styles[column]);
    }
  }
}

template <typename Writer>
void layOut(std::span<const GridExportModel> sheets, std::ostream& output) {
  // A single writer holds every sheet, and the whole workbook reaches output only after the last
  // sheet is laid out.
  Writer writer;
  for (const GridExportModel& model : sheets) writeSheet(writer, model);
  writer.write(output);
}

}  // namespace

void checkGridExportModel(const GridExportModel& model, SpreadsheetFormat format) {
  const bool xlsx = format == SpreadsheetFormat::Xlsx;
  const std::size_t maxColumns = xlsx ? xls::kMaxXlsxColumns : 256;
  if (model.columns.size() > maxColumns) {
    throw ExportError("O grid tem " + std::to_string(model.columns.size()) + " colunas visíveis; uma planilha " +
                      (xlsx ? ".xlsx" : ".xls") + " comporta no máximo " + std::to_string(maxColumns) + ".");
  }
  if (!model.bands.empty()) {
    // Bands are checked only when there are any. Example: bands of 2 and 3 over 5 columns pass,
    // but the same bands over 4 columns throw.
    const int spanned = std::accumulate(model.bands.begin(), model.bands.end(), 0,
                                        [](int sum, const ExportBand& band) { return sum + band.columnCount; });
    if (spanned != static_cast<int>(model.columns.size())) {
      throw std::invalid_argument("grid export: the bands span " + std::to_string(spanned) + " columns of " +
                                  std::to_string(model.columns.size()));
    }
  }
  for (const ExportRow& row : model.rows) {
    if (row.kind == ExportRow::Kind::Data && row.values.size() > model.columns.size()) {
      throw std::invalid_argument("grid export: a data row has more values than the grid has columns");
    }
  }
}

double spreadsheetColumnWidth(int widthPixels) { return std::max(1.0, widthPixels / kGridPixelsPerCharacter); }

void writeGridWorkbook(const GridExportModel& model, std::ostream& output, SpreadsheetFormat format) {
  writeGridWorkbook(std::span<const GridExportModel>(&model, 1), output, format);
}

void writeGridWorkbook(std::span<const GridExportModel> sheets, std::ostream& output, SpreadsheetFormat format) {
  // Every sheet is checked before the writer is created, so a bad model in any sheet throws before
  // anything is written to output.
  for (const GridExportModel& model : sheets) checkGridExportModel(model, format);
  if (format == SpreadsheetFormat::Xlsx) {
    layOut<xls::XlsxWorkbookWriter>(sheets, output);
  } else {
    layOut<xls::WorkbookWriter>(sheets, output);
  }
}

}  // namespace session
