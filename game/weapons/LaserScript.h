#pragma once
// A laser sight: each frame a ray along the object's left axis (at most 50 units) ends the
// line at what it hits, puts the reticle over the hit on the screen and colours it red on
// a markable part ("Target" or "Bomb"), white on anything else. With no hit the line and
// the reticle stay as they were.
//
// The line lies in its own object's space along −x: point 1 is moved to x = −distance.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/physics.h"

namespace qd {

class Camera;
class Image;
class LineRenderer;

class LaserScript final : public Component {
  QD_COMPONENT(LaserScript)

 public:
  LayerMask layerMask;
  Ref<Image> reticle;

  static void DescribeFields(FieldList<LaserScript>& f);

  void Start() override;
  void Update() override;

 private:
  Ref<LineRenderer> _lineRenderer;
  Ref<Camera> _myCam;
};

}  // namespace qd
