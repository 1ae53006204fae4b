// LineRenderer: a camera-facing strip through a list of points (world or local space), with a
// width and colour that go from start to end.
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

}  // namespace engine
