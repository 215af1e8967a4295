// Encoding and decoding of the values of a record store.
#include "dataaccess/record_store.h"

#include <bit>
#include <stdexcept>

namespace dataaccess {

namespace {

constexpr unsigned kLengthBits = 24;
constexpr std::uint64_t kLengthMask = (std::uint64_t{1} << kLengthBits) - 1;
constexpr std::uint64_t kMaximumOffset = (std::uint64_t{1} << (64 - kLengthBits)) - 1;
// Rewriting the arena pays once this much of it is dead.
constexpr std::size_t kCompactionThreshold = 1 << 20;

template <class... Visitors>
struct Overloaded : Visitors... {
  using Visitors::operator()...;
};
template <class... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

}  // namespace

void RecordStore::reset(std::size_t width) {
  m_columns.assign(width, Column());
  m_size = 0;
}

void RecordStore::reserve(std::size_t records) {
  for (Column& column : m_columns) {
    column.kinds.reserve(records);
    column.payloads.reserve(records);
  }
}

void RecordStore::append(const std::vector<Value>& values) {
  if (values.size() != m_columns.size()) throw std::logic_error("record width does not match the store");
  for (std::size_t field = 0; field < m_columns.size(); ++field) {
    Column& column = m_columns[field];
    column.kinds.push_back(Kind::Null);
    column.payloads.push_back(0);
    store(column, static_cast<std::size_t>(m_size), values[field]);
  }
  ++m_size;
}

Value RecordStore::get(int record, std::size_t field) const {
  const Column& column = m_columns[field];
  const auto index = static_cast<std::size_t>(record);
  const std::uint64_t payload = column.payloads[index];
  switch (column.kinds[index]) {
    case Kind::Null:
      return Null{};
    case Kind::Integer:
      return static_cast<std::int64_t>(payload);
    case Kind::Real:
      return std::bit_cast<double>(payload);
    case Kind::Decimal:
      return Decimal::fromUnits(static_cast<std::int64_t>(payload));
    case Kind::Text:
      return std::string(column.arena, static_cast<std::size_t>(payload >> kLengthBits),
                         static_cast<std::size_t>(payload & kLengthMask));
    case Kind::LongText:
      return column.longTexts[static_cast<std::size_t>(payload)];
  }
  return Null{};
}

std::optional<std::string_view> RecordStore::textAt(int record, std::size_t field) const {
  const Column& column = m_columns[field];
  const auto index = static_cast<std::size_t>(record);
  const std::uint64_t payload = column.payloads[index];
  switch (column.kinds[index]) {
    case Kind::Null:
      return std::string_view();
    case Kind::Text:
      return std::string_view(column.arena).substr(static_cast<std::size_t>(payload >> kLengthBits),
                                                   static_cast<std::size_t>(payload & kLengthMask));
    case Kind::LongText:
      return std::string_view(column.longTexts[static_cast<std::size_t>(payload)]);
    default:
      return std::nullopt;
  }
}

bool RecordStore::isNull(int record, std::size_t field) const {
  return m_columns[field].kinds[static_cast<std::size_t>(record)] == Kind::Null;
}

void RecordStore::set(int record, std::size_t field, const Value& value) {
  Column& column = m_columns[field];
  release(column, static_cast<std::size_t>(record));
  store(column, static_cast<std::size_t>(record), value);
  if (column.wastedBytes > kCompactionThreshold && column.wastedBytes > column.arena.size() / 2) compact(column);
}

void RecordStore::erase(int record) {
  const auto index = static_cast<std::size_t>(record);
  for (Column& column : m_columns) {
    release(column, index);
    column.kinds.erase(column.kinds.begin() + static_cast<std::ptrdiff_t>(index));
    column.payloads.erase(column.payloads.begin() + static_cast<std::ptrdiff_t>(index));
  }
  --m_size;
}

void RecordStore::store(Column& column, std::size_t record, const Value& value) {
  Kind& kind = column.kinds[record];
  std::uint64_t& payload = column.payloads[record];
  std::visit(Overloaded{
                 [&](const Null&) {
                   kind = Kind::Null;
                   payload = 0;
                 },
                 [&](std::int64_t integer) {
                   kind = Kind::Integer;
                   payload = static_cast<std::uint64_t>(integer);
                 },
                 [&](double real) {
                   kind = Kind::Real;
                   payload = std::bit_cast<std::uint64_t>(real);
                 },
                 [&](const Decimal& decimal) {
                   kind = Kind::Decimal;
                   payload = static_cast<std::uint64_t>(decimal.units());
                 },
                 [&](const std::string& text) {
                   if (text.size() > kLengthMask || column.arena.size() > kMaximumOffset) {
                     kind = Kind::LongText;
                     payload = column.longTexts.size();
                     column.longTexts.push_back(text);
                     return;
                   }
                   kind = Kind::Text;
                   payload = (static_cast<std::uint64_t>(column.arena.size()) << kLengthBits) | text.size();
                   column.arena.append(text);
                 },
             },
             value);
}

void RecordStore::release(Column& column, std::size_t record) {
  // A long text's slot stays (indexes of the others must not move); it is emptied.
  if (column.kinds[record] == Kind::LongText) {
    std::string().swap(column.longTexts[static_cast<std::size_t>(column.payloads[record])]);
  } else if (column.kinds[record] == Kind::Text) {
    column.wastedBytes += static_cast<std::size_t>(column.payloads[record] & kLengthMask);
  }
}

void RecordStore::compact(Column& column) {
  std::string arena;
  arena.reserve(column.arena.size() - column.wastedBytes);
  for (std::size_t record = 0; record < column.kinds.size(); ++record) {
    if (column.kinds[record] != Kind::Text) continue;
    std::uint64_t& payload = column.payloads[record];
    const std::size_t length = static_cast<std::size_t>(payload & kLengthMask);
    const std::uint64_t offset = arena.size();
    arena.append(column.arena, static_cast<std::size_t>(payload >> kLengthBits), length);
    payload = (offset << kLengthBits) | length;
  }
  column.arena.swap(arena);
  column.wastedBytes = 0;
}

}  // namespace dataaccess
