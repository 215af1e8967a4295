// Salted PBKDF2 password hashes; see password_hash.h.
#include "suitedb/password_hash.h"

#include <charconv>
#include <cstdint>
#include <random>
#include <vector>

#include "suitedb/sha256.h"

namespace suitedb {

namespace {

constexpr std::string_view scheme = "pbkdf2-sha256";
// Enough to make guessing slow, cheap enough that tests can open many
// connections (about 10 ms per check on our machines).
constexpr std::uint32_t defaultIterations = 10000;
constexpr std::size_t saltLength = 16;
constexpr std::size_t hashLength = 32;

std::vector<std::string_view> splitFields(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t separator = text.find('$', start);
    fields.push_back(text.substr(start, separator - start));
    if (separator == std::string_view::npos) {
      return fields;
    }
    start = separator + 1;
  }
}

}  // namespace

std::string hashPassword(std::string_view password) {
  std::random_device source;
  std::vector<std::uint8_t> salt(saltLength);
  for (auto& byte : salt) {
    byte = static_cast<std::uint8_t>(source());
  }
  const auto hash = pbkdf2HmacSha256(password, salt, defaultIterations, hashLength);
  return std::string(scheme) + "$" + std::to_string(defaultIterations) + "$" + toHex(salt) + "$" + toHex(hash);
}

bool verifyPassword(std::string_view password, std::string_view stored) {
  const auto fields = splitFields(stored);
  if (fields.size() != 4 || fields[0] != scheme) {
    return false;
  }
  std::uint32_t iterations = 0;
  const auto [end, error] = std::from_chars(fields[1].data(), fields[1].data() + fields[1].size(), iterations);
  if (error != std::errc() || end != fields[1].data() + fields[1].size() || iterations == 0) {
    return false;
  }
  std::vector<std::uint8_t> salt;
  std::vector<std::uint8_t> expected;
  if (!fromHex(fields[2], salt) || !fromHex(fields[3], expected) || expected.empty()) {
    return false;
  }
  const auto actual = pbkdf2HmacSha256(password, salt, iterations, expected.size());
  // Compare every byte so the time taken does not tell where a guess differs.
  std::uint8_t difference = 0;
  for (std::size_t index = 0; index < expected.size(); ++index) {
    difference |= static_cast<std::uint8_t>(actual[index] ^ expected[index]);
  }
  return difference == 0;
}

}  // namespace suitedb
