/*
 * Turns a configuration secret into "ENC:" followed by the Base64 of nonce | ciphertext | tag
 * under AES-256-GCM (Nettle), and turns it back. encrypt_value creates a Gcm with the build's key,
 * lets seal draw a random nonce and write ciphertext and tag into one buffer, then encodes it.
 * decrypt_value decodes, checks the lengths, and lets open_sealed decrypt into a SecretBytes that
 * is wiped when it goes away. It then checks that the result is UTF-8 before copying it out. Each
 * call creates its own Gcm, and the nonce must be set before encrypting or decrypting, with the
 * tag taken after.
 */
#include "crypto/secret.h"

#include <nettle/gcm.h>
#include <nettle/memops.h>
#include <string.h>
#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/utf8.h"
#include "build_config.h"
#include "crypto/base64.h"

namespace nuvracli {

namespace {

constexpr std::string_view kPrefix = "ENC:";
constexpr std::size_t kKeySize = AES256_KEY_SIZE;
// These 12 nonce bytes and the tag give each sealed value 28 bytes more than its plain text.
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = GCM_DIGEST_SIZE;
// GCM's limit on one plain text (2^39 - 256 bits); Nettle leaves checking it to the caller.
constexpr std::uint64_t kLongestPlainText = (std::uint64_t{1} << 36) - 32;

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
    // Wipes the bytes even when decryption failed, because open_sealed writes the plain bytes
    // before the tag is checked.
    ~SecretBytes() {
        if (!bytes_.empty()) explicit_bzero(bytes_.data(), bytes_.size());
    }

    std::uint8_t* data() { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }
    // The view points into bytes_, so it is valid only while this object lives.
    std::string_view text() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }

private:
    std::vector<std::uint8_t> bytes_;
};

// The build's key, from its hexadecimal digest; none when the digest is malformed.
std::optional<std::array<std::uint8_t, kKeySize>> build_key() {
    // Expects exactly 64 lower-case hexadecimal digits; an upper-case digit or any other length
    // gives no key.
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
        // Two digits make one byte, high digit first: "a7" gives 10 << 4 | 7 = 0xa7.
        key[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return key;
}

// AES-256-GCM under the build's key; the nonce is set per value.
class Gcm {
public:
    static Result<Gcm> create() {
        auto key = build_key();
        if (!key) return fail(fmt::format("Failed to create cipher: {}", kKeyError));
        Gcm gcm;
        // The key schedule now lives in the context, so the raw key bytes are wiped at once.
        gcm_aes256_set_key(&gcm.context_, key->data());
        explicit_bzero(key->data(), key->size());
        return gcm;
    }

    Gcm(const Gcm&) = delete;
    Gcm& operator=(const Gcm&) = delete;
    // Zeroes the moved-from context, so only the new object holds the key schedule and the old
    // one's destructor wipes nothing useful.
    Gcm(Gcm&& other) noexcept : context_(other.context_) { explicit_bzero(&other.context_, sizeof other.context_); }
    ~Gcm() { explicit_bzero(&context_, sizeof context_); }

    // Also restarts GCM's counters, so one context serves each value freshly once its nonce is
    // set.
    void set_nonce(const std::uint8_t* nonce) { gcm_aes256_set_iv(&context_, kNonceSize, nonce); }
    void encrypt(const std::uint8_t* in, std::uint8_t* out, std::size_t size) {
        gcm_aes256_encrypt(&context_, size, out, in);
    }
    void decrypt(const std::uint8_t* in, std::uint8_t* out, std::size_t size) {
        gcm_aes256_decrypt(&context_, size, out, in);
    }
    // The tag covers everything encrypted or decrypted since set_nonce, so it must come after the
    // whole body.
    void write_tag(std::uint8_t* tag) { gcm_aes256_digest(&context_, kTagSize, tag); }
    // Compares in constant time.
    bool tag_matches(const std::uint8_t* tag) {
        std::array<std::uint8_t, kTagSize> expected{};
        write_tag(expected.data());
        // The tag is recomputed over the decrypted body. memeql_sec returns nonzero when all
        // kTagSize bytes are equal.
        return memeql_sec(expected.data(), tag, kTagSize) != 0;
    }

private:
    Gcm() = default;

    gcm_aes256_ctx context_{};
};

std::unexpected<CliError> encryption_failed(std::string_view reason) {
    return fail(fmt::format("Encryption failed: {}", reason));
}

std::unexpected<CliError> decryption_failed() { return fail(fmt::format("Decryption failed: {}", kAeadError)); }

// Fills `bytes` from the kernel's random generator.
bool fill_random(std::uint8_t* bytes, std::size_t size) {
    // getrandom may return fewer bytes than asked. The loop keeps asking for the rest and retries
    // when a signal interrupts it.
    while (size > 0) {
        ssize_t got = getrandom(bytes, size, 0);
        if (got < 0 && errno == EINTR) continue;
        // A result of 0 also fails, so the loop cannot spin without progress.
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// nonce | ciphertext | tag for `plain`, sealed with a fresh random nonce.
Result<std::vector<std::uint8_t>> seal(Gcm& gcm, std::string_view plain) {
    // The length is checked before the buffer is sized for it.
    if (plain.size() > kLongestPlainText) return encryption_failed(kAeadError);
    // One buffer holds all three parts: for "a" it is 12 + 1 + 16 = 29 bytes.
    std::vector<std::uint8_t> sealed(kNonceSize + plain.size() + kTagSize);
    std::uint8_t* nonce = sealed.data();
    std::uint8_t* body = nonce + kNonceSize;
    std::uint8_t* tag = body + plain.size();
    // The nonce is drawn into its place in the buffer, and only then handed to the context.
    if (!fill_random(nonce, kNonceSize)) return encryption_failed(kRandomError);
    gcm.set_nonce(nonce);
    gcm.encrypt(reinterpret_cast<const std::uint8_t*>(plain.data()), body, plain.size());
    gcm.write_tag(tag);
    return sealed;
}

// Verifies the tag and gives the plain bytes.
Status open_sealed(Gcm& gcm, std::span<std::uint8_t> sealed, SecretBytes& plain) {
    std::uint8_t* nonce = sealed.data();
    std::uint8_t* body = nonce + kNonceSize;
    // The tag offset comes from the plain size, which decrypt_value made exactly the sealed size
    // minus 28, so the three parts fill the span.
    std::uint8_t* tag = body + plain.size();
    gcm.set_nonce(nonce);
    gcm.decrypt(body, plain.data(), plain.size());
    if (!gcm.tag_matches(tag)) return decryption_failed();
    return {};
}

}  // namespace

Result<std::string> encrypt_value(std::string_view plain) {
    // The empty text is stored as the empty text, with no prefix or nonce, and decrypt_value hands
    // it back unchanged.
    if (plain.empty()) return std::string();
    auto gcm = Gcm::create();
    if (!gcm) return std::unexpected(std::move(gcm.error()));
    auto sealed = seal(*gcm, plain);
    if (!sealed) return std::unexpected(std::move(sealed.error()));
    return std::string(kPrefix) + base64_encode(*sealed);
}

Result<std::string> decrypt_value(std::string_view stored) {
    // The comparison is exact and case sensitive, so any text not starting with "ENC:" counts as
    // plain.
    if (!stored.starts_with(kPrefix)) return std::string(stored);
    auto sealed = base64_decode(stored.substr(kPrefix.size()));
    if (!sealed) return std::unexpected(std::move(sealed.error()).wrap("Failed to decode base64"));
    // Fewer than 12 bytes cannot hold a nonce; this is reported before any cipher is made.
    if (sealed->size() < kNonceSize) return fail("Invalid encrypted data: too short");
    auto gcm = Gcm::create();
    if (!gcm) return std::unexpected(std::move(gcm.error()));
    // 12 to 27 bytes hold a nonce but no whole tag. They get the same message as a tag that fails,
    // so a short text and a damaged one look alike.
    if (sealed->size() < kNonceSize + kTagSize) return decryption_failed();

    // For 29 sealed bytes this holds 29 - 12 - 16 = 1 byte.
    SecretBytes plain(sealed->size() - kNonceSize - kTagSize);
    if (auto opened = open_sealed(*gcm, *sealed, plain); !opened) return std::unexpected(std::move(opened.error()));
    // Encryption accepts any bytes, so this check is where non-UTF-8 plain text is caught; the
    // checker's error becomes the cause.
    if (auto error = utf8_error(plain.text())) return fail("Decrypted data is not valid UTF-8", {*error});
    return std::string(plain.text());
}

}  // namespace nuvracli
