// The acceptance run's checks; see server_checks.h. Each statement is the
// smallest one that shows the behaviour on any Oracle server, read-only.
#include "site_check/server_checks.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "base/date_time.h"
#include "dataaccess/errors.h"
#include "dataaccess/names.h"
#include "dataaccess/query.h"
#include "site_check/suite_columns.h"

namespace sitecheck {

namespace {

using dataaccess::Connection;
using dataaccess::DatabaseError;
using dataaccess::Query;

// Compared with DatabaseError::code(). A table the user cannot see turns a check into a Skip
// instead of a Fail, and the NO_DATA_FOUND check passes only on this code.
constexpr int kTableNotVisible = 942;
constexpr int kNoDataFound = 1403;

// The characters of a UTF-8 text (the server counts characters).
std::size_t characterCount(const std::string& text) {
  // Counts every byte that is not a continuation byte (bit pattern 10xxxxxx), which gives one per
  // character: "Preço" is 6 bytes, ç taking 2, and counts as 5.
  std::size_t count = 0;
  for (const char byte : text) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

// The column names and declared types of a table as the driver describes them.
std::map<std::string, std::string> describedColumns(Connection& connection, const std::string& table) {
  // WHERE 1 = 0 returns no row but still gives the driver the columns to describe. The names are
  // upper-cased as keys so lookups do not depend on the driver's letter case.
  std::unique_ptr<dataaccess::DriverStatement> statement =
      connection.session().prepare("SELECT * FROM " + table + " WHERE 1 = 0");
  statement->execute();
  std::map<std::string, std::string> columns;
  for (int index = 0; index < statement->columnCount(); ++index) {
    columns[dataaccess::upperCase(statement->columnName(index))] = statement->columnDeclaredType(index);
  }
  return columns;
}

// Reads the VmRSS line of the Linux process status. strtol skips the spaces after the label and
// stops at " kB". Returns -1 when no such line is read.
long residentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// "Typ=2 Len=4: c3,d,23,22" -> "c3 0d 23 22"
std::string dumpBytes(const std::string& dump) {
  // Only the part after ": " holds bytes, and a dump without it is returned as is. Single hex
  // digits are padded, so "d" becomes "0d".
  const std::size_t colon = dump.find(": ");
  if (colon == std::string::npos) return dump;
  std::istringstream parts(dump.substr(colon + 2));
  std::string part;
  std::string bytes;
  while (std::getline(parts, part, ',')) {
    if (!bytes.empty()) bytes += ' ';
    if (part.size() == 1) bytes += '0';
    bytes += part;
  }
  return bytes;
}

// "2024-03-15 10:30:05"
std::string timeText(double day) {
  // Decoded to the whole second, so the printed text carries no fraction.
  const base::DateTimeParts parts = base::decodeDateTimeToSecond(day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", parts.year, parts.month, parts.day, parts.hour,
                parts.minute, parts.second);
  return text;
}

}  // namespace

// The version view may be closed to this user, and any DatabaseError makes the line a Skip, not a
// Fail.
void reportVersions(Connection& connection, SiteReport& report) {
  try {
    Query query(connection);
    query.sql().setText("SELECT banner FROM v$version WHERE ROWNUM = 1");
    query.open();
    report.add(Status::Ok, "server", query.fieldByName("BANNER").asString());
  } catch (const DatabaseError& error) {
    report.add(Status::Skip, "server", std::string("version not readable by this user: ") + error.what());
  }
}

// Consecutive expected columns of one table share one describe, and a new table name clears the
// previous result and error. A table that cannot be described yields one line per expected column:
// a Skip with a grant hint when it is not visible, otherwise a Fail with the database's message.
void checkSuiteDescribe(Connection& connection, SiteReport& report) {
  const std::vector<ExpectedColumn> expected = expectedSuiteColumns();
  std::string currentTable;
  std::map<std::string, std::string> described;
  std::string unreadable;
  int unreadableCode = 0;
  for (const ExpectedColumn& column : expected) {
    const std::string table = column.schema + "." + column.table;
    if (table != currentTable) {
      currentTable = table;
      described.clear();
      unreadable.clear();
      try {
        described = describedColumns(connection, table);
      } catch (const DatabaseError& error) {
        unreadable = error.what();
        unreadableCode = error.code();
      }
    }
    if (!unreadable.empty()) {
      const bool invisible = unreadableCode == kTableNotVisible;
      report.add(invisible ? Status::Skip : Status::Fail,
                 "describe " + table + "." + column.column,
                 invisible ? "not visible to this user (" + unreadable + "); grant SELECT on " + table +
                                 " or run as a user of the suite's role"
                           : unreadable);
      continue;
    }
    // A column the table lacks is passed to compareColumn as an empty declared type.
    const auto found = described.find(column.column);
    const ReportLine line = compareColumn(column, found == described.end() ? std::string() : found->second);
    report.add(line.status, line.subject, line.detail);
  }
}

// Reads every non-null formula and reports the longest in characters, not bytes, since the server
// counts characters. A table this user cannot see gives a Skip.
void checkFormulasReadWhole(Connection& connection, SiteReport& report) {
  const std::string subject = "formulas ZEPRA_VEN.TABELA_PRECO.FORMULA";
  try {
    Query query(connection);
    query.sql().setText(
        "SELECT sequencial_tabela_preco, formula FROM zepra_ven.tabela_preco WHERE formula IS NOT NULL");
    query.open();
    std::size_t longest = 0;
    for (query.first(); !query.eof(); query.next()) {
      longest = std::max(longest, characterCount(query.fieldByName("FORMULA").asString()));
    }
    report.add(Status::Ok, subject,
               std::to_string(query.recordCount()) + " formulas read, the longest " + std::to_string(longest) +
                   " characters");
  } catch (const DatabaseError& error) {
    report.add(error.code() == kTableNotVisible ? Status::Skip : Status::Fail, subject, error.what());
  }
}

// The block's SELECT INTO finds no row, so the server must raise an error. A reported success
// counts as a Fail, and only the no-data code counts as Ok.
void checkNoDataFoundBlock(Connection& connection, SiteReport& report) {
  const std::string subject = "block ending in NO_DATA_FOUND";
  try {
    connection.executeDirect("DECLARE n NUMBER; BEGIN SELECT 1 INTO n FROM DUAL WHERE 1 = 0; END;");
    report.add(Status::Fail, subject, "reported as success: a lost write would go unseen");
  } catch (const DatabaseError& error) {
    report.add(error.code() == kNoDataFound ? Status::Ok : Status::Fail, subject, error.what());
  }
}

void checkLongValues(Connection& connection, SiteReport& report) {
  // RPAD pads 'x' with 'y' to 40,000 characters, so a whole value has that size, begins with 'x'
  // and ends with 'y'. A cut value fails at least one of the three tests.
  constexpr std::size_t kClobLength = 40000;
  try {
    Query query(connection);
    query.sql().setText("SELECT RPAD(TO_CLOB('x'), 40000, 'y') valor FROM DUAL");
    query.open();
    const std::string value = query.fieldByName("VALOR").asString();
    const bool whole = value.size() == kClobLength && value.front() == 'x' && value.back() == 'y';
    report.add(whole ? Status::Ok : Status::Fail, "CLOB of 40,000 characters",
               std::to_string(value.size()) + " characters came back");
  } catch (const DatabaseError& error) {
    report.add(Status::Fail, "CLOB of 40,000 characters", error.what());
  }
  try {
    // The longest view text this user may read that a LONG define can hold
    // (65,535 bytes: the driver refuses longer ones, naming the column): a
    // LONG column of the dictionary.
    Query query(connection);
    query.sql().setText(
        "SELECT owner, view_name, text_length, text FROM (SELECT owner, view_name, text_length, text "
        "FROM all_views WHERE text_length <= 65535 ORDER BY text_length DESC) WHERE ROWNUM = 1");
    query.open();
    // With no visible view there is nothing to compare. This is the last part of the check, so
    // returning skips nothing else.
    if (query.recordCount() == 0) {
      report.add(Status::Skip, "LONG ALL_VIEWS.TEXT", "this user sees no view");
      return;
    }
    const std::string text = query.fieldByName("TEXT").asString();
    // TEXT_LENGTH is read as a number and compared with the byte size of the text read back.
    const auto expected = static_cast<std::size_t>(query.fieldByName("TEXT_LENGTH").asFloat());
    report.add(text.size() == expected ? Status::Ok : Status::Fail, "LONG ALL_VIEWS.TEXT",
               query.fieldByName("OWNER").asString() + "." + query.fieldByName("VIEW_NAME").asString() + ": " +
                   std::to_string(text.size()) + " of " + std::to_string(expected) + " bytes came back");
  } catch (const DatabaseError& error) {
    report.add(Status::Fail, "LONG ALL_VIEWS.TEXT", error.what());
  }
}

// The timestamp carries a -03:00 zone and a .250 fraction, and it must read back within one
// second, 1/86400 of a day. 1.5 is exact in single precision and must come back equal. 0.1 is not
// exact, so it only needs to be within 1e-7.
void checkTimestampAndBinaryFloat(Connection& connection, SiteReport& report) {
  try {
    Query query(connection);
    query.sql().setText(
        "SELECT TIMESTAMP '2024-03-15 10:30:05.250 -03:00' momento, TO_BINARY_FLOAT(1.5) exato, "
        "TO_BINARY_FLOAT(0.1) decimo FROM DUAL");
    query.open();
    const double moment = query.fieldByName("MOMENTO").asDateTime();
    const double expected = base::encodeDateTime({2024, 3, 15, 10, 30, 5, 0});
    const bool momentRight = std::fabs(moment - expected) < 1.0 / 86400;
    report.add(momentRight ? Status::Ok : Status::Fail, "TIMESTAMP WITH TIME ZONE",
               "read as " + timeText(moment) + " (the value's own time of day, 10:30:05, without the fraction)");
    const double exact = query.fieldByName("EXATO").asFloat();
    const double tenth = query.fieldByName("DECIMO").asFloat();
    const bool floatsRight = exact == 1.5 && std::fabs(tenth - 0.1) < 1e-7;
    report.add(floatsRight ? Status::Ok : Status::Fail, "BINARY_FLOAT",
               "1.5 read as " + std::to_string(exact) + ", 0.1 as " + std::to_string(tenth));
  } catch (const DatabaseError& error) {
    report.add(Status::Fail, "TIMESTAMP WITH TIME ZONE and BINARY_FLOAT", error.what());
  }
}

// Each value is bound as a double and passed through ":valor + 0" so the server holds it as its
// own number. DUMP in base 16 gives its bytes, which must match the vector, and the value read
// back must equal the one sent.
void checkNumberAndDateEncoding(Connection& connection, SiteReport& report) {
  struct Vector {
    double value;
    const char* bytes;  // DUMP(value, 16) without the length, two digits a byte
  };
  // Oracle's documented NUMBER encodings.
  const Vector vectors[] = {
      {123433, "c3 0d 23 22"},         {-123433, "3c 59 43 44 66"}, {-123.433, "3d 64 4e 3a 47 66"},
      {0.0000456, "be 2e 3d"},         {-0.00734, "40 1c 3d 66"},   {123456.789, "c3 0d 23 39 4f 5b"},
      {101, "c2 02 02"},
  };
  for (const Vector& vector : vectors) {
    char subject[64];
    // %.15g prints the value with up to fifteen significant digits, enough to tell each vector
    // apart in the report.
    std::snprintf(subject, sizeof subject, "NUMBER %.15g", vector.value);
    try {
      Query query(connection);
      query.sql().setText("SELECT DUMP(valor, 16) bytes, valor FROM (SELECT :valor + 0 valor FROM DUAL)");
      query.paramByName("valor").setAsFloat(vector.value);
      query.open();
      const std::string bytes = dumpBytes(query.fieldByName("BYTES").asString());
      const double readBack = query.fieldByName("VALOR").asFloat();
      const bool right = bytes == vector.bytes && readBack == vector.value;
      report.add(right ? Status::Ok : Status::Fail, subject,
                 "server holds " + bytes + " (documented " + vector.bytes + "), read back " +
                     (readBack == vector.value ? "equal" : "different"));
    } catch (const DatabaseError& error) {
      report.add(Status::Fail, subject, error.what());
    }
  }
  try {
    Query query(connection);
    // The server formats the date, so a wrong conversion of the bound day number shows in the
    // text. ":dia + 0" returns the date, so the round trip must be exact.
    query.sql().setText("SELECT TO_CHAR(:dia, 'DD-MM-YYYY HH24:MI:SS') texto, :dia + 0 dia FROM DUAL");
    const double day = base::encodeDateTime({1992, 11, 30, 15, 17, 0, 0});
    query.paramByName("dia").setAsDateTime(day);
    query.open();
    const std::string text = query.fieldByName("TEXTO").asString();
    const bool right = text == "30-11-1992 15:17:00" && query.fieldByName("DIA").asDateTime() == day;
    report.add(right ? Status::Ok : Status::Fail, "DATE 30-11-1992 15:17:00", "server prints " + text);
  } catch (const DatabaseError& error) {
    report.add(Status::Fail, "DATE 30-11-1992 15:17:00", error.what());
  }
}

void checkMemorySteady(Connection& connection, SiteReport& report) {
  // The warm-up runs first so that growth which settles early stays out of the measurement. Only
  // the resident size across the 3,000 later iterations is compared with the 2,048 kB allowed.
  constexpr int kWarmUp = 500;
  constexpr int kMeasured = 3000;
  // More than this many kilobytes over the measured executions is a leak.
  constexpr long kAllowedGrowth = 2048;
  Query query(connection);
  query.sql().setText("SELECT :codigo + 1 seguinte, :texto texto FROM DUAL");
  Query block(connection);
  block.sql().setText("BEGIN FOR linha IN (SELECT :valor valor FROM DUAL WHERE 1 = 0) LOOP NULL; END LOOP; END;");
  // Each iteration closes and reopens the query with new values and runs the block once. The
  // block's loop body never runs because its cursor returns no row.
  const auto run = [&](int from, int count) {
    for (int index = from; index < from + count; ++index) {
      query.close();
      query.paramByName("codigo").setAsInteger(index);
      query.paramByName("texto").setAsString("item " + std::to_string(index));
      query.open();
      block.paramByName("valor").setAsFloat(index * 0.25);
      block.execute();
    }
  };
  try {
    run(0, kWarmUp);
    const long before = residentKilobytes();
    run(kWarmUp, kMeasured);
    const long after = residentKilobytes();
    const long growth = after - before;
    report.add(growth <= kAllowedGrowth ? Status::Ok : Status::Fail, "memory over repeated executions",
               std::to_string(kMeasured) + " queries and blocks: resident " + std::to_string(before) + " kB before, " +
                   std::to_string(after) + " kB after");
  } catch (const DatabaseError& error) {
    report.add(Status::Fail, "memory over repeated executions", error.what());
  }
}

}  // namespace sitecheck
