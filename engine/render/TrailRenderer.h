// TrailRenderer: a camera-facing strip behind a moving object, its points fading out after
// `time` seconds.
#pragma once
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

// LateUpdate maintains points_ once a frame; Collect rebuilds strip_ from them for the camera it
// is given.
class TrailRenderer : public Renderer {
 public:
  float time = 5.0f;
  // Distance from the last point before another is laid; larger values give fewer points and
  // coarser curves.
  float minVertexDistance = 0.1f;
  float startWidth = 0.2f;
  float endWidth = 0.0f;
  Color startColor = Color::white;
  Color endColor = Color(1, 1, 1, 0);
  bool emitting = true;
  // Takes effect once `emitting` is false and no points remain.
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
  // Oldest first, since new points are appended.
  std::vector<Point> points_;
  Mesh strip_;
};

}  // namespace engine
