// A statement's calls of one routine material by material, the other
// arguments the same: after kLookupsAlone of them in one execution of the
// statement, the answers for every material, read at once. A look-up alone
// costs a whole statement run, most of it starting and finishing, and the
// worksheet asks for every product of a price table. The database does not
// change while an execution lasts, so the answers hold for all of it.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>

namespace suitedb {

template <typename Arguments, typename Answer>
class LookupBatch {
 public:
  using Answers = std::unordered_map<std::int64_t, Answer>;
  static constexpr int kLookupsAlone = 64;

  // Nothing while the material is to be looked up alone; else its answer
  // among every material's (null: it has none), which readAll() gives the
  // first time. Outside a statement's execution (0) nothing is batched.
  template <typename ReadAll>
  std::optional<const Answer*> find(std::uint64_t execution, const Arguments& arguments, std::int64_t material,
                                    ReadAll&& readAll) {
    if (execution == 0) return std::nullopt;
    if (execution != m_execution || !(arguments == m_arguments)) {
      m_execution = execution;
      m_arguments = arguments;
      m_lookups = 0;
      m_answers.reset();
    }
    if (!m_answers) {
      if (++m_lookups <= kLookupsAlone) return std::nullopt;
      m_answers = readAll();
    }
    const auto found = m_answers->find(material);
    return found == m_answers->end() ? nullptr : &found->second;
  }

 private:
  std::uint64_t m_execution = 0;
  Arguments m_arguments{};
  int m_lookups = 0;
  std::optional<Answers> m_answers;
};

}  // namespace suitedb
