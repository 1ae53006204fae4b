/*
 * Keeps shader sources by name in a map created on first use, so registration can run during
 * static initialisation.
 */
#include "engine/ui/UiShader.h"

#include <map>

namespace engine {

namespace {
std::map<std::string, std::string, std::less<>>& Sources() {
  static std::map<std::string, std::string, std::less<>> s;
  return s;
}
}  // namespace

void UiShader::Register(std::string name, std::string fragmentSource) {
  // Registering a name again replaces its text, visible through pointers Find returned earlier.
  Sources()[std::move(name)] = std::move(fragmentSource);
}

const std::string* UiShader::Find(std::string_view name) {
  auto& s = Sources();
  auto it = s.find(name);
  return it == s.end() ? nullptr : &it->second;
}

}  // namespace engine
