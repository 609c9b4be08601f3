#pragma once
/// A line the platform itself shows over the game, at the bottom of the screen, for what the
/// player must know and the game cannot say: that progress is not being saved.

#include <string>
#include <string_view>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Resources;

/// Draws one line of text on a dark band at the bottom centre of a renderer's whole output.
/// The text is rendered once per text, renderer and width; drawing it again costs a copy.
class ScreenNotice {
public:
    ScreenNotice() = default;
    ScreenNotice(const ScreenNotice&) = delete;
    ScreenNotice& operator=(const ScreenNotice&) = delete;
    ~ScreenNotice();
    /// Frees the text's texture.
    /// @warning Call it before destroying the renderer it was drawn with.
    void release();
    /// Draws `text` ("" draws nothing) onto the whole output (the viewport is reset to all of
    /// it and left so).
    void draw(SDL_Renderer* renderer, std::string_view text, const Resources& resources);

private:
    void render(SDL_Renderer* renderer, int width, const Resources& resources);
    SDL_Renderer* for_ = nullptr;
    int forWidth_ = 0;
    std::string text_;
    SDL_Texture* texture_ = nullptr;
    int textW_ = 0, textH_ = 0;
};

}  // namespace engine
