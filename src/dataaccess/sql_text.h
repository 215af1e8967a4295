// The text of a statement, kept as lines so that callers can build it line by
// line and edit single lines (the search dialog rewrites its WHERE and ORDER BY
// lines). The statement sent to the database is the lines joined by "\n".
//
//   query.sql().clear();
//   query.sql().add("SELECT * FROM zepra_ven.parametros");
//   query.sql().add(" WHERE codigo_empresa = :codigo_empresa");
//
// Every change tells the owning query, which closes and re-reads its parameters.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dataaccess {

class SqlText {
 public:
  SqlText() = default;
  explicit SqlText(std::function<void()> onChange) : m_onChange(std::move(onChange)) {}

  void clear();
  void add(std::string line);
  void insert(int index, std::string line);
  void erase(int index);
  void setLine(int index, std::string line);
  // Replaces all lines by the lines of text (split at "\n", a "\r" before it dropped).
  void setText(std::string_view text);
  void assign(std::vector<std::string> lines);

  int size() const { return static_cast<int>(m_lines.size()); }
  bool empty() const { return m_lines.empty(); }
  const std::string& operator[](int index) const { return m_lines.at(static_cast<std::size_t>(index)); }
  const std::vector<std::string>& lines() const { return m_lines; }
  std::string text() const;

 private:
  void changed();

  std::vector<std::string> m_lines;
  std::function<void()> m_onChange;
};

}  // namespace dataaccess
