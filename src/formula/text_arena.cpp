// Block allocation of evaluation texts.
#include "formula/text_arena.h"

#include <algorithm>
#include <cstring>

namespace formula {

namespace {
constexpr std::size_t kBlockSize = 4096;
}

char* TextArena::allocate(std::size_t length) {
  while (m_block < m_blocks.size()) {
    Block& block = m_blocks[m_block];
    if (block.size - m_used >= length) {
      char* start = block.data.get() + m_used;
      m_used += length;
      return start;
    }
    ++m_block;
    m_used = 0;
  }
  // Twice the length: a text that keeps growing at the top (a chain of
  // concatenations) moves to a new block only a logarithmic number of times.
  const std::size_t size = std::max(kBlockSize, length * 2);
  m_blocks.push_back(Block{std::make_unique<char[]>(size), size});
  m_block = m_blocks.size() - 1;
  m_used = length;
  return m_blocks.back().data.get();
}

std::string_view TextArena::copy(std::string_view text) {
  if (text.empty()) return {};
  char* start = allocate(text.size());
  std::memcpy(start, text.data(), text.size());
  return {start, text.size()};
}

std::string_view TextArena::concatenate(std::string_view left, std::string_view right) {
  if (left.empty()) return right;
  if (right.empty()) return left;
  // The left text is the newest in the arena (the running result of a&b&c):
  // append after it instead of copying it. Only free bytes are written, so
  // every view handed out before stays as it was.
  if (m_block < m_blocks.size()) {
    Block& block = m_blocks[m_block];
    char* top = block.data.get() + m_used;
    if (left.data() + left.size() == top && block.size - m_used >= right.size()) {
      std::memcpy(top, right.data(), right.size());
      m_used += right.size();
      return {left.data(), left.size() + right.size()};
    }
  }
  char* start = allocate(left.size() + right.size());
  std::memcpy(start, left.data(), left.size());
  std::memcpy(start + left.size(), right.data(), right.size());
  return {start, left.size() + right.size()};
}

}  // namespace formula
