// LineRenderer: a camera-facing strip through a list of points (world or local space), with a
// width and colour that go from start to end. TrailRenderer: a strip behind a moving object,
// its points fading out after `time` seconds.
#pragma once
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
 public:
  bool useWorldSpace = true;
  bool loop = false;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  float widthMultiplier = 1.0f;
  Color startColor = Color::white;
  Color endColor = Color::white;

  int positionCount() const { return static_cast<int>(positions_.size()); }
  // Growing keeps the points there and adds zeros; negative counts as 0.
  void SetPositionCount(int count);
  // Out-of-range indices are ignored (reads give zero).
  void SetPosition(int index, const Vector3& p);
  Vector3 GetPosition(int index) const;
  void SetPositions(const std::vector<Vector3>& points) { positions_ = points; }
  const std::vector<Vector3>& positions() const { return positions_; }

  Bounds bounds() const override;
  void Collect(const Camera& camera, std::vector<DrawItem>& out) override;
  static void Describe(TypeBuilder& t);

 private:
  std::vector<Vector3> positions_;
  Mesh strip_;
};

class TrailRenderer : public Renderer {
 public:
  float time = 5.0f;
  float minVertexDistance = 0.1f;
  float startWidth = 0.2f;
  float endWidth = 0.0f;
  Color startColor = Color::white;
  Color endColor = Color(1, 1, 1, 0);
  bool emitting = true;
  bool autodestruct = false;

  int positionCount() const { return static_cast<int>(points_.size()); }
  Vector3 GetPosition(int index) const;
  void Clear() { points_.clear(); }

  void OnEnable() override;
  void LateUpdate() override;
  Bounds bounds() const override;
  void Collect(const Camera& camera, std::vector<DrawItem>& out) override;
  static void Describe(TypeBuilder& t);

 private:
  struct Point {
    Vector3 position;
    float born;
  };
  std::vector<Point> points_;
  Mesh strip_;
};

}  // namespace engine
