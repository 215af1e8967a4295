// Reads an .xls file back with python3-xlrd (an independent reader) through
// xls_read_back.py, or an .xlsx file with python3-openpyxl through
// xlsx_read_back.py, and parses what they print (the same lines). Header-only
// so that the session tests can use it too.
//
//   const auto book = xls_test::readBackWithXlrd(path);
//   if (!book.available) GTEST_SKIP() << book.unavailableReason;
//   EXPECT_THAT(book.warnings, IsEmpty());
//   EXPECT_EQ(book.sheets[0].cell(2, 0).number, 1.5);
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace xls_test {

// xlrd's cell types.
enum class XlrdType { Empty = 0, Text = 1, Number = 2, Date = 3, Boolean = 4, Error = 5, Blank = 6 };

// A cell the reader did not report keeps type Empty and xf -1, so xfOf on it throws.
struct ReadBackCell {
  XlrdType type = XlrdType::Empty;
  int xf = -1;
  double number = 0;
  std::string text;
};

struct ReadBackXf {
  bool bold = false;
  std::string format;
};

// Cells are keyed by (row, column), and levels and widths by row and column index.
struct ReadBackSheet {
  std::string name;
  int rows = 0;
  int columns = 0;
  std::map<std::pair<int, int>, ReadBackCell> cells;
  std::map<int, int> outlineLevels;
  std::map<int, int> widths;
  std::vector<std::vector<int>> merges;  // {rlo, rhi, clo, chi}

  // Returns a copy, and a default Empty cell where nothing was read.
  ReadBackCell cell(int row, int column) const {
    const auto found = cells.find({row, column});
    return found == cells.end() ? ReadBackCell{} : found->second;
  }
};

// available false means the reader could not run at all. warnings gathers the reader's warnings, a
// failed run's output and any line that could not be parsed.
struct ReadBackBook {
  bool available = true;
  std::string unavailableReason;
  std::vector<std::string> warnings;
  std::vector<ReadBackSheet> sheets;
  std::map<int, ReadBackXf> xfs;

  // map::at throws for an xf index the script did not print.
  const ReadBackXf& xfOf(const ReadBackCell& cell) const { return xfs.at(cell.xf); }
};

namespace detail {

// Hex pairs back to bytes, with "-" standing for empty text; the digits must be lower-case, as
// nibble maps only 0-9 and a-f.
inline std::string unhex(const std::string& hex) {
  if (hex == "-") return {};
  auto nibble = [](char digit) { return digit <= '9' ? digit - '0' : digit - 'a' + 10; };
  std::string text;
  text.reserve(hex.size() / 2);
  // index + 1 < size stops before an odd last digit, which is dropped.
  for (std::size_t index = 0; index + 1 < hex.size(); index += 2) {
    text.push_back(static_cast<char>(nibble(hex[index]) * 16 + nibble(hex[index + 1])));
  }
  return text;
}

// The build names the script by its absolute path: __FILE__ is relative
// when ccache rewrites paths under its base directory.
inline std::filesystem::path readBackScript() {
#ifdef XLS_READ_BACK_SCRIPT
  return XLS_READ_BACK_SCRIPT;
#else
  // Without the build's path, the script is looked for beside this header.
  return std::filesystem::path(__FILE__).parent_path() / "xls_read_back.py";
#endif
}

}  // namespace detail

// Runs the script on the file, keeps stdout and stderr together, turns exit status 77 into "not
// installed" and any other failure into one warning, and otherwise parses the printed lines into a
// book.
inline ReadBackBook readBack(const std::filesystem::path& script, const std::filesystem::path& file,
                             const std::string& reader) {
  ReadBackBook book;
  // Checked before popen, so a machine without the interpreter gives a skip reason and not a
  // failed run.
  const std::filesystem::path python = "/usr/bin/python3";
  if (!std::filesystem::exists(python)) {
    book.available = false;
    book.unavailableReason = "/usr/bin/python3 is missing";
    return book;
  }
  const std::string command =
      python.string() + " '" + script.string() + "' '" + file.string() + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    book.available = false;
    book.unavailableReason = "cannot start python3";
    return book;
  }
  std::string output;
  char chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, got);
  const int status = pclose(pipe);
  // Exit status 77 is how the scripts report that the reader module is missing.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
    book.available = false;
    book.unavailableReason = reader + " is not installed";
    return book;
  }
  // A signal or a nonzero status leaves the book available but with no sheets and one warning
  // holding all the output.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    book.warnings.push_back(reader + " failed: " + output);
    return book;
  }

  std::istringstream lines(output);
  std::string line;
  // Every line starts with its kind; texts come hex-encoded so that spaces inside them do not
  // split the fields.
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    if (kind == "warning") {
      std::string hex;
      fields >> hex;
      book.warnings.push_back(detail::unhex(hex));
    } else if (kind == "xf") {
      int index, bold;
      std::string format;
      fields >> index >> bold >> format;
      book.xfs[index] = {bold != 0, detail::unhex(format)};
    } else if (kind == "sheet") {
      ReadBackSheet sheet;
      int index;
      std::string name;
      fields >> index >> name >> sheet.rows >> sheet.columns;
      sheet.name = detail::unhex(name);
      book.sheets.push_back(std::move(sheet));
    } else if (kind == "level") {
      int row, level;
      fields >> row >> level;
      // level, width, merge and cell lines belong to the latest sheet line, so the script must
      // print each sheet before its contents.
      book.sheets.back().outlineLevels[row] = level;
    } else if (kind == "width") {
      int column, width;
      fields >> column >> width;
      book.sheets.back().widths[column] = width;
    } else if (kind == "merge") {
      std::vector<int> range(4);
      fields >> range[0] >> range[1] >> range[2] >> range[3];
      book.sheets.back().merges.push_back(range);
    } else if (kind == "cell") {
      int row, column, type;
      std::string value;
      ReadBackCell cell;
      // value is "-" when there is none; text cells decode it as hex and every other type reads it
      // as a number.
      fields >> row >> column >> type >> cell.xf >> value;
      cell.type = static_cast<XlrdType>(type);
      if (cell.type == XlrdType::Text) {
        cell.text = detail::unhex(value);
      } else if (value != "-") {
        cell.number = std::strtod(value.c_str(), nullptr);
      }
      book.sheets.back().cells[{row, column}] = std::move(cell);
    } else if (!line.empty()) {
      book.warnings.push_back("unexpected output: " + line);
    }
  }
  return book;
}

inline ReadBackBook readBackWithXlrd(const std::filesystem::path& file) {
  return readBack(detail::readBackScript(), file, "python3-xlrd");
}

inline ReadBackBook readBackWithOpenpyxl(const std::filesystem::path& file) {
  // The .xlsx script is looked for in the same folder as the .xls one.
  return readBack(detail::readBackScript().parent_path() / "xlsx_read_back.py", file, "python3-openpyxl");
}

}  // namespace xls_test
