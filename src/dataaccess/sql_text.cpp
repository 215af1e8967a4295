// Statement text kept as lines.
#include "dataaccess/sql_text.h"

namespace dataaccess {

void SqlText::clear() {
  m_lines.clear();
  changed();
}

void SqlText::add(std::string line) {
  m_lines.push_back(std::move(line));
  changed();
}

// Out-of-range indexes are clamped, so -3 inserts at the front and 99 appends.
void SqlText::insert(int index, std::string line) {
  auto position = static_cast<std::size_t>(std::max(0, std::min(index, size())));
  m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(position), std::move(line));
  changed();
}

void SqlText::erase(int index) {
  m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(index)));
  changed();
}

// at() throws std::out_of_range before the callback runs.
void SqlText::setLine(int index, std::string line) {
  m_lines.at(static_cast<std::size_t>(index)) = std::move(line);
  changed();
}

// "a\r\n\nb\n" gives "a", "" and "b": a trailing newline adds no empty last line, and the callback
// fires once, through assign.
void SqlText::setText(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  assign(std::move(lines));
}

void SqlText::assign(std::vector<std::string> lines) {
  m_lines = std::move(lines);
  changed();
}

std::string SqlText::text() const {
  std::string joined;
  for (std::size_t index = 0; index < m_lines.size(); ++index) {
    if (index > 0) joined += '\n';
    joined += m_lines[index];
  }
  return joined;
}

// Each change calls this once; a default-constructed text has no callback.
void SqlText::changed() {
  if (m_onChange) m_onChange();
}

}  // namespace dataaccess
