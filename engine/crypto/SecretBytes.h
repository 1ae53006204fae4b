// Secrets in memory: Wipe overwrites bytes so the compiler cannot skip it, and SecretBytes owns
// a buffer that is wiped when it is destroyed, moved from or grown.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::crypto {

void Wipe(std::span<std::uint8_t> bytes);
// Overwrites the text and empties it.
void Wipe(std::string& text);
void Wipe(std::vector<std::uint8_t>& bytes);

class SecretBytes {
 public:
  SecretBytes() = default;
  explicit SecretBytes(std::string_view text);
  explicit SecretBytes(std::span<const std::uint8_t> bytes);
  SecretBytes(SecretBytes&& other) noexcept;
  SecretBytes& operator=(SecretBytes&& other) noexcept;
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;
  ~SecretBytes();

  // Grows without leaving a copy of the old contents behind.
  void Append(std::string_view text);
  void Append(std::span<const std::uint8_t> bytes);
  void Clear();

  std::span<const std::uint8_t> Bytes() const { return bytes; }
  std::size_t Size() const { return bytes.size(); }
  bool Empty() const { return bytes.empty(); }

 private:
  std::vector<std::uint8_t> bytes;
};

}  // namespace engine::crypto
