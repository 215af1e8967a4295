// SHA-256, HMAC-SHA-256 and PBKDF2-HMAC-SHA-256; see sha256.h.
#include "suitedb/sha256.h"

#include <algorithm>
#include <cstring>

namespace suitedb {

namespace {

// The 64 per-round constants of SHA-256 as FIPS 180-4 fixes them; compress adds the entry for each
// round into that round's temporary1.
constexpr std::array<std::uint32_t, 64> roundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Rotates within 32 bits; every caller passes a count between 2 and 25, so neither shift reaches
// 32, which would be undefined for a 32-bit value.
constexpr std::uint32_t rotateRight(std::uint32_t value, int bits) { return (value >> bits) | (value << (32 - bits)); }

}  // namespace

// Starts from the standard eight initial hash words, while m_buffered and m_totalBytes start at
// zero from their member initialisers, so a new object hashes an empty message.
Sha256::Sha256()
    : m_state{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

// Folds one 64-byte block into m_state; update passes either its just-filled buffer or a whole
// block taken straight from the caller's bytes.
void Sha256::compress(const std::uint8_t* block) {
  std::array<std::uint32_t, 64> schedule;
  // The first 16 schedule words are the block read big-endian, four bytes each: bytes 01 02 03 04
  // give 0x01020304.
  for (int index = 0; index < 16; ++index) {
    schedule[index] = (std::uint32_t{block[index * 4]} << 24) | (std::uint32_t{block[index * 4 + 1]} << 16) |
                      (std::uint32_t{block[index * 4 + 2]} << 8) | std::uint32_t{block[index * 4 + 3]};
  }
  // Each later word mixes four earlier ones; every sum wraps modulo 2^32 through unsigned
  // arithmetic.
  for (int index = 16; index < 64; ++index) {
    const std::uint32_t sigma0 =
        rotateRight(schedule[index - 15], 7) ^ rotateRight(schedule[index - 15], 18) ^ (schedule[index - 15] >> 3);
    const std::uint32_t sigma1 =
        rotateRight(schedule[index - 2], 17) ^ rotateRight(schedule[index - 2], 19) ^ (schedule[index - 2] >> 10);
    schedule[index] = schedule[index - 16] + sigma0 + schedule[index - 7] + sigma1;
  }
  // Works on copies so that m_state changes only in the final addition below.
  auto [a, b, c, d, e, f, g, h] = m_state;
  for (int round = 0; round < 64; ++round) {
    const std::uint32_t sum1 = rotateRight(e, 6) ^ rotateRight(e, 11) ^ rotateRight(e, 25);
    const std::uint32_t choice = (e & f) ^ (~e & g);
    const std::uint32_t temporary1 = h + sum1 + choice + roundConstants[round] + schedule[round];
    const std::uint32_t sum0 = rotateRight(a, 2) ^ rotateRight(a, 13) ^ rotateRight(a, 22);
    const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    const std::uint32_t temporary2 = sum0 + majority;
    // Each round shifts the eight words down one place, with only e and a taking newly computed
    // values.
    h = g;
    g = f;
    f = e;
    e = d + temporary1;
    d = c;
    c = b;
    b = a;
    a = temporary1 + temporary2;
  }
  // Gathers the final a to h in order so that one loop can add them back into the state.
  const std::array<std::uint32_t, 8> working{a, b, c, d, e, f, g, h};
  for (int index = 0; index < 8; ++index) {
    m_state[index] += working[index];
  }
}

// Fills the leftover of m_buffer first, then compresses whole blocks in place, then keeps the tail
// of under 64 bytes. For example, with 10 bytes buffered and 100 new, 54 complete the buffer and
// the remaining 46 become the new buffer.
void Sha256::update(std::span<const std::uint8_t> bytes) {
  // Counted before any buffering, so that finish encodes the length of every byte passed in.
  m_totalBytes += bytes.size();
  std::size_t offset = 0;
  if (m_buffered > 0) {
    const std::size_t taken = std::min(bytes.size(), m_buffer.size() - m_buffered);
    std::memcpy(m_buffer.data() + m_buffered, bytes.data(), taken);
    m_buffered += taken;
    offset = taken;
    // Too few bytes to complete the block, so they all stay buffered and nothing is compressed.
    if (m_buffered < m_buffer.size()) {
      return;
    }
    compress(m_buffer.data());
    m_buffered = 0;
  }
  for (; offset + 64 <= bytes.size(); offset += 64) {
    compress(bytes.data() + offset);
  }
  // m_buffered is zero here, so the tail goes to the front of the buffer.
  std::memcpy(m_buffer.data(), bytes.data() + offset, bytes.size() - offset);
  m_buffered = bytes.size() - offset;
}

// Hashes the text's bytes as they are, with no terminator added and no change of encoding.
void Sha256::update(std::string_view text) {
  update(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Appends 0x80, zeros, and the bit length as a big-endian 64-bit number, so the total reaches a
// multiple of 64 and update compresses the last block or blocks. With 3 bytes buffered,
// paddingLength is 53 and 3+53+8 makes 64; with 60 buffered, it is 60 and 60+60+8 makes 128, which
// is two blocks.
Sha256Digest Sha256::finish() {
  // Taken before the padding's own update raises m_totalBytes.
  const std::uint64_t bitLength = m_totalBytes * 8;
  // 72 bytes covers the largest case: 56 buffered gives 120-56 = 64 padding bytes, plus 8 length
  // bytes.
  std::array<std::uint8_t, 72> padding{};
  padding[0] = 0x80;
  const std::size_t paddingLength = (m_buffered < 56 ? 56 - m_buffered : 120 - m_buffered);
  for (int index = 0; index < 8; ++index) {
    padding[paddingLength + static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(bitLength >> (56 - 8 * index));
  }
  update(std::span(padding.data(), paddingLength + 8));
  Sha256Digest digest;
  // Writes each state word big-endian into four bytes of the 32-byte digest.
  for (int index = 0; index < 8; ++index) {
    for (int byte = 0; byte < 4; ++byte) {
      digest[index * 4 + byte] = static_cast<std::uint8_t>(m_state[index] >> (24 - 8 * byte));
    }
  }
  return digest;
}

Sha256Digest sha256(std::string_view text) {
  Sha256 hash;
  hash.update(text);
  return hash.finish();
}

// A key longer than the 64-byte block is replaced by its digest, and a shorter key is zero-padded
// by the value-initialised block. The result is the hash of the outer pad followed by the hash of
// the inner pad and the message.
Sha256Digest hmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message) {
  std::array<std::uint8_t, 64> block{};
  if (key.size() > block.size()) {
    Sha256 keyHash;
    keyHash.update(key);
    const Sha256Digest digest = keyHash.finish();
    std::copy(digest.begin(), digest.end(), block.begin());
  } else {
    std::copy(key.begin(), key.end(), block.begin());
  }
  std::array<std::uint8_t, 64> innerPad;
  std::array<std::uint8_t, 64> outerPad;
  // Each key byte is XORed with HMAC's fixed inner and outer pad bytes.
  for (std::size_t index = 0; index < block.size(); ++index) {
    innerPad[index] = block[index] ^ 0x36;
    outerPad[index] = block[index] ^ 0x5c;
  }
  Sha256 inner;
  inner.update(innerPad);
  inner.update(message);
  const Sha256Digest innerDigest = inner.finish();
  Sha256 outer;
  outer.update(outerPad);
  outer.update(innerDigest);
  return outer.finish();
}

// Each 32-byte block is the XOR of a chain of HMACs: the first over the salt plus the block
// number, each later one over the previous digest. Blocks are appended until length bytes exist,
// and the last is cut short; length 40 takes all of block 1 and 8 bytes of block 2. An iterations
// value of 0 acts like 1, and a length of 0 returns an empty vector.
std::vector<std::uint8_t> pbkdf2HmacSha256(std::string_view password, std::span<const std::uint8_t> salt,
                                           std::uint32_t iterations, std::size_t length) {
  std::span key(reinterpret_cast<const std::uint8_t*>(password.data()), password.size());
  // HMAC hashes a key longer than its block before using it; doing that once
  // here, rather than in each of the iterations, keeps the cost of a long
  // password linear in its length. The derived bytes are the same.
  constexpr std::size_t kHmacBlockBytes = 64;
  Sha256Digest hashedKey{};
  if (key.size() > kHmacBlockBytes) {
    Sha256 keyHash;
    keyHash.update(key);
    hashedKey = keyHash.finish();
    // hashedKey is declared outside the if so that key can keep pointing into it for the whole
    // loop.
    key = hashedKey;
  }
  std::vector<std::uint8_t> derived;
  derived.reserve(length);
  for (std::uint32_t blockIndex = 1; derived.size() < length; ++blockIndex) {
    std::vector<std::uint8_t> firstMessage(salt.begin(), salt.end());
    // The block number is appended big-endian, starting at 1: block 1 adds 00 00 00 01.
    for (int shift = 24; shift >= 0; shift -= 8) {
      firstMessage.push_back(static_cast<std::uint8_t>(blockIndex >> shift));
    }
    Sha256Digest previous = hmacSha256(key, firstMessage);
    Sha256Digest accumulated = previous;
    for (std::uint32_t iteration = 1; iteration < iterations; ++iteration) {
      previous = hmacSha256(key, previous);
      for (std::size_t index = 0; index < accumulated.size(); ++index) {
        accumulated[index] ^= previous[index];
      }
    }
    // Takes the whole digest except for the last, shortened block.
    const std::size_t taken = std::min(accumulated.size(), length - derived.size());
    derived.insert(derived.end(), accumulated.begin(), accumulated.begin() + static_cast<std::ptrdiff_t>(taken));
  }
  return derived;
}

// Lowercase, two characters per byte with the high nibble first: 0xA5 gives "a5".
std::string toHex(std::span<const std::uint8_t> bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const std::uint8_t byte : bytes) {
    text.push_back(digits[byte >> 4]);
    text.push_back(digits[byte & 0x0f]);
  }
  return text;
}

// Accepts both cases. Empty text returns true with bytes empty; a bad pair returns false with the
// pairs decoded before it left in bytes.
bool fromHex(std::string_view text, std::vector<std::uint8_t>& bytes) {
  if (text.size() % 2 != 0) {
    return false;
  }
  auto nibble = [](char character) -> int {
    if (character >= '0' && character <= '9') return character - '0';
    if (character >= 'a' && character <= 'f') return character - 'a' + 10;
    if (character >= 'A' && character <= 'F') return character - 'A' + 10;
    return -1;
  };
  // Cleared only after the length check, so odd-length text leaves bytes as they were.
  bytes.clear();
  for (std::size_t index = 0; index < text.size(); index += 2) {
    const int high = nibble(text[index]);
    const int low = nibble(text[index + 1]);
    if (high < 0 || low < 0) {
      return false;
    }
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return true;
}

}  // namespace suitedb
