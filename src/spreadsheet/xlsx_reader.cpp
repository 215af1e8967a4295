// The .xlsx package in memory: the zip's parts through libminizip over our
// own memory stream, the XML with QXmlStreamReader.
#include "spreadsheet/xlsx_reader.h"

#include <unzip.h>

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace spreadsheet {
namespace {

// Bounds of the grid: a row number above kMaxRows, or a column at or past kMaxColumns, is refused
// as out of order in readSheet.
constexpr int kMaxColumns = 16384;
constexpr int kMaxRows = 1048576;
// Cells kept, empty ones before a filled one included: a sheet that places
// one cell far right on every row would otherwise take gigabytes.
constexpr std::size_t kMaxKeptCells = 64u * 1024 * 1024;

// A read-only stream over the bytes, for minizip's file functions.
struct MemoryStream {
  // A view over the caller's bytes, not a copy: those bytes must outlive the Package that reads
  // through this stream.
  std::string_view bytes;
  ZPOS64_T position = 0;
};

// Ignores the name minizip passes and refuses any mode without read access. The handle it returns
// is the stream itself, which every callback below casts back, and reopening rewinds to the start.
voidpf ZCALLBACK openMemory(voidpf opaque, const void*, int mode) {
  if ((mode & ZLIB_FILEFUNC_MODE_READ) == 0) return nullptr;
  auto* stream = static_cast<MemoryStream*>(opaque);
  stream->position = 0;
  return stream;
}

// Copies at most the remaining bytes and returns how many; at or past the end it returns 0, which
// minizip takes as the end of the data.
uLong ZCALLBACK readMemory(voidpf, voidpf handle, void* buffer, uLong size) {
  auto* stream = static_cast<MemoryStream*>(handle);
  if (stream->position >= stream->bytes.size()) return 0;
  const uLong count = static_cast<uLong>(std::min<ZPOS64_T>(size, stream->bytes.size() - stream->position));
  std::memcpy(buffer, stream->bytes.data() + stream->position, count);
  stream->position += count;
  return count;
}

// The package is read-only: a write reports zero bytes written.
uLong ZCALLBACK writeMemory(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK tellMemory(voidpf, voidpf handle) { return static_cast<MemoryStream*>(handle)->position; }

// Moves to base + offset only when the result stays within the bytes. SEEK_END with offset 0 lands
// exactly at the end; offset 10 from SEEK_CUR at position size - 5 returns -1 and leaves the
// position unchanged.
long ZCALLBACK seekMemory(voidpf, voidpf handle, ZPOS64_T offset, int origin) {
  auto* stream = static_cast<MemoryStream*>(handle);
  ZPOS64_T base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = stream->position; break;
    case ZLIB_FILEFUNC_SEEK_END: base = stream->bytes.size(); break;
    default: return -1;
  }
  // Tested as two comparisons so base + offset is never formed when it could pass the end or wrap
  // around.
  if (offset > stream->bytes.size() || base > stream->bytes.size() - offset) return -1;
  stream->position = base + offset;
  return 0;
}

int ZCALLBACK closeMemory(voidpf, voidpf) { return 0; }
int ZCALLBACK errorMemory(voidpf, voidpf) { return 0; }

// Every structural failure goes through here, so all messages share the invalid-.xlsx prefix, with
// the reason appended.
[[noreturn]] void notAWorkbook(const std::string& why) {
  throw SheetReadError("o arquivo não é uma pasta de trabalho .xlsx válida: " + why);
}

// Opens the zip over the caller's bytes through the callbacks above and hands out parts by name.
// The destructor closes the zip; copying is deleted because minizip keeps the address of m_stream.
class Package {
 public:
  explicit Package(std::string_view bytes) : m_stream{bytes} {
    zlib_filefunc64_def functions{};
    functions.zopen64_file = openMemory;
    functions.zread_file = readMemory;
    functions.zwrite_file = writeMemory;
    functions.ztell64_file = tellMemory;
    functions.zseek64_file = seekMemory;
    functions.zclose_file = closeMemory;
    functions.zerror_file = errorMemory;
    functions.opaque = &m_stream;
    // The name is only passed to openMemory, which ignores it.
    m_zip = unzOpen2_64("memory", &functions);
    if (m_zip == nullptr) notAWorkbook("não é um arquivo zip");
  }
  ~Package() { unzClose(m_zip); }
  Package(const Package&) = delete;
  Package& operator=(const Package&) = delete;

  // The part's bytes, or nothing when the package has no such part.
  std::optional<QByteArray> part(const std::string& name) {
    // The lookup uses case flag 2, which minizip treats as case-insensitive. A missing part yields
    // nothing rather than an error, and each lookup changes minizip's current entry, so parts are
    // read one at a time.
    if (unzLocateFile(m_zip, name.c_str(), 2) != UNZ_OK) return std::nullopt;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
      notAWorkbook("a parte " + name + " está danificada");
    }
    // The size the directory claims is checked first, so an entry that says it unpacks beyond the
    // limit is refused before memory is reserved for it.
    if (info.uncompressed_size > kMaxXlsxPartBytes) notAWorkbook("a parte " + name + " é grande demais");
    if (unzOpenCurrentFile(m_zip) != UNZ_OK) notAWorkbook("a parte " + name + " não abre");
    QByteArray content;
    content.reserve(static_cast<qsizetype>(info.uncompressed_size));
    char chunk[65536];
    int got = 0;
    while ((got = unzReadCurrentFile(m_zip, chunk, sizeof chunk)) > 0) {
      // The size in the directory may lie: the limit holds for what unpacks.
      if (static_cast<std::size_t>(content.size()) + static_cast<std::size_t>(got) > kMaxXlsxPartBytes) {
        unzCloseCurrentFile(m_zip);
        notAWorkbook("a parte " + name + " é grande demais");
      }
      content.append(chunk, got);
    }
    // The close is checked even after a clean read, because minizip reports a CRC mismatch there.
    const int closed = unzCloseCurrentFile(m_zip);
    if (got < 0 || closed != UNZ_OK) notAWorkbook("a parte " + name + " está danificada");
    return content;
  }

 private:
  MemoryStream m_stream;
  unzFile m_zip = nullptr;
};

// Used after each reader loop ends: QXmlStreamReader stops at the first malformed token with atEnd
// true and hasError set, so without this check a broken part would only look short.
void checkXml(const QXmlStreamReader& xml, const std::string& part) {
  if (xml.hasError()) notAWorkbook("XML inválido em " + part + ": " + xml.errorString().toStdString());
}

// The text of an element and of every <t> inside it, phonetic runs left out.
QString textOf(QXmlStreamReader& xml) {
  QString text;
  // Depth starts at 1 for the element the reader is on and ends at 0 on its end tag.
  // readElementText consumes a whole <t> including its end tag, so depth is lowered again at once.
  // Text inside rPh is skipped, so <si><r><t>ab</t></r><r><t>c</t></r></si> gives "abc".
  int depth = 1;
  bool phonetic = false;
  while (depth > 0 && !xml.atEnd()) {
    const auto token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      ++depth;
      if (xml.name() == u"rPh") phonetic = true;
      if (xml.name() == u"t" && !phonetic) {
        text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        --depth;
      }
    } else if (token == QXmlStreamReader::EndElement) {
      --depth;
      if (xml.name() == u"rPh") phonetic = false;
    }
  }
  return text;
}

// Each <si> becomes one entry, indexed by position, so an s cell with value 3 takes the fourth
// entry. A package without this part gives an empty table, and any s cell then fails in cellValue.
std::vector<std::string> sharedStrings(Package& package) {
  std::vector<std::string> strings;
  const auto content = package.part("xl/sharedStrings.xml");
  if (!content) return strings;
  QXmlStreamReader xml(*content);
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si") {
      strings.push_back(textOf(xml).toStdString());
    }
  }
  checkXml(xml, "xl/sharedStrings.xml");
  return strings;
}

// The part of the workbook's first sheet, through the workbook's relations;
// the usual name when the package does not say.
std::string firstSheetPart(Package& package) {
  const std::string fallback = "xl/worksheets/sheet1.xml";
  const auto workbook = package.part("xl/workbook.xml");
  if (!workbook) notAWorkbook("falta xl/workbook.xml");
  // Only the first <sheet> counts. Its id attribute is matched by the literal prefix r; a sheet
  // without such an attribute takes the usual path, and a workbook with no sheet at all is
  // refused.
  QString relation;
  {
    QXmlStreamReader xml(*workbook);
    while (!xml.atEnd() && relation.isEmpty()) {
      if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"sheet") {
        for (const auto& attribute : xml.attributes()) {
          if (attribute.name() == u"id" && attribute.prefix() == u"r") relation = attribute.value().toString();
        }
        if (relation.isEmpty()) return fallback;
      }
    }
    checkXml(xml, "xl/workbook.xml");
  }
  if (relation.isEmpty()) notAWorkbook("a pasta de trabalho não tem planilhas");
  // Without a relations part the usual path is assumed. Otherwise the Relationship with the
  // matching Id gives the target, relative to xl/ unless it starts with '/':
  // "worksheets/sheet2.xml" becomes "xl/worksheets/sheet2.xml" and "/xl/a.xml" becomes "xl/a.xml".
  const auto relations = package.part("xl/_rels/workbook.xml.rels");
  if (!relations) return fallback;
  QXmlStreamReader xml(*relations);
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Relationship" &&
        xml.attributes().value(QLatin1String("Id")) == relation) {
      const std::string target = xml.attributes().value(QLatin1String("Target")).toString().toStdString();
      if (target.empty()) return fallback;
      if (target.front() == '/') return target.substr(1);
      return "xl/" + target;
    }
  }
  checkXml(xml, "xl/_rels/workbook.xml.rels");
  return fallback;
}

// "BC12" to column 54 (0-based); nothing without letters.
std::optional<int> columnOfReference(QStringView reference) {
  int column = 0;
  int letters = 0;
  // Reads the leading upper-case letters as a bijective base-26 number and ignores what follows:
  // for "BC12", B gives 2, then 2*26+3 = 55, returned as 54. Refusing a fourth letter also bounds
  // column long before it could overflow.
  for (const QChar character : reference) {
    if (character < u'A' || character > u'Z') break;
    column = column * 26 + (character.unicode() - u'A' + 1);
    if (++letters > 3) return std::nullopt;
  }
  if (letters == 0) return std::nullopt;
  return column - 1;
}

// Decided by the t attribute. An s value is an index into the shared strings, and a bad or
// out-of-range index fails; str, inlineStr and e keep the text as it stands. For any other type,
// an empty value is an empty cell, a value that parses is a double, and anything else stays text,
// so a logical cell ("b") comes as 1 or 0.
CellValue cellValue(const QString& type, const QString& value, const std::vector<std::string>& strings) {
  if (type == u"s") {
    bool ok = false;
    const qulonglong index = value.trimmed().toULongLong(&ok);
    if (!ok || index >= strings.size()) notAWorkbook("referência a um texto que não existe");
    return strings[index];
  }
  if (type == u"str" || type == u"inlineStr" || type == u"e") return value.toStdString();
  if (value.isEmpty()) return std::monostate{};
  bool ok = false;
  const double number = value.trimmed().toDouble(&ok);
  if (!ok) return value.toStdString();
  return number;
}

// Walks the sheet's XML once. A row or cell without r takes the number after the previous one, and
// explicit numbers must not go backwards, so each cell can be appended in order. Rows are pushed
// when seen and the empty ones are erased at the end.
SheetTable readSheet(const QByteArray& content, const std::string& part, const std::vector<std::string>& strings) {
  SheetTable table;
  QXmlStreamReader xml(content);
  int nextRow = 1;
  // Points into table.rows and is taken again after each push_back, because a push may reallocate
  // the vector and move the rows.
  SheetRow* row = nullptr;
  int nextColumn = 0;
  std::size_t keptCells = 0;
  while (!xml.atEnd()) {
    const auto token = xml.readNext();
    if (token != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"row") {
      bool ok = false;
      const int number = xml.attributes().value(QLatin1String("r")).toInt(&ok);
      const int line = ok ? number : nextRow;
      // A repeated or backward row number is refused: r="5" right after row 5 (nextRow 6) fails
      // here.
      if (line < nextRow || line > kMaxRows) notAWorkbook("linha " + std::to_string(line) + " fora de ordem");
      nextRow = line + 1;
      table.rows.push_back({line, {}});
      row = &table.rows.back();
      nextColumn = 0;
    } else if (xml.name() == u"c") {
      if (row == nullptr) notAWorkbook("célula fora de uma linha");
      const auto attributes = xml.attributes();
      const QString type = attributes.value(QLatin1String("t")).toString();
      int column = nextColumn;
      if (attributes.hasAttribute(QLatin1String("r"))) {
        const auto found = columnOfReference(attributes.value(QLatin1String("r")));
        if (!found) notAWorkbook("referência de célula inválida");
        column = *found;
      }
      // The same ordering rule for columns: each cell must lie right of the previous one in its
      // row.
      if (column < nextColumn || column >= kMaxColumns) notAWorkbook("célula fora de ordem");
      nextColumn = column + 1;
      QString value;
      bool inlineText = false;
      int depth = 1;
      // Consumes the cell's children up to its end tag. <v> and <is> are read whole, end tags
      // included, by readElementText and textOf, so only other children such as <f> raise the
      // depth.
      while (depth > 0 && !xml.atEnd()) {
        const auto inner = xml.readNext();
        if (inner == QXmlStreamReader::StartElement) {
          if (xml.name() == u"v") {
            value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
          } else if (xml.name() == u"is") {
            value = textOf(xml);
            inlineText = true;
          } else {
            ++depth;
          }
        } else if (inner == QXmlStreamReader::EndElement) {
          --depth;
        }
      }
      // Inline text is kept as text whatever t says; other cells go through cellValue, and an
      // empty result is skipped without touching the row.
      CellValue cell = inlineText ? CellValue(value.toStdString()) : cellValue(type, value, strings);
      if (std::holds_alternative<std::monostate>(cell)) continue;
      // Counts the cells this append adds, padding included: a row holding 2 cells that gets a
      // value at column 9 grows by 9 + 1 - 2 = 8. The total therefore bounds memory even when each
      // row has a single far-right cell.
      keptCells += static_cast<std::size_t>(column) + 1 - row->cells.size();
      if (keptCells > kMaxKeptCells) notAWorkbook("a planilha é grande demais");
      row->cells.resize(static_cast<std::size_t>(column), std::monostate{});
      row->cells.push_back(std::move(cell));
    }
  }
  checkXml(xml, part);
  // Rows whose cells were all absent or empty are dropped here; this may leave row dangling, but
  // it is not used again.
  std::erase_if(table.rows, [](const SheetRow& each) { return each.cells.empty(); });
  return table;
}

}  // namespace

// Shared strings are read before the sheet because cells refer to them by index; the workbook then
// names the sheet part, which must exist.
SheetTable readXlsx(std::string_view bytes) {
  Package package(bytes);
  const std::vector<std::string> strings = sharedStrings(package);
  const std::string part = firstSheetPart(package);
  const auto content = package.part(part);
  if (!content) notAWorkbook("falta a planilha " + part);
  return readSheet(*content, part, strings);
}

}  // namespace spreadsheet
