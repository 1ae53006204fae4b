// Appends plain values to a byte buffer as they lie in memory: the cache file and the content
// hash both write their input through it.
#pragma once
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/core/Vector3.h"

namespace engine::nav_detail {

class ByteWriter {
 public:
  template <class T>
  void Put(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    bytes.insert(bytes.end(), p, p + sizeof(T));
  }
  void Put(const Vector3& v) {
    Put(v.x);
    Put(v.y);
    Put(v.z);
  }
  std::vector<std::uint8_t> bytes;
};

}  // namespace engine::nav_detail
