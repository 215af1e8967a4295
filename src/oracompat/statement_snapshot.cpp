// The statement snapshot: when what was kept stops holding; see
// statement_snapshot.h.
#include "oracompat/statement_snapshot.h"

#include <sqlite3.h>

#include <algorithm>

namespace oracompat {

// The kept answers hold only while the same nonzero execution runs and the connection's change
// count stands still. Because m_changes starts at -1, the first call always clears and advances
// the generation.
std::uint64_t StatementSnapshot::generation() {
  const std::uint64_t execution = m_currentExecution;
  const std::int64_t changes = m_db == nullptr ? 0 : sqlite3_total_changes64(m_db);
  if (execution == 0 || execution != m_execution || changes != m_changes) {
    m_entries.clear();
    ++m_generation;
    m_execution = execution;
    m_changes = changes;
  }
  return m_generation;
}

// Adopts the new count only if the kept count still equals changesBefore, so a change by another
// statement since then still forces a reset.
void StatementSnapshot::discountOwnChanges(std::int64_t changesBefore) {
  if (m_db != nullptr && m_changes == changesBefore) m_changes = sqlite3_total_changes64(m_db);
}

// Calls generation() first so that stale entries are cleared before the linear search.
StatementSnapshot::Entry* StatementSnapshot::find(const void* owner, std::span<const Value> key) {
  generation();
  for (Entry& entry : m_entries) {
    if (entry.owner == owner && std::equal(entry.key.begin(), entry.key.end(), key.begin(), key.end())) {
      return &entry;
    }
  }
  return nullptr;
}

}  // namespace oracompat
