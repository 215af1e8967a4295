// Case-insensitive table of defined names.
#include "formula/defined_names.h"

#include "formula/text_folding.h"

namespace formula {

const std::vector<std::uint32_t>* DefinedNames::candidates(std::string_view name) const {
  m_key.clear();
  appendLowerCase(m_key, name);
  const auto found = m_index.find(std::string_view(m_key));
  return found == m_index.end() ? nullptr : &found->second;
}

const DefinedName* DefinedNames::find(std::string_view name, std::uint32_t sheet) const {
  const auto* indices = candidates(name);
  if (indices == nullptr) return nullptr;
  const DefinedName* workbookWide = nullptr;
  for (const std::uint32_t index : *indices) {
    const DefinedName& candidate = m_names[index];
    if (candidate.localSheet == sheet) return &candidate;
    if (!candidate.localSheet) workbookWide = &candidate;
  }
  return workbookWide;
}

const DefinedName* DefinedNames::findInScope(std::string_view name, std::optional<std::uint32_t> localSheet) const {
  const auto* indices = candidates(name);
  if (indices == nullptr) return nullptr;
  for (const std::uint32_t index : *indices) {
    if (m_names[index].localSheet == localSheet) return &m_names[index];
  }
  return nullptr;
}

void DefinedNames::add(DefinedName name) {
  std::string key;
  appendLowerCase(key, name.name);
  m_index[key].push_back(static_cast<std::uint32_t>(m_names.size()));
  m_names.push_back(std::move(name));
}

}  // namespace formula
