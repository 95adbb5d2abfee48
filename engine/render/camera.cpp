/*
 * Converts between world and screen space and registers the camera with the world's render system
 * while it is enabled. Both matrices are worked out on each call from the transform, the public
 * fields and the screen size, so changes count at once. View space is left-handed, with z growing
 * forwards.
 */
#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace qd {

void Camera::DescribeFields(FieldList<Camera>& f) {
  f.Add("fieldOfView", &Camera::fieldOfView)
      .Limit(1, 179)
      .Add("nearClipPlane", &Camera::nearClipPlane)
      .Limit(0.001, 1000)
      .Add("farClipPlane", &Camera::farClipPlane)
      .Limit(0.01, 100000)
      .Add("backgroundColor", &Camera::backgroundColor);
}

Camera* Camera::main() {
  World* world = World::TryCurrent();
  if (world == nullptr) return nullptr;
  RenderSystem* system = world->GetSystem<RenderSystem>();
  return system != nullptr ? system->mainCamera() : nullptr;
}

int Camera::pixelWidth() const { return RenderSystem::Of(world()).screenWidth(); }
int Camera::pixelHeight() const { return RenderSystem::Of(world()).screenHeight(); }

float Camera::aspect() const {
  const int h = pixelHeight();
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

Mat4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  Mat4 rotationInverse = glm::mat4_cast(glm::conjugate(t.rotation()));
  // The translation applies first, then the inverse rotation; a unit quaternion's conjugate is its
  // inverse. The transform's scale plays no part.
  return glm::translate(rotationInverse, -t.position());
}

Mat4 Camera::projectionMatrix() const {
  return glm::perspectiveLH_NO(fieldOfView * kDeg2Rad, aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToScreenPoint(Vec3 worldPoint) const {
  const Vec4 view = worldToCameraMatrix() * Vec4(worldPoint, 1.0f);
  const Vec4 clip = projectionMatrix() * view;
  float w = clip.w;
  // Keeps the division finite for points in the camera's plane, without changing the sign of w.
  if (std::abs(w) < 1e-7f) w = w < 0 ? -1e-7f : 1e-7f;
  const Vec2 ndc{clip.x / w, clip.y / w};
  // An ndc.x of 0.5 on an 800 pixel wide screen gives 600. The z returned is depth along the view
  // axis, as ScreenToWorldPoint expects.
  return Vec3{(ndc.x + 1.0f) * 0.5f * static_cast<float>(pixelWidth()),
              (ndc.y + 1.0f) * 0.5f * static_cast<float>(pixelHeight()), view.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screenPoint) const {
  const float tanHalf = std::tan(fieldOfView * kDeg2Rad * 0.5f);
  const float w = static_cast<float>(std::max(pixelWidth(), 1));
  const float h = static_cast<float>(std::max(pixelHeight(), 1));
  const Vec2 ndc{screenPoint.x / w * 2.0f - 1.0f, screenPoint.y / h * 2.0f - 1.0f};
  const float z = screenPoint.z;
  // At 90 degrees tanHalf is 1, so on an 800x400 screen (600, 200, 10) gives ndc (0.5, 0) and the
  // view point (10, 0, 10).
  const Vec3 view{ndc.x * z * tanHalf * aspect(), ndc.y * z * tanHalf, z};
  return transform().position() + transform().rotation() * view;
}

Vec3 Camera::ScreenPointToDirection(Vec2 screenPoint) const {
  // Any positive depth would give the same direction.
  Vec3 far = ScreenToWorldPoint(Vec3{screenPoint, 1.0f});
  return glm::normalize(far - transform().position());
}

void Camera::OnEnable() { RenderSystem::Of(world()).Register(*this, renderSlot_); }

void Camera::OnDisable() {
  if (auto* system = world().GetSystem<RenderSystem>()) system->Unregister(*this, renderSlot_);
}

}  // namespace qd
