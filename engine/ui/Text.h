#pragma once
/// A UI text: a string drawn with DejaVu Sans, rendered once per change.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"

struct SDL_Texture;

namespace engine {

/// Draws its string inside its object's `UiRect`, wrapped at the rectangle's width and
/// at every '\n', centred vertically and aligned by `align`.
///
/// Changing the string writes a trace event `text` {obj, text}; setting the string it
/// already holds does nothing. The glyphs are rendered into a texture only when something
/// they depend on changes (string, size, weight, wrap width); colour and alpha are applied
/// when drawing, so fades cost nothing. Headless runs without a screenshot never render
/// glyphs at all.
/// Not a touch target unless `raycastTarget` is set again.
class Text : public Graphic {
public:
    enum class Align { Left, Center, Right };

    /// Height of the font in reference pixels.
    int fontSize = 36;
    Align align = Align::Center;
    /// DejaVu Sans Bold when set, DejaVu Sans otherwise.
    bool bold = true;

    Text() { raycastTarget = false; }

    /// Sets the string (UTF-8); a change is traced.
    void setText(std::string_view text);
    /// The text shown.
    const std::string& text() const { return text_; }

    void onDestroy() override;

private:
    friend class UiSystem;
    std::string text_;
    std::uint64_t version_ = 0;  ///< bumps on every change of `text_`
    // The rendered glyphs and what they were rendered for.
    SDL_Texture* texture_ = nullptr;
    std::uint64_t textureFor_ = 0;  ///< the render target generation it was made for
    int textureW_ = 0, textureH_ = 0;  ///< the rendered lines' size in pixels
    /// The part of the lines the texture holds (their visible pixels and a ring round them,
    /// on a GPU renderer; all of them on a software one), in pixels of the lines.
    int inkX_ = 0, inkY_ = 0, inkW_ = 0, inkH_ = 0;
    std::uint64_t renderedVersion_ = ~std::uint64_t{0};
    int renderedPx_ = 0, renderedWrap_ = 0;
    bool renderedBold_ = false;
    Align renderedAlign_ = Align::Center;
    void releaseTexture();
    void forgetTexture();
};

}  // namespace engine
