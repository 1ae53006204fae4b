// Data files: the bounded file read, then the strict parse.
#include "engine/json/DataFile.h"

#include "engine/core/FileRead.h"

namespace engine::json {

std::optional<Value> ReadDataFile(const std::filesystem::path& file, std::string& error) {
  const std::optional<std::string> text = ReadWholeFile(file, kMaxDataFileBytes, error);
  if (!text) return std::nullopt;
  std::string why;
  std::optional<Value> value = Value::Parse(*text, &why);
  if (!value) error = "not valid JSON: " + file.string() + ": " + why;
  return value;
}

}  // namespace engine::json
