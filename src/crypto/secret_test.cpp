/*
 * Tests encrypt_value and decrypt_value: round trips, a fresh nonce per call, the stored length,
 * and agreement with OpenSSL's AES-256-GCM in both directions. It also covers which texts count as
 * plain and the exact message and causes of each refusal. Helpers build stored texts from chosen
 * bytes and check failures in one place.
 */
#include "crypto/secret.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <array>
#include <cstring>
#include <memory>
#include <optional>

#include "build_config.h"
#include "crypto/base64.h"

namespace nuvracli {
namespace {

constexpr std::string_view kPrefix = "ENC:";

// Byte i is i * 37 + 5 cut to eight bits, behind the prefix and in canonical Base64. The decoder
// accepts these, so only the length and tag checks can refuse them.
std::string stored_from_bytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 5);
    return std::string(kPrefix) + base64_encode(bytes);
}

// If encryption fails, EXPECT_TRUE reports it and value_or lets the test go on with an empty text.
std::string encrypted(std::string_view plain) {
    auto stored = encrypt_value(plain);
    EXPECT_TRUE(stored) << stored.error().message;
    return stored.value_or("");
}

void expect_failure(std::string_view stored, std::string_view message, std::vector<std::string> causes = {}) {
    auto plain = decrypt_value(stored);
    // The streamed *plain is evaluated only when the assertion fails, that is when decryption
    // succeeded and there is a value to show.
    ASSERT_FALSE(plain) << "decrypted to " << *plain;
    EXPECT_EQ(plain.error().message, message);
    EXPECT_EQ(plain.error().causes, causes);
}

TEST(SecretValue, RoundTrips) {
    // Covers the empty text (stored empty, without the prefix), non-ASCII UTF-8, an embedded NUL
    // (the string is built with an explicit length of 10), and a body of 100000 bytes.
    const std::string texts[] = {"", "x", "correct horse battery staple", "密码：开门！", std::string("nul\0inside", 10),
                                 std::string(100000, 'k')};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        std::string stored = encrypted(text);
        EXPECT_EQ(stored.empty(), text.empty());
        if (!text.empty()) {
            EXPECT_TRUE(stored.starts_with(kPrefix));
        }
        EXPECT_EQ(decrypt_value(stored), text);
    }
}

TEST(SecretValue, EachEncryptionDrawsAFreshNonce) {
    std::string first = encrypted("same");
    std::string second = encrypted("same");
    // The nonce is the first 16 Base64 symbols after the prefix.
    EXPECT_NE(first.substr(kPrefix.size(), 16), second.substr(kPrefix.size(), 16));
    // Both texts still open, so each carries the nonce that decrypts it.
    EXPECT_EQ(decrypt_value(first), "same");
    EXPECT_EQ(decrypt_value(second), "same");
}

TEST(SecretValue, OneCharacterIsNoncePlusOneBytePlusTag) {
    std::string body = encrypted("a").substr(kPrefix.size());
    // 12 + 1 + 16 = 29 bytes, and 29 = 9 * 3 + 2, so there are 10 groups of four symbols, the last
    // ending in one "=".
    EXPECT_EQ(body.size(), 40u);
    EXPECT_TRUE(body.ends_with("=") && !body.ends_with("=="));
    auto bytes = base64_decode(body);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 29u);
}

// Written by an independent AES-GCM implementation with the build's default key text, so that
// files written by earlier builds stay readable (the layout nonce | ciphertext | tag, the key).
TEST(SecretValue, ReadsAValueSealedElsewhere) {
    // The expected value below opens only under the key made from this key text, so a build with
    // another text skips the test.
    if (std::strcmp(build::secret_key_text, "nuvracli-local-secret-key-material-01") != 0) {
        GTEST_SKIP() << "built with another secret key text";
    }
    EXPECT_EQ(decrypt_value("ENC:AAECAwQFBgcICQoLdPTHGvsAiiPjfOyUTJ3RcPXGW/Sw0oH/aecy"), "密码 pass");
}

// OpenSSL's AES-256-GCM under the key derived from the build's key text: an implementation
// independent of ours, to check ours against in both directions.
class IndependentGcm {
public:
    // Matches ours only if the build's key digest is the SHA-256 of build::secret_key_text; the
    // agreement test below depends on that.
    IndependentGcm() {
        SHA256(reinterpret_cast<const unsigned char*>(build::secret_key_text), std::strlen(build::secret_key_text),
               key_.data());
    }

    // nonce | ciphertext | tag as encrypt_value stores it.
    std::vector<std::uint8_t> seal(std::string_view plain, const std::array<std::uint8_t, 12>& nonce) const {
        std::vector<std::uint8_t> sealed(nonce.begin(), nonce.end());
        sealed.resize(12 + plain.size() + 16);
        Context context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
        int length = 0;
        // These checks use EXPECT rather than ASSERT, since gtest's ASSERT macros only return from
        // void functions.
        EXPECT_EQ(EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key_.data(), nonce.data()), 1);
        EXPECT_EQ(EVP_EncryptUpdate(context.get(), sealed.data() + 12, &length,
                                    reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size())),
                  1);
        // GCM writes nothing more at the final step, so the tag goes straight after the
        // ciphertext, at 12 + plain size.
        EXPECT_EQ(EVP_EncryptFinal_ex(context.get(), sealed.data() + 12 + length, &length), 1);
        EXPECT_EQ(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, 16, sealed.data() + 12 + plain.size()), 1);
        return sealed;
    }

    // The plain text, or none when the tag does not verify.
    std::optional<std::string> open(std::vector<std::uint8_t> sealed) const {
        // 28 is the 12 nonce bytes plus the 16 tag bytes; anything shorter has no room for a body.
        if (sealed.size() < 28) return std::nullopt;
        const size_t plain_size = sealed.size() - 28;
        std::string plain(plain_size, '\0');
        Context context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
        int length = 0;
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key_.data(), sealed.data());
        EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &length, sealed.data() + 12,
                          static_cast<int>(plain_size));
        // The expected tag must be set before EVP_DecryptFinal_ex, which verifies it and returns 1
        // only on a match.
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, 16, sealed.data() + 12 + plain_size);
        if (EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(plain.data()) + length, &length) != 1) {
            return std::nullopt;
        }
        return plain;
    }

private:
    using Context = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;
    std::array<std::uint8_t, 32> key_{};
};

TEST(SecretValue, AgreesWithAnIndependentImplementationBothWays) {
    const IndependentGcm independent;
    // A fixed nonce keeps OpenSSL's side deterministic; decrypt_value reads the nonce from the
    // text, so any value works.
    const std::array<std::uint8_t, 12> nonce{9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 255, 128};
    for (const std::string& text : {std::string("x"), std::string("密码 pass"), std::string(1000, 'k')}) {
        SCOPED_TRACE(text.substr(0, 20));
        auto ours = base64_decode(encrypted(text).substr(kPrefix.size()));
        ASSERT_TRUE(ours);
        // Ours sealed, OpenSSL opens; the next line checks the other direction, which is what
        // keeps the layout and key fixed.
        EXPECT_EQ(independent.open(*ours), text);
        EXPECT_EQ(decrypt_value(std::string(kPrefix) + base64_encode(independent.seal(text, nonce))), text);
    }
}

TEST(SecretValue, TextWithoutTheExactPrefixIsPlain) {
    // Lower case, another separator or a leading blank all keep a text plain. Texts shorter than
    // "ENC:" cannot start with it.
    for (std::string_view text : {"", "E", "EN", "ENC", "enc:AAAA", "Enc:AAAA", "ENC;AAAA", " ENC:AAAA", "plain secret"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(decrypt_value(text), text);
    }
}

TEST(SecretValue, FewerThanNonceBytesIsTooShort) {
    // Counts 0 to 11 fail before any cipher is made.
    for (std::size_t count = 0; count < 12; ++count) {
        SCOPED_TRACE(count);
        expect_failure(stored_from_bytes(count), "Invalid encrypted data: too short");
    }
}

TEST(SecretValue, NoValidTagFailsDecryption) {
    // Counts 12 to 27 fail the length check against nonce plus tag. Counts 28 and 29 reach the tag
    // check with bytes that are not a valid tag. Both paths give the same message.
    for (std::size_t count = 12; count <= 29; ++count) {
        SCOPED_TRACE(count);
        expect_failure(stored_from_bytes(count), "Decryption failed: aead error");
    }
}

TEST(SecretValue, EverySingleChangedSymbolFailsDecryption) {
    const std::string stored = encrypted("s3cret");
    const std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // The loop stops at the first "=", so padding is never touched. Each symbol of the nonce,
    // ciphertext and tag is changed once, and every change must break the tag.
    for (std::size_t at = kPrefix.size(); at < stored.size() && stored[at] != '='; ++at) {
        SCOPED_TRACE(at);
        std::string damaged = stored;
        // Flipping the symbol's high bit keeps its low bits, so the Base64 stays canonical.
        damaged[at] = alphabet[alphabet.find(stored[at]) ^ 0x20];
        expect_failure(damaged, "Decryption failed: aead error");
    }
}

TEST(SecretValue, NonCanonicalBase64FailsDecoding) {
    const std::string stored = encrypted("a");
    const std::string body = stored.substr(kPrefix.size());
    // The stored text is "ENC:" plus 40 symbols. A break after 12 characters sits at body offset
    // 8, and one after all of them at 40. Dropping the "=" leaves 39 symbols. "B" sets an unused
    // low bit of the last symbol, at offset 38.
    const std::tuple<const char*, std::string, const char*> cases[] = {
        {"LineBreak", stored.substr(0, 12) + "\n" + stored.substr(12), "Invalid symbol 10, offset 8."},
        {"WrappedAtTheEnd", stored + "\n", "Invalid symbol 10, offset 40."},
        {"PaddingRemoved", stored.substr(0, stored.size() - 1), "Invalid padding"},
        {"UnusedBitsSet", stored.substr(0, stored.size() - 2) + "B=", "Invalid last symbol 66, offset 38."},
    };
    for (const auto& [name, text, cause] : cases) {
        SCOPED_TRACE(name);
        expect_failure(text, "Failed to decode base64", {cause});
    }
}

TEST(SecretValue, DecryptedBytesMustBeUtf8) {
    // Encryption does not check UTF-8, so these bytes seal. Decryption then rejects byte 0xFF at
    // index 2.
    expect_failure(encrypted("ok\xFF"), "Decrypted data is not valid UTF-8", {"invalid utf-8 sequence from index 2"});
}

}  // namespace
}  // namespace nuvracli
