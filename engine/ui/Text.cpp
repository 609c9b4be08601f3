#include "engine/ui/Text.h"

#include <SDL.h>

#include "engine/World.h"

namespace engine {

Text::~Text() { releaseTexture(); }

void Text::releaseTexture() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    renderedVersion_ = ~std::uint64_t{0};
}

void Text::setText(std::string_view text) {
    if (text == text_) return;
    text_.assign(text.data(), text.size());
    ++version_;
    world().trace().event("text", {{"obj", World::traceName(gameObject())}, {"text", text_}});
}

} // namespace engine
