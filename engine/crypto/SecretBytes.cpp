// Wiping through OPENSSL_cleanse, which the optimiser cannot remove as a dead store.
#include "engine/crypto/SecretBytes.h"

#include <openssl/crypto.h>

namespace engine::crypto {

void Wipe(std::span<std::uint8_t> bytes) {
  if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
}

// The whole capacity (growing to it never reallocates): a shorter value may have been written
// over a longer secret.
void Wipe(std::string& text) {
  text.resize(text.capacity());
  OPENSSL_cleanse(text.data(), text.size());
  text.clear();
}

void Wipe(std::vector<std::uint8_t>& bytes) {
  bytes.resize(bytes.capacity());
  if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
  bytes.clear();
}

SecretBytes::SecretBytes(std::string_view text) { Append(text); }

SecretBytes::SecretBytes(std::span<const std::uint8_t> initial) { Append(initial); }

SecretBytes::SecretBytes(SecretBytes&& other) noexcept : bytes(std::move(other.bytes)) { other.bytes.clear(); }

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
  if (this != &other) {
    Wipe(bytes);
    bytes = std::move(other.bytes);
    other.bytes.clear();
  }
  return *this;
}

SecretBytes::~SecretBytes() { Wipe(bytes); }

void SecretBytes::Append(std::string_view text) {
  Append(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void SecretBytes::Append(std::span<const std::uint8_t> more) {
  if (bytes.size() + more.size() > bytes.capacity()) {
    std::vector<std::uint8_t> grown;
    grown.reserve((bytes.size() + more.size()) * 2);
    grown.assign(bytes.begin(), bytes.end());
    Wipe(bytes);
    bytes = std::move(grown);
  }
  bytes.insert(bytes.end(), more.begin(), more.end());
}

void SecretBytes::Clear() { Wipe(bytes); }

}  // namespace engine::crypto
