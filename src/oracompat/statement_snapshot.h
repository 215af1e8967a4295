// What the statement running now has read, shared by everything it calls.
//
// Oracle answers a whole statement from the database as it stood when the
// statement started. The routines the development database implements in
// C++ read SQLite directly; when each look-up read the tables anew, an
// INSERT ... SELECT calling a routine over the table it fills gave each row
// a different answer. The snapshot keeps the answers routines (and the
// dialect's own kept results) have worked out while the statement execution
// (or block step) is the same and the connection has finished no change:
// SQLite adds a statement's changes to sqlite3_total_changes64 only when the
// statement ends, so that count stands still while the statement runs and
// moves when another statement on the connection writes. Either moving, or
// a call outside any execution, forgets everything kept.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "oracompat/value.h"

struct sqlite3;

namespace oracompat {

class StatementSnapshot {
 public:
  // currentExecution is read at each use: the number of the execution
  // running (0 for none), which the connection moves as statements start.
  StatementSnapshot(sqlite3*& db, const std::uint64_t& currentExecution)
      : m_db(db), m_currentExecution(currentExecution) {}
  StatementSnapshot(const StatementSnapshot&) = delete;
  StatementSnapshot& operator=(const StatementSnapshot&) = delete;

  // A number that stays the same exactly as long as what was kept holds;
  // a kept result records it and is stale once it differs.
  std::uint64_t generation();

  // The rows changed since the change count stood at changesBefore were the
  // dialect's own bookkeeping (a sequence's next value), which no answer
  // reads: what was kept then still holds.
  void discountOwnChanges(std::int64_t changesBefore);

  // The answers kept for owner (any address that is the asker's own) and
  // key; read() works them out when there are none, and what it returns is
  // kept. A routine that answers many materials keeps all of them under one
  // key (the arguments but the material) and may add to them later: the
  // reference stays valid until the snapshot moves on.
  template <typename Answers, typename Read>
  Answers& answers(const void* owner, std::span<const Value> key, Read&& read) {
    if (Entry* entry = find(owner, key)) return *static_cast<Answers*>(entry->answers.get());
    auto made = std::make_shared<Answers>(read());
    Answers& answered = *made;
    m_entries.push_back(Entry{owner, std::vector<Value>(key.begin(), key.end()), std::move(made)});
    return answered;
  }

 private:
  struct Entry {
    const void* owner;
    std::vector<Value> key;
    std::shared_ptr<void> answers;
  };
  Entry* find(const void* owner, std::span<const Value> key);

  sqlite3*& m_db;
  const std::uint64_t& m_currentExecution;
  std::uint64_t m_generation = 0;
  std::uint64_t m_execution = 0;
  std::int64_t m_changes = -1;
  // Few: one per asking routine and set of other arguments.
  std::vector<Entry> m_entries;
};

}  // namespace oracompat
