// SHA-256 and HMAC-SHA256 digests, and their hex text. Empty results mean the crypto library
// failed (it does not for these algorithms unless it is broken or out of memory).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine::crypto {

using Digest = std::array<std::uint8_t, 32>;

std::span<const std::uint8_t> AsBytes(std::string_view text);

std::optional<Digest> Sha256(std::span<const std::uint8_t> bytes);
std::optional<Digest> Sha256(std::string_view text);
// Lowercase hex of the SHA-256 digest; empty on failure.
std::string Sha256Hex(std::span<const std::uint8_t> bytes);
std::string Sha256Hex(std::string_view text);

// Any key length, the empty key included.
std::optional<Digest> HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data);
std::optional<Digest> HmacSha256(std::span<const std::uint8_t> key, std::string_view data);

// Two hex digits a byte.
std::string ToHex(std::span<const std::uint8_t> bytes, bool uppercase = false);

}  // namespace engine::crypto
