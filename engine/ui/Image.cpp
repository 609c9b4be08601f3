/*
 * Looks up an image's sprite by name and can size its rectangle to that sprite; without a sprite
 * or a UiRect, sizing changes nothing.
 */
#include "engine/ui/Image.h"

#include "engine/World.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Image::setSprite(std::string_view name) { sprite = name.empty() ? nullptr : Sprites::get(world(), name); }

void Image::setNativeSize() {
    if (!sprite) return;
    if (auto* r = gameObject().getComponent<UiRect>())
        r->size = {static_cast<float>(sprite->widthPx), static_cast<float>(sprite->heightPx)};
}

}  // namespace engine
