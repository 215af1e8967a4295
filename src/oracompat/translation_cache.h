// The translations of the texts a connection ran most recently, each with
// its prepared SQLite statements, up to a fixed number of texts: the least
// recently used text goes first, so a long session that builds many
// distinct texts keeps bounded memory. A Statement still holding an evicted
// translation keeps it alive until it is done with it.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace oracompat {

struct CachedTranslation;

// Far more texts than the module runs; few enough that their prepared
// statements stay a few megabytes.
inline constexpr std::size_t kTranslationCacheCapacity = 512;

class TranslationCache {
 public:
  explicit TranslationCache(std::size_t capacity = kTranslationCacheCapacity) : m_capacity(capacity) {}

  // The translation of the text, now the most recently used; null if none.
  std::shared_ptr<CachedTranslation> find(std::string_view text);
  // Keeps the translation of a text not cached yet, dropping the least
  // recently used beyond the capacity.
  void insert(std::string text, std::shared_ptr<CachedTranslation> translation);
  void clear();
  std::size_t size() const { return m_entries.size(); }

 private:
  // Lets the entries be searched with a string_view, without a copy per lookup.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  using Order = std::list<std::string_view>;  // most recently used first; views of the keys
  struct Entry {
    std::shared_ptr<CachedTranslation> translation;
    Order::iterator position;
  };

  std::size_t m_capacity;
  Order m_order;
  std::unordered_map<std::string, Entry, TextHash, std::equal_to<>> m_entries;
};

}  // namespace oracompat
