/*
 * find and insert share an unordered_map of text to translation with a list of views of its keys,
 * most recently used first; each entry keeps its list iterator, so find moves it to the front in
 * constant time and insert evicts from the back.
 */
#include "oracompat/translation_cache.h"

namespace oracompat {

std::shared_ptr<CachedTranslation> TranslationCache::find(std::string_view text) {
  const auto found = m_entries.find(text);
  if (found == m_entries.end()) return nullptr;
  m_order.splice(m_order.begin(), m_order, found->second.position);
  return found->second.translation;
}

void TranslationCache::insert(std::string text, std::shared_ptr<CachedTranslation> translation) {
  // With zero capacity nothing is ever kept, so find always returns null.
  if (m_capacity == 0) return;
  const auto [entry, inserted] = m_entries.try_emplace(std::move(text), Entry{std::move(translation), {}});
  if (!inserted) return;
  // Keys of an unordered_map stay where they are until erased: the view is safe.
  m_order.push_front(entry->first);
  entry->second.position = m_order.begin();
  while (m_entries.size() > m_capacity) {
    const auto oldest = m_entries.find(m_order.back());
    m_order.pop_back();
    m_entries.erase(oldest);
  }
}

void TranslationCache::clear() {
  m_entries.clear();
  m_order.clear();
}

}  // namespace oracompat
