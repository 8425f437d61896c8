/*
 * Seals and opens payloads with libsodium. Both directions first make sure the library has
 * started, then turn the key setting into a 32-byte key through a cache shared by all threads, and
 * wipe their own copy after use. Sealing lays out nonce, ciphertext and tag in one buffer, and
 * opening slices the same layout back. The output string is replaced only on success.
 */
#include "framework/save/SaveCrypto.hpp"

#include <sodium.h>

#include <array>
#include <map>
#include <mutex>

namespace kep {
namespace {

using Key = std::array<unsigned char, crypto_aead_xchacha20poly1305_ietf_KEYBYTES>;

// The header states these sizes without including sodium.h; a library with other sizes stops the
// build here instead of shifting the file layout.
static_assert(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES == kSaveNonceBytes);
static_assert(crypto_aead_xchacha20poly1305_ietf_ABYTES == kSaveTagBytes);

// Changing the salt or limits changes every key: it would need a new file format version.
constexpr unsigned char kSalt[crypto_pwhash_SALTBYTES] = {'k', 'e', 'p', ' ', 's', 'a', 'v', 'e',
                                                          ' ', 'k', 'e', 'y', ' ', 'v', '1', 0};
constexpr unsigned long long kOpsLimit = 2;
constexpr std::size_t kMemLimit = 1u << 20;

// sodium_init returns 1 when it has already run, so just a negative result is a failure. The
// static makes the call once, even with several threads arriving together.
bool Ready() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The lock is held through the derivation, so two threads asking for the same new setting derive
// it once. The key is copied out under the lock, because a later miss may clear the map.
bool DeriveKey(std::string_view setting, Key& out) {
    static std::mutex mutex;
    static std::map<std::string, Key, std::less<>> cache;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(setting); it != cache.end()) {
        out = it->second;
        return true;
    }
    Key key{};
    if (crypto_pwhash(key.data(), key.size(), setting.data(), setting.size(), kSalt, kOpsLimit, kMemLimit,
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
        return false;
    // A game uses a handful of keys; a runaway caller must not grow this without bound.
    if (cache.size() > 64) cache.clear();
    cache.emplace(std::string(setting), key);
    out = key;
    return true;
}

const unsigned char* Bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

}  // namespace

bool SealSavePayload(std::string_view plaintext, std::string_view associatedData, std::string_view key,
                     std::string& out, std::string* error) {
    Key derived{};
    if (!Ready() || !DeriveKey(key, derived)) {
        if (error) *error = "the encryption library cannot start";
        return false;
    }
    // 100 bytes of plaintext need 24 + 100 + 16 = 140, since the ciphertext is as long as the
    // plaintext.
    std::string sealed(kSaveNonceBytes + plaintext.size() + kSaveTagBytes, '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(nonce, kSaveNonceBytes);
    unsigned long long length = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + kSaveNonceBytes, &length, Bytes(plaintext),
                                               plaintext.size(), Bytes(associatedData), associatedData.size(),
                                               nullptr, nonce, derived.data());
    sodium_memzero(derived.data(), derived.size());
    sealed.resize(kSaveNonceBytes + static_cast<std::size_t>(length));
    out = std::move(sealed);
    return true;
}

bool OpenSavePayload(std::string_view sealed, std::string_view associatedData, std::string_view key,
                     std::string& out) {
    // Keeps the subtraction below from wrapping. Exactly 40 bytes passes and stands for an empty
    // plaintext.
    if (sealed.size() < kSaveNonceBytes + kSaveTagBytes) return false;
    Key derived{};
    if (!Ready() || !DeriveKey(key, derived)) return false;
    const auto* nonce = Bytes(sealed);
    const std::string_view cipher = sealed.substr(kSaveNonceBytes);
    std::string plain(cipher.size() - kSaveTagBytes, '\0');
    unsigned long long length = 0;
    const int rc = crypto_aead_xchacha20poly1305_ietf_decrypt(
        reinterpret_cast<unsigned char*>(plain.data()), &length, nullptr, Bytes(cipher), cipher.size(),
        Bytes(associatedData), associatedData.size(), nonce, derived.data());
    // Wiped before rc is looked at, so a refusal clears it too.
    sodium_memzero(derived.data(), derived.size());
    if (rc != 0) return false;
    plain.resize(static_cast<std::size_t>(length));
    out = std::move(plain);
    return true;
}

}  // namespace kep
