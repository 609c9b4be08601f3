#include "engine/ui/Text.h"

#include <SDL.h>

#include "engine/World.h"
#include "engine/render/RenderModule.h"

namespace engine {

void Text::onDestroy() { releaseTexture(); }

void Text::releaseTexture() {
    // Only the renderer drawing now is known to be alive; one that went away took its
    // textures with it.
    const RenderModule* rm = world().module<RenderModule>();
    if (texture_ && rm && rm->sdl() && rm->targetGeneration() == textureFor_) SDL_DestroyTexture(texture_);
    forgetTexture();
}

void Text::forgetTexture() {
    texture_ = nullptr;
    textureFor_ = 0;
    renderedVersion_ = ~std::uint64_t{0};
}

void Text::setText(std::string_view text) {
    if (text == text_) return;
    text_.assign(text.data(), text.size());
    ++version_;
    world().trace().event("text", {{"obj", World::traceName(gameObject())}, {"text", text_}});
}

}  // namespace engine
