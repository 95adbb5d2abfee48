#pragma once
// A line through a list of points, drawn as a flat ribbon facing the camera, its width
// and colour going from start to end.
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace qd {

class LineRenderer final : public Component {
  QD_COMPONENT(LineRenderer)

 public:
  // Room for a short line from the start: a tracer shown in play sets its points without
  // growing the list.
  LineRenderer() { positions.reserve(4); }

  std::vector<Vec3> positions;
  bool useWorldSpace = true;  // false: the points are in the object's own space
  float startWidth = 0.1f;    // world units
  float endWidth = 0.1f;
  Color startColor = Color::White();
  Color endColor = Color::White();

  static void DescribeFields(FieldList<LineRenderer>& f);

  [[nodiscard]] int positionCount() const { return static_cast<int>(positions.size()); }
  // New points start at the origin.
  void SetPositionCount(int count);
  // Ignored outside 0..positionCount-1.
  void SetPosition(int index, Vec3 position);
  [[nodiscard]] Vec3 GetPosition(int index) const;
  void SetPositions(std::span<const Vec3> points) { positions.assign(points.begin(), points.end()); }
  // A point in world space, whatever useWorldSpace says.
  [[nodiscard]] Vec3 WorldPosition(int index) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  int renderSlot_ = -1;
};

}  // namespace qd
