#include "src/scenery/StarScript.h"

#include "engine/World.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SpriteRenderer.h"
#include "src/scenery/ScrollWrap.h"

void StarScript::start() {
    spr = gameObject().getComponent<engine::SpriteRenderer>();
    rendering_ = world().module<engine::RenderModule>();
}

void StarScript::update() {
    if (!spr) return;
    transform().translate({-speed * world().time().deltaTime(), 0, 0});
    // The leaving tile goes behind the other two of the row.
    WrapPastLeftEdge(*spr, viewSpan(rendering_).left, 3.0f);
}
