// SHA-256 and HMAC-SHA256 through OpenSSL 3's EVP interfaces; the contexts OpenSSL frees are
// cleansed by it, so no key material outlives a call here.
#include "engine/crypto/Hash.h"

#include <memory>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

namespace engine::crypto {

namespace {

// Computes SHA-256 in one EVP_Digest call, and HMAC-SHA256 through a fetched EVP_MAC whose context
// is initialised, fed and finalised in that order. The text overloads view their characters as
// bytes and forward to the span versions, so each algorithm has a single body. A failed OpenSSL
// call comes back as nullopt, which Sha256Hex turns into an empty string. MacDeleter lets
// unique_ptr free both kinds of OpenSSL handle on every return path.
struct MacDeleter {
  void operator()(EVP_MAC* mac) const { EVP_MAC_free(mac); }
  void operator()(EVP_MAC_CTX* context) const { EVP_MAC_CTX_free(context); }
};

}  // namespace

// The view points into the caller's characters and is valid only while they stay alive and
// unmoved.
std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::optional<Digest> Sha256(std::span<const std::uint8_t> bytes) {
  Digest digest{};
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
      length != digest.size()) {
    return std::nullopt;
  }
  return digest;
}

std::optional<Digest> Sha256(std::string_view text) { return Sha256(AsBytes(text)); }

std::string Sha256Hex(std::span<const std::uint8_t> bytes) {
  const auto digest = Sha256(bytes);
  return digest ? ToHex(*digest) : std::string();
}

std::string Sha256Hex(std::string_view text) { return Sha256Hex(AsBytes(text)); }

std::optional<Digest> HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data) {
  std::unique_ptr<EVP_MAC, MacDeleter> mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
  if (!mac) return std::nullopt;
  std::unique_ptr<EVP_MAC_CTX, MacDeleter> context(EVP_MAC_CTX_new(mac.get()));
  if (!context) return std::nullopt;

  char digestName[] = "SHA256";
  // Length 0 makes OpenSSL measure digestName with strlen; the end entry is how it finds where the
  // array stops.
  const OSSL_PARAM params[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digestName, 0),
      OSSL_PARAM_construct_end(),
  };
  // A null key would mean "keep the previous key"; an empty key must still be a key.
  static const std::uint8_t kNoKeyBytes = 0;
  const std::uint8_t* keyBytes = key.empty() ? &kNoKeyBytes : key.data();
  if (EVP_MAC_init(context.get(), keyBytes, key.size(), params) != 1) return std::nullopt;
  // Without an update the MAC is finalised over zero bytes, which is the right result for empty
  // data.
  if (!data.empty() && EVP_MAC_update(context.get(), data.data(), data.size()) != 1) return std::nullopt;

  Digest digest{};
  std::size_t length = 0;
  if (EVP_MAC_final(context.get(), digest.data(), &length, digest.size()) != 1 || length != digest.size()) {
    return std::nullopt;
  }
  return digest;
}

std::optional<Digest> HmacSha256(std::span<const std::uint8_t> key, std::string_view data) {
  return HmacSha256(key, AsBytes(data));
}

std::string ToHex(std::span<const std::uint8_t> bytes, bool uppercase) {
  const char* digits = uppercase ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const std::uint8_t byte : bytes) {
    // High nibble first, so 0x3F becomes "3f", or "3F" in uppercase.
    hex += digits[byte >> 4];
    hex += digits[byte & 0xF];
  }
  return hex;
}

}  // namespace engine::crypto
