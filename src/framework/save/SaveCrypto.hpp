#pragma once
// Authenticated encryption of save payloads: XChaCha20-Poly1305 (IETF) with a fresh random 24-byte
// nonce per write and the file header as associated data, so neither the payload nor the header
// (method, record type, version, length) can be altered without the key.
//
// The 32-byte key is derived from the saver's EncryptionKey setting with Argon2id (crypto_pwhash)
// under a fixed salt and deliberately cheap limits (2 passes, 1 MiB). The key ships with the game,
// so the derivation cannot make saves secret from a determined player; it keeps casual readers out
// and makes every edit, truncation or wrong key detectable. Derived keys are cached per setting.
#include <cstddef>
#include <string>
#include <string_view>

namespace kep {

inline constexpr std::size_t kSaveNonceBytes = 24;
inline constexpr std::size_t kSaveTagBytes = 16;

// Returns nonce + ciphertext + tag. False (with a message) only if the library cannot start.
bool SealSavePayload(std::string_view plaintext, std::string_view associatedData, std::string_view key,
                     std::string& out, std::string* error);
// False when the data is too short, was altered, or the key is not the one it was sealed with.
bool OpenSavePayload(std::string_view sealed, std::string_view associatedData, std::string_view key,
                     std::string& out);

}  // namespace kep
