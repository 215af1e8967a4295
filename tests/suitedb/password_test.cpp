// The hand-written SHA-256, HMAC and PBKDF2 against published test vectors,
// and the salted password hashes built on them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "suitedb/password_hash.h"
#include "suitedb/sha256.h"

namespace {

using suitedb::toHex;

// Lengths 55 and 56 straddle the padding limit: 55 message bytes plus the 0x80 byte plus the
// 8-byte length make exactly 64, one block, while 56 forces a second block. Lengths 63, 64 and 65
// cross the block edge itself.
TEST(Sha256Test, KnownDigestsAcrossBlockBoundaries) {
  struct Case {
    std::string message;
    const char* digest;
  };
  const std::vector<Case> cases = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      // Lengths around the 56-byte padding limit and the 64-byte block.
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(65, 'a'), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
      {std::string(1000, 'a'), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
  };
  for (const Case& testCase : cases) {
    EXPECT_EQ(toHex(suitedb::sha256(testCase.message)), testCase.digest) << testCase.message.size() << " bytes";
  }
}

// Each piece size must give the one-call digest, so bytes buffered between update calls carry over
// correctly. With 7-byte pieces, 1000 = 142 × 7 + 6, and substr clamps the last piece to 6 bytes.
TEST(Sha256Test, PiecewiseUpdatesGiveTheSameDigest) {
  const std::string message(1000, 'a');
  for (const std::size_t piece : {1u, 7u, 63u, 64u, 65u}) {
    suitedb::Sha256 hash;
    for (std::size_t offset = 0; offset < message.size(); offset += piece) {
      hash.update(std::string_view(message).substr(offset, piece));
    }
    EXPECT_EQ(toHex(hash.finish()), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3") << piece;
  }
}

// Copies the characters into the byte vector that hmacSha256 and pbkdf2HmacSha256 take for keys,
// messages and salts.
std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(HmacSha256Test, Rfc4231Vectors) {
  EXPECT_EQ(toHex(suitedb::hmacSha256(bytes("Jefe"), bytes("what do ya want for nothing?"))),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  // 131 bytes is more than the 64-byte HMAC block, so this key must first be hashed down.
  const std::vector<std::uint8_t> longKey(131, 0xaa);
  EXPECT_EQ(toHex(suitedb::hmacSha256(longKey, bytes("Test Using Larger Than Block-Size Key - Hash Key First"))),
            "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

// A 64-byte output takes two 32-byte SHA-256 blocks, so the block counter is exercised; 80000
// iterations exercise the iteration loop.
TEST(Pbkdf2Test, Rfc7914Vectors) {
  EXPECT_EQ(toHex(suitedb::pbkdf2HmacSha256("passwd", bytes("salt"), 1, 64)),
            "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
            "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
  EXPECT_EQ(toHex(suitedb::pbkdf2HmacSha256("Password", bytes("NaCl"), 80000, 64)),
            "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
            "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
}

// A password longer than HMAC's 64-byte block is hashed into the key once, not
// at each iteration: the derived bytes must stay those of the standard (values
// from Python's hashlib.pbkdf2_hmac), just before and well past the block.
TEST(Pbkdf2Test, PasswordsLongerThanTheBlockDeriveTheStandardBytes) {
  // 64 bytes still fits the HMAC block as it is, and 65 is one byte over and must be hashed first.
  EXPECT_EQ(toHex(suitedb::pbkdf2HmacSha256(std::string(64, 'p'), bytes("salt"), 2, 32)),
            "da45f9b3e39e006a52e97a707dfbc480b65073637b7289176bf8f8f00628b83c");
  EXPECT_EQ(toHex(suitedb::pbkdf2HmacSha256(std::string(65, 'p'), bytes("salt"), 2, 32)),
            "6f3553a14dcf0e73271c6e26ca06693c24a7d8c0092da9dd4252f8013d559608");
  std::string password;
  // Four copies of the 24-character text make 96 bytes. The 40 output bytes need a second block,
  // of which only 8 bytes are kept.
  for (int copy = 0; copy < 4; ++copy) password += "passwordPASSWORDpassword";
  EXPECT_EQ(toHex(suitedb::pbkdf2HmacSha256(password, bytes("saltSALTsaltSALTsaltSALTsaltSALTsalt"), 4096, 40)),
            "15eaf92a9dbcd409c20d8efc38b2804b3b502797892487512d5321fb5fc879c6c4834424071f3e99");
}

TEST(PasswordHashTest, VerifiesOnlyTheRightPasswordAndKeepsNoClearText) {
  const std::string stored = suitedb::hashPassword("Segredo-1");
  EXPECT_EQ(stored.find("Segredo"), std::string::npos);
  EXPECT_TRUE(suitedb::verifyPassword("Segredo-1", stored));
  // Wrong case, one character short, a trailing space, and empty must all fail.
  for (const char* wrong : {"segredo-1", "Segredo-", "Segredo-1 ", ""}) {
    EXPECT_FALSE(suitedb::verifyPassword(wrong, stored)) << wrong;
  }
}

// Two hashes of the same password must differ, so each call salts differently.
TEST(PasswordHashTest, EachHashHasItsOwnSalt) {
  EXPECT_NE(suitedb::hashPassword("demo"), suitedb::hashPassword("demo"));
}

TEST(PasswordHashTest, MalformedStoredFormsNeverMatch) {
  const std::string stored = suitedb::hashPassword("demo");
  // The text after the last '$' is kept as a real hash field to build the malformed forms below.
  const std::string hash = stored.substr(stored.rfind('$') + 1);
  // Each form breaks one part: empty text, no separators, another prefix, a count of 0 or x, zz in
  // the third field, an empty last field, or a fifth field; none may verify the right password.
  for (const std::string& malformed :
       {std::string(), std::string("demo"), "plain$1$00$" + hash, "pbkdf2-sha256$0$00$" + hash,
        "pbkdf2-sha256$x$00$" + hash, "pbkdf2-sha256$10$zz$" + hash, std::string("pbkdf2-sha256$10$00$"),
        "pbkdf2-sha256$10$00$" + hash + "$extra"}) {
    EXPECT_FALSE(suitedb::verifyPassword("demo", malformed)) << malformed;
  }
}

}  // namespace
