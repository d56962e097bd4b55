#include "crypto/secret.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "build_config.h"
#include "crypto/base64.h"
#include "base/utf8.h"

namespace nuvracli {

namespace {

constexpr std::string_view kPrefix = "ENC:";
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;

// The cipher's own short error texts: they say nothing about the value.
constexpr std::string_view kKeyError = "invalid key";
constexpr std::string_view kAeadError = "aead error";
constexpr std::string_view kRandomError = "random generator unavailable";

// A key or a plain text: wiped before its memory is given back.
class SecretBytes {
public:
    explicit SecretBytes(std::size_t size) : bytes_(size) {}
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    ~SecretBytes() { OPENSSL_cleanse(bytes_.data(), bytes_.size()); }

    std::uint8_t* data() { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }
    std::string_view text() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }

private:
    std::vector<std::uint8_t> bytes_;
};

using Cipher = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// AES-256-GCM keyed for one direction; the nonce is set per value.
Result<Cipher> make_cipher(bool encrypt) {
    SecretBytes key(kKeySize);
    unsigned int key_size = 0;
    const char* key_text = build::secret_key_text;
    Cipher cipher(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!cipher || EVP_Digest(key_text, std::strlen(key_text), key.data(), &key_size, EVP_sha256(), nullptr) != 1 ||
        key_size != kKeySize ||
        EVP_CipherInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, key.data(), nullptr, encrypt ? 1 : 0) != 1) {
        return fail(fmt::format("Failed to create cipher: {}", kKeyError));
    }
    return cipher;
}

bool set_nonce(EVP_CIPHER_CTX* cipher, const std::uint8_t* nonce) {
    return EVP_CipherInit_ex(cipher, nullptr, nullptr, nullptr, nonce, -1) == 1;
}

std::unexpected<CliError> encryption_failed(std::string_view reason) {
    return fail(fmt::format("Encryption failed: {}", reason));
}

std::unexpected<CliError> decryption_failed() { return fail(fmt::format("Decryption failed: {}", kAeadError)); }

// nonce | ciphertext | tag for `plain`, sealed with a fresh random nonce.
Result<std::vector<std::uint8_t>> seal(EVP_CIPHER_CTX* cipher, std::string_view plain) {
    // The cipher's length argument is an int; longer texts are refused rather than cut.
    if (plain.size() > static_cast<std::size_t>(INT_MAX)) return encryption_failed(kAeadError);
    std::vector<std::uint8_t> sealed(kNonceSize + plain.size() + kTagSize);
    std::uint8_t* nonce = sealed.data();
    std::uint8_t* body = nonce + kNonceSize;
    std::uint8_t* tag = body + plain.size();
    if (RAND_bytes(nonce, static_cast<int>(kNonceSize)) != 1) return encryption_failed(kRandomError);
    int written = 0;
    if (!set_nonce(cipher, nonce) ||
        EVP_EncryptUpdate(cipher, body, &written, reinterpret_cast<const std::uint8_t*>(plain.data()),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(cipher, body + written, &written) != 1 ||
        EVP_CIPHER_CTX_ctrl(cipher, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), tag) != 1) {
        return encryption_failed(kAeadError);
    }
    return sealed;
}

// Verifies the tag (GCM compares it in constant time) and gives the plain bytes.
Status open_sealed(EVP_CIPHER_CTX* cipher, std::span<std::uint8_t> sealed, SecretBytes& plain) {
    std::uint8_t* nonce = sealed.data();
    std::uint8_t* body = nonce + kNonceSize;
    std::uint8_t* tag = body + plain.size();
    int written = 0;
    if (!set_nonce(cipher, nonce) ||
        EVP_DecryptUpdate(cipher, plain.data(), &written, body, static_cast<int>(plain.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(cipher, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag) != 1 ||
        EVP_DecryptFinal_ex(cipher, plain.data() + written, &written) != 1) {
        return decryption_failed();
    }
    return {};
}

}  // namespace

Result<std::string> encrypt_value(std::string_view plain) {
    if (plain.empty()) return std::string();
    auto cipher = make_cipher(true);
    if (!cipher) return std::unexpected(std::move(cipher.error()));
    auto sealed = seal(cipher->get(), plain);
    if (!sealed) return std::unexpected(std::move(sealed.error()));
    return std::string(kPrefix) + base64_encode(*sealed);
}

Result<std::string> decrypt_value(std::string_view stored) {
    if (!stored.starts_with(kPrefix)) return std::string(stored);
    auto sealed = base64_decode(stored.substr(kPrefix.size()));
    if (!sealed) return std::unexpected(std::move(sealed.error()).wrap("Failed to decode base64"));
    if (sealed->size() < kNonceSize) return fail("Invalid encrypted data: too short");
    auto cipher = make_cipher(false);
    if (!cipher) return std::unexpected(std::move(cipher.error()));
    if (sealed->size() < kNonceSize + kTagSize) return decryption_failed();

    SecretBytes plain(sealed->size() - kNonceSize - kTagSize);
    if (auto opened = open_sealed(cipher->get(), *sealed, plain); !opened) return std::unexpected(std::move(opened.error()));
    if (auto error = utf8_error(plain.text())) return fail("Decrypted data is not valid UTF-8", {*error});
    return std::string(plain.text());
}

}  // namespace nuvracli
