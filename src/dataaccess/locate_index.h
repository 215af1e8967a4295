// A hash index over one field of a data set, built on the first locate on that
// field and kept up to date by posts, so walks that locate every record of a
// large table stay linear. Internal to the data-access layer.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "dataaccess/value.h"

namespace dataaccess {

struct ValueHash {
  std::size_t operator()(const Value& value) const;
};

// Equality as locate means it: 0.0 equals -0.0, nulls equal each other.
struct ValueEqual {
  bool operator()(const Value& left, const Value& right) const;
};

class LocateIndex {
 public:
  void add(const Value& key, int recordIndex);
  void remove(const Value& key, int recordIndex);
  // The smallest record index holding key, or -1.
  int first(const Value& key) const;

 private:
  // Record indexes in ascending order.
  std::unordered_map<Value, std::vector<int>, ValueHash, ValueEqual> m_records;
};

}  // namespace dataaccess
