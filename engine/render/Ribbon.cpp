/*
 * Builds strips and squares that face the camera as ordinary mesh data. BuildRibbon rewrites a
 * whole mesh with two vertices per point, while AppendBillboard adds one square to what the mesh
 * already holds. PushStrip then queues a mesh by pointer, so mesh and material must stay alive and
 * in place until the items are drawn.
 */
#include "engine/render/Ribbon.h"

#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"

namespace engine::detail {

Bounds PointBounds(const std::vector<Vector3>& points, float pad) {
  if (points.empty()) return Bounds();
  // Starts at the first point, since a default box could pull the origin in.
  Bounds b(points[0], Vector3::zero);
  for (const Vector3& p : points) b.Encapsulate(p);
  b.Expand(pad);
  return b;
}

void PushStrip(const Camera& camera, const Mesh& strip, std::vector<DrawItem>& out, const Material* material) {
  if (strip.triangles.empty()) return;
  DrawItem d;
  d.mesh = &strip;
  d.material = material;
  d.transparent = true;
  // The strip sorts as a whole by its centre, so its bounds must be up to date.
  d.distance = Vector3::Distance(camera.transform().position(), strip.bounds().center);
  out.push_back(d);
}

void BuildRibbon(const std::vector<RibbonPoint>& points, const Vector3& eye, bool loop, Mesh& mesh) {
  mesh.Clear();
  const std::size_t n = points.size();
  if (n < 2) return;
  // A loop repeats its first point at the end: 4 points give 5 pairs, 10 vertices and 8 triangles.
  const std::size_t count = loop ? n + 1 : n;
  for (std::size_t k = 0; k < count; ++k) {
    std::size_t i = k % n;
    const RibbonPoint& p = points[i];
    // An open end uses itself as the absent neighbour. In a loop both copies of the first point
    // use points n - 1 and 1, so their edges meet exactly.
    std::size_t prev = k == 0 ? (loop ? n - 1 : 0) : (k - 1) % n;
    std::size_t next = k + 1 < count ? (k + 1) % n : (loop ? 1 % n : i);
    Vector3 tangent = points[next].position - points[prev].position;
    // Perpendicular to both the path and the line to the eye, half the width to each side.
    Vector3 side = Vector3::Cross(tangent, eye - p.position).normalized() * (p.width * 0.5f);
    mesh.vertices.push_back(p.position - side);
    mesh.vertices.push_back(p.position + side);
    Color32 c(p.color);
    mesh.colors.push_back(c);
    mesh.colors.push_back(c);
    // Runs from 0 to 1 by point count, not by length: three points give 0, 0.5, 1. count is at
    // least 2, so the divisor is never zero.
    float u = static_cast<float>(k) / static_cast<float>(count - 1);
    mesh.uv.push_back(Vector2(u, 0));
    mesh.uv.push_back(Vector2(u, 1));
    if (k > 0) {
      // First vertex of this pair. At k = 1 it is 2, giving triangles 0, 1, 2 and 1, 3, 2.
      auto b = static_cast<std::uint32_t>(2 * k);
      mesh.triangles.insert(mesh.triangles.end(), {b - 2, b - 1, b, b - 1, b + 1, b});
    }
  }
  mesh.normals.assign(mesh.vertices.size(), Vector3::back);
  mesh.RecalculateBounds();
  mesh.MarkChanged();
}

// Bounds and the change mark are left to the caller, so many squares can be added before one
// update.
void AppendBillboard(const Vector3& center, float size, const Color& color, const Vector3& eye, const Vector3& up,
                     Mesh& mesh) {
  Vector3 toEye = (eye - center).normalized();
  Vector3 right = Vector3::Cross(up, toEye).normalized();
  // Looking straight along up makes the cross product vanish, so a fixed axis stands in.
  if (right.sqrMagnitude() < 1e-8f) right = Vector3::right;
  Vector3 realUp = Vector3::Cross(toEye, right);
  float h = size * 0.5f;
  // Offsets the indices past earlier squares: the second one uses vertices 4 to 7.
  auto base = static_cast<std::uint32_t>(mesh.vertices.size());
  mesh.vertices.insert(mesh.vertices.end(), {center - right * h - realUp * h, center + right * h - realUp * h,
                                             center + right * h + realUp * h, center - right * h + realUp * h});
  Color32 c(color);
  mesh.colors.insert(mesh.colors.end(), {c, c, c, c});
  mesh.uv.insert(mesh.uv.end(), {Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)});
  mesh.normals.insert(mesh.normals.end(), {toEye, toEye, toEye, toEye});
  mesh.triangles.insert(mesh.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace engine::detail
