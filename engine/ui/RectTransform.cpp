/*
 * Places one element's box inside its parent's, turning y-up reference pixels into y-down screen
 * pixels.
 */
#include "engine/ui/RectTransform.h"

namespace engine {

UiBox UiRect::layout(const UiBox& parent, Vec2 scale) const {
    const Vec3 local = transform().localPosition();
    const Vec2 offset{(anchoredPosition.x + local.x) * scale.x, (anchoredPosition.y + local.y) * scale.y};
    const Vec3 ls = transform().localScale();
    if (stretch) {
        const float w = (parent.w + size.x * scale.x) * ls.x;
        const float h = (parent.h + size.y * scale.y) * ls.y;
        const Vec2 c = parent.center();
        return {c.x + offset.x - w * 0.5f, c.y - offset.y - h * 0.5f, w, h};
    }
    const float w = size.x * scale.x * ls.x;
    const float h = size.y * scale.y * ls.y;
    // Screen y grows downwards while layout y grows upwards.
    const float ax = parent.x + anchor.x * parent.w + offset.x;
    // With anchor.y 1 and offset.y -10, ay lies 10 pixels below the parent's top; pivot.y 1 then
    // makes that the top edge of this box.
    const float ay = parent.y + (1.0f - anchor.y) * parent.h - offset.y;
    return {ax - pivot.x * w, ay - (1.0f - pivot.y) * h, w, h};
}

}  // namespace engine
