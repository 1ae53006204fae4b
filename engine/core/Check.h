// Checks that stay on in every build type: a broken invariant stops the program with a message
// naming what broke, instead of running on with corrupted state.
#pragma once
#include <string>
#include <string_view>
#include <typeinfo>

namespace engine {

[[noreturn]] void CheckFailed(const char* file, int line, std::string_view message);
// The readable C++ name of a type ("engine::Transform").
std::string TypeName(const std::type_info& type);

}  // namespace engine

#define MF_CHECK(condition, message)                        \
  do {                                                      \
    if (!(condition)) [[unlikely]]                          \
      ::engine::CheckFailed(__FILE__, __LINE__, (message)); \
  } while (0)
