// Engine-side description of a collider's shape, and the same shape placed in the world with
// its transform's scale applied (what both the Bullet shapes and the geometry helpers use).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/Bounds.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/physics/detail/PhysicsBounds.h"

namespace engine {
class Collider;
}

namespace engine::detail {

struct ShapeDesc {
  enum class Kind : std::uint8_t { None, Box, Sphere, Capsule, Cylinder, ConvexHull, TriangleMesh };
  Kind kind = Kind::None;
  Vector3 center;                                  // local, before scale
  Vector3 halfExtents;                             // box, cylinder (x is the cylinder's radius, y half its height)
  float radius = 0;                                // sphere, capsule
  float height = 0;                                // capsule, caps included
  int direction = 1;                               // capsule axis
  const std::vector<Vector3>* vertices = nullptr;  // hull, mesh (the collider's own arrays)
  const std::vector<int>* triangles = nullptr;     // mesh; a hull uses only the vertices
  std::uint64_t meshVersion = 0;

  bool operator==(const ShapeDesc& o) const = default;
  bool convex() const { return kind != Kind::TriangleMesh; }
};

// The most bytes a collider's shape fields (Collider::ShapeFieldsAt) may span.
inline constexpr std::size_t kShapeFieldBytes = 32;

// A collider's shape fields, byte for byte, as they were when its shape was last found to be
// the one built: while they stay, so does that answer.
struct ShapeFieldMemo {
  alignas(8) unsigned char raw[kShapeFieldBytes] = {};
  std::uint8_t bytes = 0;  // 0: nothing known
  // In `bytes`: the fields were found not to say all for the shape as built (never a field count).
  static constexpr std::uint8_t kNotEnough = 0xFF;

  // `n` is a multiple of four, at most kShapeFieldBytes.
  bool Holds(const unsigned char* fields, std::size_t n) const {
    if (n == 0 || n != bytes) return false;
#if defined(__SSE2__)
    // Two sixteen-byte compares, the second ending where the fields do, cover up to 32 bytes.
    if (n >= 16) {
      const __m128i head = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(fields)),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(raw)));
      const __m128i tail = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(fields + n - 16)),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(raw + n - 16)));
      return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(head, tail), _mm_setzero_si128())) == 0xFFFF;
    }
#endif
    std::uint64_t diff = 0;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      std::uint64_t a, b;
      std::memcpy(&a, fields + i, 8);
      std::memcpy(&b, raw + i, 8);
      diff |= a ^ b;
    }
    if (i < n) {
      std::uint32_t a, b;
      std::memcpy(&a, fields + i, 4);
      std::memcpy(&b, raw + i, 4);
      diff |= a ^ b;
    }
    return diff == 0;
  }
  void Take(const unsigned char* fields, std::size_t n) {
    std::memcpy(raw, fields, n);
    bytes = static_cast<std::uint8_t>(n);
  }
};

// The shape with scale applied, at a world pose. Primitive sizes use the absolute scale (a
// sphere grows by the largest factor, a capsule's radius by the larger cross factor); hull and
// mesh vertices take the signed scale, so mirrored meshes keep their outside. Sizes and scaled
// vertices stay within kMaxExtent, the position within kMaxCoordinate.
struct WorldShape {
  ShapeDesc desc;
  Vector3 scale = Vector3::one;  // signed lossy scale of the transform
  Vector3 position;              // of the shape's centre
  Quaternion rotation;

  Vector3 boxHalfExtents() const;  // box and cylinder
  float sphereRadius() const;
  float capsuleRadius() const;
  float capsuleHalfSegment() const;  // half the distance between the two cap centres
  Vector3 Scaled(const Vector3& meshVertex) const { return Bounded(Vector3::Scale(meshVertex, scale), kMaxExtent); }
  bool Mirrored() const { return scale.x * scale.y * scale.z < 0; }
  Vector3 ToWorld(const Vector3& local) const { return position + rotation * local; }
};

WorldShape MakeWorldShape(const Collider& c);
WorldShape MakeWorldShape(const ShapeDesc& desc, const Vector3& position, const Quaternion& rotation,
                          const Vector3& lossyScale);

Bounds ShapeBounds(const WorldShape& s);
void AppendTriangles(const WorldShape& s, std::vector<Vector3>& verts, std::vector<int>& tris);
void AppendDebugLines(const WorldShape& s, std::vector<std::pair<Vector3, Vector3>>& out);

// The fixed geometry of the named primitives, in the unit cube.
const std::vector<Vector3>& RampVertices();
const std::vector<int>& RampTriangles();

}  // namespace engine::detail
