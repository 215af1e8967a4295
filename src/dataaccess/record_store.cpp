// Encoding and decoding of the values of a record store.
#include "dataaccess/record_store.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace dataaccess {

namespace {

// Text payloads pack the arena offset and the length into 64 bits: 24 bits of length allow up to
// 16,777,215 bytes per text, and the remaining 40 bits hold the offset.
constexpr unsigned kLengthBits = 24;
constexpr std::uint64_t kLengthMask = (std::uint64_t{1} << kLengthBits) - 1;
constexpr std::uint64_t kMaximumOffset = (std::uint64_t{1} << (64 - kLengthBits)) - 1;
// Rewriting the arena pays once this much of it is dead.
constexpr std::size_t kCompactionThreshold = 1 << 20;
// Numbers below this (in ten-thousandths for RealUnits) fit a narrow payload.
constexpr double kNarrowLimit = 2147483647.0;
// A RealUnits payload is the double times this, so 10.25 is kept as 102500.
constexpr double kRealUnitsPerOne = 10000.0;
// Texts up to this long are shared, the first this many distinct ones of a
// field: enough for the families, groups and lines of a large worksheet,
// little for a field of unique descriptions.
constexpr std::size_t kShareableLength = 64;
// Once a field has 1024 distinct shared texts, new short texts go to the arena; indexes below 1024
// keep SharedText payloads within a narrow column.
constexpr std::size_t kMaximumSharedTexts = 1024;

template <class... Visitors>
struct Overloaded : Visitors... {
  using Visitors::operator()...;
};
template <class... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

}  // namespace

// Every column is replaced by a fresh one, narrow again, with no arena and no shared texts.
void RecordStore::reset(std::size_t width) {
  m_columns.assign(width, Column());
  m_size = 0;
}

// Reserves only the payload array in use; widen carries narrow's capacity over later.
void RecordStore::reserve(std::size_t records) {
  for (Column& column : m_columns) {
    column.kinds.reserve(records);
    if (column.wide) {
      column.payloads.reserve(records);
    } else {
      column.narrow.reserve(records);
    }
  }
}

// Each field first gets a Null kind and a zero payload so that store can write into slot m_size,
// which grows only after every field is written; a width mismatch throws before anything changes.
void RecordStore::append(const std::vector<Value>& values) {
  if (values.size() != m_columns.size()) throw std::logic_error("record width does not match the store");
  for (std::size_t field = 0; field < m_columns.size(); ++field) {
    Column& column = m_columns[field];
    column.kinds.push_back(Kind::Null);
    if (column.wide) {
      column.payloads.push_back(0);
    } else {
      column.narrow.push_back(0);
    }
    store(column, static_cast<std::size_t>(m_size), values[field]);
  }
  ++m_size;
}

// record must be in [0, size()) and field below width(). The kind decides how the payload is read
// back: a RealUnits payload of 102500 gives 102500 / 10000 = 10.25, and a Text payload splits into
// offset (high bits) and length (low 24 bits).
Value RecordStore::get(int record, std::size_t field) const {
  const Column& column = m_columns[field];
  const auto index = static_cast<std::size_t>(record);
  const std::uint64_t payload = payloadAt(column, index);
  switch (column.kinds[index]) {
    case Kind::Null:
      return Null{};
    case Kind::Integer:
      return static_cast<std::int64_t>(payload);
    case Kind::Real:
      return std::bit_cast<double>(payload);
    case Kind::Decimal:
      return Decimal::fromUnits(static_cast<std::int64_t>(payload));
    case Kind::RealWhole:
      return static_cast<double>(static_cast<std::int64_t>(payload));
    case Kind::RealUnits:
      return static_cast<double>(static_cast<std::int64_t>(payload)) / kRealUnitsPerOne;
    case Kind::Text:
      return std::string(column.arena, static_cast<std::size_t>(payload >> kLengthBits),
                         static_cast<std::size_t>(payload & kLengthMask));
    case Kind::LongText:
      return column.longTexts[static_cast<std::size_t>(payload)];
    case Kind::SharedText:
      return column.sharedTexts[static_cast<std::size_t>(payload)];
  }
  return Null{};
}

// Texts come back as views into the arena or the stored strings; numbers, reals and decimals give
// nullopt.
std::optional<std::string_view> RecordStore::textAt(int record, std::size_t field) const {
  const Column& column = m_columns[field];
  const auto index = static_cast<std::size_t>(record);
  const std::uint64_t payload = payloadAt(column, index);
  switch (column.kinds[index]) {
    case Kind::Null:
      return std::string_view();
    case Kind::Text:
      return std::string_view(column.arena).substr(static_cast<std::size_t>(payload >> kLengthBits),
                                                   static_cast<std::size_t>(payload & kLengthMask));
    case Kind::LongText:
      return std::string_view(column.longTexts[static_cast<std::size_t>(payload)]);
    case Kind::SharedText:
      return std::string_view(column.sharedTexts[static_cast<std::size_t>(payload)]);
    default:
      return std::nullopt;
  }
}

bool RecordStore::isNull(int record, std::size_t field) const {
  return m_columns[field].kinds[static_cast<std::size_t>(record)] == Kind::Null;
}

// The old value is released first so that its arena bytes count as waste; compaction runs only
// past 1 MiB of waste that is also over half the arena, e.g. 1.5 MiB dead in 2 MiB.
void RecordStore::set(int record, std::size_t field, const Value& value) {
  Column& column = m_columns[field];
  release(column, static_cast<std::size_t>(record));
  store(column, static_cast<std::size_t>(record), value);
  if (column.wastedBytes > kCompactionThreshold && column.wastedBytes > column.arena.size() / 2) compact(column);
}

// Later records shift down by one; the erased texts' arena bytes become waste, but erase never
// compacts.
void RecordStore::erase(int record) {
  const auto index = static_cast<std::size_t>(record);
  for (Column& column : m_columns) {
    release(column, index);
    column.kinds.erase(column.kinds.begin() + static_cast<std::ptrdiff_t>(index));
    if (column.wide) {
      column.payloads.erase(column.payloads.begin() + static_cast<std::ptrdiff_t>(index));
    } else {
      column.narrow.erase(column.narrow.begin() + static_cast<std::ptrdiff_t>(index));
    }
  }
  --m_size;
}

// A narrow payload is sign-extended, so -5 reads back as the same 64-bit pattern a wide column
// would hold.
std::uint64_t RecordStore::payloadAt(const Column& column, std::size_t record) {
  if (column.wide) return column.payloads[record];
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(column.narrow[record]));
}

// A payload outside the int32 range, e.g. 3,000,000,000 or a text offset of 128 shifted left by
// 24, widens the column; nothing makes it narrow again.
void RecordStore::setPayload(Column& column, std::size_t record, std::uint64_t payload) {
  const auto asSigned = static_cast<std::int64_t>(payload);
  if (!column.wide && asSigned != static_cast<std::int32_t>(asSigned)) widen(column);
  if (column.wide) {
    column.payloads[record] = payload;
  } else {
    column.narrow[record] = static_cast<std::int32_t>(asSigned);
  }
}

// Swapping with an empty vector frees narrow's memory, which clear would keep.
void RecordStore::widen(Column& column) {
  column.payloads.reserve(std::max(column.narrow.capacity(), column.narrow.size()));
  for (const std::int32_t payload : column.narrow) {
    column.payloads.push_back(static_cast<std::uint64_t>(static_cast<std::int64_t>(payload)));
  }
  std::vector<std::int32_t>().swap(column.narrow);
  column.wide = true;
}

void RecordStore::store(Column& column, std::size_t record, const Value& value) {
  Kind& kind = column.kinds[record];
  std::uint64_t payload = 0;
  std::visit(Overloaded{
                 [&](const Null&) { kind = Kind::Null; },
                 [&](std::int64_t integer) {
                   kind = Kind::Integer;
                   payload = static_cast<std::uint64_t>(integer);
                 },
                 [&](double real) {
                   // A narrow field keeps it narrow when it can, a wide one as it is.
                   if (!column.wide && std::fabs(real) < kNarrowLimit && !(real == 0 && std::signbit(real))) {
                     // Only values below 2^31 - 1 in magnitude get here: NaN fails the fabs test,
                     // and -0.0 is excluded because an integer would lose its sign. -42.0 becomes
                     // payload -42.
                     if (real == std::trunc(real)) {
                       kind = Kind::RealWhole;
                       payload = static_cast<std::uint64_t>(static_cast<std::int64_t>(real));
                       return;
                     }
                     // Kept only if the units turn back into the same double: 10.25 gives 102500
                     // and passes, while 0.00001 gives 0 and fails, stays Real, and its bit
                     // pattern widens the column.
                     const std::int64_t units = std::llround(real * kRealUnitsPerOne);
                     if (std::llabs(units) < static_cast<std::int64_t>(kNarrowLimit) &&
                         static_cast<double>(units) / kRealUnitsPerOne == real) {
                       kind = Kind::RealUnits;
                       payload = static_cast<std::uint64_t>(units);
                       return;
                     }
                   }
                   kind = Kind::Real;
                   payload = std::bit_cast<std::uint64_t>(real);
                 },
                 [&](const Decimal& decimal) {
                   kind = Kind::Decimal;
                   payload = static_cast<std::uint64_t>(decimal.units());
                 },
                 [&](const std::string& text) {
                   // A repeated short text reuses its index; a new one takes the next index while
                   // fewer than 1024 exist, so the third distinct text gets payload 2.
                   if (text.size() <= kShareableLength) {
                     const auto shared = column.sharedIndex.find(text);
                     if (shared != column.sharedIndex.end()) {
                       kind = Kind::SharedText;
                       payload = shared->second;
                       return;
                     }
                     if (column.sharedTexts.size() < kMaximumSharedTexts) {
                       kind = Kind::SharedText;
                       payload = column.sharedTexts.size();
                       column.sharedTexts.push_back(text);
                       column.sharedIndex.emplace(text, static_cast<std::uint32_t>(payload));
                       return;
                     }
                   }
                   // A text too long for 24 bits, or any text once the arena passes the 40-bit
                   // offset, is stored in longTexts by index.
                   if (text.size() > kLengthMask || column.arena.size() > kMaximumOffset) {
                     kind = Kind::LongText;
                     payload = column.longTexts.size();
                     column.longTexts.push_back(text);
                     return;
                   }
                   kind = Kind::Text;
                   // A 5-byte text appended to a 100-byte arena gets (100 << 24) | 5.
                   payload = (static_cast<std::uint64_t>(column.arena.size()) << kLengthBits) | text.size();
                   column.arena.append(text);
                 },
             },
             value);
  setPayload(column, record, payload);
}

// Shared texts are left alone, since other records may hold the same index; arena bytes stay in
// place and are only counted as waste.
void RecordStore::release(Column& column, std::size_t record) {
  // A long text's slot stays (indexes of the others must not move); it is emptied.
  if (column.kinds[record] == Kind::LongText) {
    std::string().swap(column.longTexts[static_cast<std::size_t>(payloadAt(column, record))]);
  } else if (column.kinds[record] == Kind::Text) {
    column.wastedBytes += static_cast<std::size_t>(payloadAt(column, record) & kLengthMask);
  }
}

// Copies the live Text values into a new arena in record order and rewrites only their offsets.
void RecordStore::compact(Column& column) {
  std::string arena;
  arena.reserve(column.arena.size() - column.wastedBytes);
  for (std::size_t record = 0; record < column.kinds.size(); ++record) {
    if (column.kinds[record] != Kind::Text) continue;
    const std::uint64_t payload = payloadAt(column, record);
    const std::size_t length = static_cast<std::size_t>(payload & kLengthMask);
    const std::uint64_t offset = arena.size();
    arena.append(column.arena, static_cast<std::size_t>(payload >> kLengthBits), length);
    setPayload(column, record, (offset << kLengthBits) | length);
  }
  column.arena.swap(arena);
  column.wastedBytes = 0;
}

}  // namespace dataaccess
