// The stored form of the configuration's secret fields (client secret, password).
//
// A stored value is "ENC:" followed by the padded standard Base64 of a 12-byte random nonce,
// the AES-256-GCM ciphertext of the UTF-8 plain text and the 16-byte tag (no associated data).
// The key is the SHA-256 of the build's secret key text, so a value can be read back only by a
// build with the same text. The empty text is stored as the empty text.
//
// Every message here is English only, whatever the language of the run.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace nuvracli {

// The stored form of `plain`, with a fresh nonce on every call (two calls give different texts).
// Failures: "Failed to create cipher: {}", "Encryption failed: {}" (a plain text of 2 GiB or more).
Result<std::string> encrypt_value(std::string_view plain);

// The plain text of a stored value. The empty text, a text shorter than four bytes, and one that
// does not start with exactly "ENC:" are plain already and come back unchanged. Failures:
// "Failed to decode base64" (the decoder's error as cause), "Invalid encrypted data: too short",
// "Failed to create cipher: {}", "Decryption failed: {}" (the tag does not verify: a wrong key or a
// damaged text), "Decrypted data is not valid UTF-8" (the UTF-8 check's error as cause).
Result<std::string> decrypt_value(std::string_view stored);

}  // namespace nuvracli
