#include "crypto/secret.h"

// OpenSSL 3's EVP interface builds its whole provider method store on the first cipher fetch
// (millions of instructions: most of what a small command costs us). The AES block cipher and the
// GCM mode beneath it give the same AES-256-GCM without that, so this file uses them directly,
// and the nonces come from the kernel. These few functions are all the program takes from
// libcrypto, which lets the program carry them itself instead of loading the whole library.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/aes.h>
#include <openssl/crypto.h>
#include <openssl/modes.h>
#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "base/utf8.h"
#include "build_config.h"
#include "crypto/base64.h"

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

// A plain text: wiped before its memory is given back.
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

// The build's key, from its hexadecimal digest; none when the digest is malformed.
std::optional<std::array<std::uint8_t, kKeySize>> build_key() {
    std::string_view hex = build::secret_key_digest;
    if (hex.size() != 2 * kKeySize) return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::array<std::uint8_t, kKeySize> key{};
    for (std::size_t i = 0; i < kKeySize; ++i) {
        int high = nibble(hex[2 * i]);
        int low = nibble(hex[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        key[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return key;
}

// AES-256-GCM under the build's key; the nonce is set per value. The mode keeps a pointer to the
// key schedule, so both live in this one object, which never moves.
class Gcm {
public:
    static Result<std::unique_ptr<Gcm>> create() {
        auto key = build_key();
        auto gcm = std::make_unique<Gcm>();
        bool keyed = key && AES_set_encrypt_key(key->data(), 8 * kKeySize, &gcm->schedule_) == 0;
        if (key) OPENSSL_cleanse(key->data(), key->size());
        if (keyed) gcm->mode_ = CRYPTO_gcm128_new(&gcm->schedule_, reinterpret_cast<block128_f>(AES_encrypt));
        if (!keyed || gcm->mode_ == nullptr) return fail(fmt::format("Failed to create cipher: {}", kKeyError));
        return gcm;
    }

    Gcm() = default;
    Gcm(const Gcm&) = delete;
    Gcm& operator=(const Gcm&) = delete;
    ~Gcm() {
        if (mode_ != nullptr) CRYPTO_gcm128_release(mode_);
        OPENSSL_cleanse(&schedule_, sizeof schedule_);
    }

    void set_nonce(const std::uint8_t* nonce) { CRYPTO_gcm128_setiv(mode_, nonce, kNonceSize); }
    bool encrypt(const std::uint8_t* in, std::uint8_t* out, std::size_t size) {
        return CRYPTO_gcm128_encrypt(mode_, in, out, size) == 0;
    }
    bool decrypt(const std::uint8_t* in, std::uint8_t* out, std::size_t size) {
        return CRYPTO_gcm128_decrypt(mode_, in, out, size) == 0;
    }
    void write_tag(std::uint8_t* tag) { CRYPTO_gcm128_tag(mode_, tag, kTagSize); }
    // Compares in constant time.
    bool tag_matches(const std::uint8_t* tag) { return CRYPTO_gcm128_finish(mode_, tag, kTagSize) == 0; }

private:
    AES_KEY schedule_{};
    GCM128_CONTEXT* mode_ = nullptr;
};

std::unexpected<CliError> encryption_failed(std::string_view reason) {
    return fail(fmt::format("Encryption failed: {}", reason));
}

std::unexpected<CliError> decryption_failed() { return fail(fmt::format("Decryption failed: {}", kAeadError)); }

// Fills `bytes` from the kernel's random generator.
bool fill_random(std::uint8_t* bytes, std::size_t size) {
    while (size > 0) {
        ssize_t got = getrandom(bytes, size, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// nonce | ciphertext | tag for `plain`, sealed with a fresh random nonce.
Result<std::vector<std::uint8_t>> seal(Gcm& gcm, std::string_view plain) {
    std::vector<std::uint8_t> sealed(kNonceSize + plain.size() + kTagSize);
    std::uint8_t* nonce = sealed.data();
    std::uint8_t* body = nonce + kNonceSize;
    std::uint8_t* tag = body + plain.size();
    if (!fill_random(nonce, kNonceSize)) return encryption_failed(kRandomError);
    gcm.set_nonce(nonce);
    // GCM refuses texts beyond its length limit rather than cutting them.
    if (!gcm.encrypt(reinterpret_cast<const std::uint8_t*>(plain.data()), body, plain.size())) {
        return encryption_failed(kAeadError);
    }
    gcm.write_tag(tag);
    return sealed;
}

// Verifies the tag and gives the plain bytes.
Status open_sealed(Gcm& gcm, std::span<std::uint8_t> sealed, SecretBytes& plain) {
    std::uint8_t* nonce = sealed.data();
    std::uint8_t* body = nonce + kNonceSize;
    std::uint8_t* tag = body + plain.size();
    gcm.set_nonce(nonce);
    if (!gcm.decrypt(body, plain.data(), plain.size()) || !gcm.tag_matches(tag)) return decryption_failed();
    return {};
}

}  // namespace

Result<std::string> encrypt_value(std::string_view plain) {
    if (plain.empty()) return std::string();
    auto gcm = Gcm::create();
    if (!gcm) return std::unexpected(std::move(gcm.error()));
    auto sealed = seal(**gcm, plain);
    if (!sealed) return std::unexpected(std::move(sealed.error()));
    return std::string(kPrefix) + base64_encode(*sealed);
}

Result<std::string> decrypt_value(std::string_view stored) {
    if (!stored.starts_with(kPrefix)) return std::string(stored);
    auto sealed = base64_decode(stored.substr(kPrefix.size()));
    if (!sealed) return std::unexpected(std::move(sealed.error()).wrap("Failed to decode base64"));
    if (sealed->size() < kNonceSize) return fail("Invalid encrypted data: too short");
    auto gcm = Gcm::create();
    if (!gcm) return std::unexpected(std::move(gcm.error()));
    if (sealed->size() < kNonceSize + kTagSize) return decryption_failed();

    SecretBytes plain(sealed->size() - kNonceSize - kTagSize);
    if (auto opened = open_sealed(**gcm, *sealed, plain); !opened) return std::unexpected(std::move(opened.error()));
    if (auto error = utf8_error(plain.text())) return fail("Decrypted data is not valid UTF-8", {*error});
    return std::string(plain.text());
}

}  // namespace nuvracli
