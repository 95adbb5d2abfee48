/*
 * Fetches the RectTransform anew on each call, keeping no pointer; Awake calls it only to create
 * one early.
 */
#include "engine/ui/graphic.h"

#include "engine/ui/rect_transform.h"

namespace qd {

RectTransform& Graphic::rectTransform() const {
  RectTransform* r = GetComponent<RectTransform>();
  return r != nullptr ? *r : gameObject().AddComponent<RectTransform>();
}

void Graphic::Awake() { (void)rectTransform(); }

}  // namespace qd
