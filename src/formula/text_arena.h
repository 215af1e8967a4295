// Storage for the texts an evaluation makes (concatenations, numbers turned
// into text). Blocks are kept from one evaluation to the next, so that once
// warmed up an evaluation allocates nothing; texts handed out stay where they
// are until the next reset.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace formula {

class TextArena {
 public:
  // Room for `length` bytes, valid until reset().
  char* allocate(std::size_t length);
  std::string_view copy(std::string_view text);
  // Left then right. When left is the newest text and its block has room, the
  // result grows in place, so a chain of concatenations takes memory in
  // proportion to its result rather than to the square of it.
  std::string_view concatenate(std::string_view left, std::string_view right);
  void reset() {
    m_block = 0;
    m_used = 0;
  }

 private:
  struct Block {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
  };
  std::vector<Block> m_blocks;
  std::size_t m_block = 0;
  std::size_t m_used = 0;
};

}  // namespace formula
