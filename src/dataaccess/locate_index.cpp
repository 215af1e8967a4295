// Hash index over one field's values for locate.
#include "dataaccess/locate_index.h"

#include <algorithm>
#include <functional>
#include <string>

namespace dataaccess {

// The alternative's index is mixed in, so equal contents of different kinds usually hash apart,
// and Null hashes to its kind alone. -0.0 is hashed as 0.0 so it lands in the same bucket that the
// equality test matches.
std::size_t ValueHash::operator()(const Value& value) const {
  std::size_t kind = value.index();
  std::size_t content = 0;
  if (const auto* integer = std::get_if<std::int64_t>(&value)) content = std::hash<std::int64_t>()(*integer);
  if (const auto* real = std::get_if<double>(&value)) content = std::hash<double>()(*real == 0 ? 0.0 : *real);
  if (const auto* text = std::get_if<std::string>(&value)) content = std::hash<std::string>()(*text);
  if (const auto* decimal = std::get_if<Decimal>(&value)) content = std::hash<std::int64_t>()(decimal->units());
  return content * 31 + kind;
}

bool ValueEqual::operator()(const Value& left, const Value& right) const { return left == right; }

// operator[] creates an empty list for a new key. An increasing record index is appended; any
// other index is inserted in order, which keeps the list ascending. The same index added twice is
// stored twice.
void LocateIndex::add(const Value& key, int recordIndex) {
  std::vector<int>& records = m_records[key];
  if (records.empty() || records.back() < recordIndex) {
    records.push_back(recordIndex);
    return;
  }
  records.insert(std::lower_bound(records.begin(), records.end(), recordIndex), recordIndex);
}

// A missing key or index is ignored. A key whose list becomes empty is erased, so the map keeps no
// empty entries.
void LocateIndex::remove(const Value& key, int recordIndex) {
  auto found = m_records.find(key);
  if (found == m_records.end()) return;
  std::vector<int>& records = found->second;
  auto position = std::lower_bound(records.begin(), records.end(), recordIndex);
  if (position != records.end() && *position == recordIndex) records.erase(position);
  if (records.empty()) m_records.erase(found);
}

// front is the smallest index because add keeps every list ascending.
int LocateIndex::first(const Value& key) const {
  auto found = m_records.find(key);
  return found == m_records.end() || found->second.empty() ? -1 : found->second.front();
}

}  // namespace dataaccess
