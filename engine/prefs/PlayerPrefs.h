// Stored preferences: int32 and text values under one key space, read from memory, written to
// an SQLite file in one transaction at Save. Without Open everything stays in memory.
// Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
 public:
  // Saves and closes any open file, then loads `file` (created when missing). A damaged file
  // is moved aside to "<name>.damaged-YYYYMMDD-HHMMSS" and a fresh one is started. False when
  // no file can be used: the store then works in memory only.
  static bool Open(const std::filesystem::path& file);
  // Saves, closes the file and empties the store (memory only until the next Open).
  static void Close();
  // Commits every change since the last Save in one transaction; false (changes kept for the
  // next Save) when the file could not be written.
  static bool Save();

  // The default when the key is missing or holds text.
  static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
  static void SetInt(std::string_view key, std::int32_t value);
  // The default when the key is missing or holds an int.
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
};

}  // namespace engine
