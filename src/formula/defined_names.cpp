// Case-insensitive table of defined names. Names are looked up for every
// input of every product, so the lookup avoids building a folded copy: a
// cheap hash that ignores case (see nameHash) picks the slot of an open
// addressing table, and the spellings are compared byte for byte first, the
// case the screen always hits, before a comparison ignoring case.
#include "formula/defined_names.h"

#include <cstring>

#include "formula/text_folding.h"

namespace formula {

namespace {

// Setting the 0x20 bit of every byte maps upper- and lower-case ASCII letters,
// and the Latin-1 capitals and small letters (second byte of their UTF-8
// form), to the same bytes. Other texts may collide too: only a hash.
constexpr std::uint64_t kCaseBits = 0x2020202020202020ull;

std::uint64_t loadUpTo8(const char* bytes, std::size_t length) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, length < 8 ? length : 8);
  return word;
}

std::uint64_t nameHash(std::string_view name) {
  const std::size_t length = name.size();
  std::uint64_t head = loadUpTo8(name.data(), length) | kCaseBits;
  std::uint64_t tail = length > 8 ? loadUpTo8(name.data() + length - 8, 8) | kCaseBits : 0;
  std::uint64_t middle = length > 16 ? loadUpTo8(name.data() + length / 2 - 4, 8) | kCaseBits : 0;
  std::uint64_t hash = (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^
                       (middle * 0x165667B19E3779F9ull) ^ length;
  return hash ^ (hash >> 29);
}

bool sameSpelling(std::string_view stored, std::string_view name) {
  if (stored.size() != name.size()) return false;
  return std::memcmp(stored.data(), name.data(), name.size()) == 0 || equalIgnoringCase(stored, name);
}

}  // namespace

template <typename Visitor>
void DefinedNames::forEachSpelling(std::string_view name, Visitor&& visit) const {
  if (m_table.empty()) return;
  const std::uint64_t hash = nameHash(name);
  const std::size_t mask = m_table.size() - 1;
  for (std::size_t position = hash & mask;; position = (position + 1) & mask) {
    const std::uint32_t entry = m_table[position];
    if (entry == 0) return;
    if (m_hashes[entry - 1] == hash && sameSpelling(m_names[entry - 1].name, name) && visit(m_names[entry - 1])) {
      return;
    }
  }
}

const DefinedName* DefinedNames::find(std::string_view name, std::uint32_t sheet) const {
  const DefinedName* local = nullptr;
  const DefinedName* workbookWide = nullptr;
  forEachSpelling(name, [&](const DefinedName& candidate) {
    if (candidate.localSheet == sheet) {
      local = &candidate;
      return true;
    }
    if (!candidate.localSheet) workbookWide = &candidate;
    return false;
  });
  return local != nullptr ? local : workbookWide;
}

const DefinedName* DefinedNames::findInScope(std::string_view name, std::optional<std::uint32_t> localSheet) const {
  const DefinedName* found = nullptr;
  forEachSpelling(name, [&](const DefinedName& candidate) {
    if (candidate.localSheet != localSheet) return false;
    found = &candidate;
    return true;
  });
  return found;
}

void DefinedNames::add(DefinedName name) {
  m_hashes.push_back(nameHash(name.name));
  m_names.push_back(std::move(name));
  if (m_names.size() * 2 > m_table.size()) {
    rebuildIndex();
    return;
  }
  const std::size_t mask = m_table.size() - 1;
  std::size_t position = m_hashes.back() & mask;
  while (m_table[position] != 0) position = (position + 1) & mask;
  m_table[position] = static_cast<std::uint32_t>(m_names.size());
}

void DefinedNames::rebuildIndex() {
  std::size_t size = 32;
  while (size < m_names.size() * 4) size *= 2;
  m_table.assign(size, 0);
  const std::size_t mask = size - 1;
  for (std::size_t index = 0; index < m_names.size(); ++index) {
    std::size_t position = m_hashes[index] & mask;
    while (m_table[position] != 0) position = (position + 1) & mask;
    m_table[position] = static_cast<std::uint32_t>(index + 1);
  }
}

}  // namespace formula
