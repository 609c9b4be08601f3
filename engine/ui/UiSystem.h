#pragma once
/// The UI's module: taps and scripted presses reach controls, and canvases are drawn over
/// the sprites.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Module.h"
#include "engine/ui/RectTransform.h"

struct SDL_Renderer;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class Canvas;
class GameObject;
class Image;
class Input;
class RenderModule;
class Selectable;
struct Sprite;
class Text;
class World;

/// Runs the screen-space UI (one per world; `ensureUi` adds it, and every `Canvas` does on
/// activation).
///
/// At the start of each frame every touch that began this frame is hit-tested against the
/// canvases, topmost (last drawn) first; the control under it is pressed at once, before any
/// behaviour's frame hook. The operations of the input script's `press OP` lines go through
/// the same hit test, at the centre of the control bound to OP. Drawing happens in the
/// render step, after the sprites, in hierarchy order under each canvas.
///
/// A touch that began on the UI is still an ordinary touch for the game; game code that must
/// not react to it (the ship's drag) asks `touchOverControl`.
///
/// Keys and a gamepad reach the controls through a focus: while a focusable control is on
/// screen one of them has it (the first of a panel when the panel opens), the arrows, WASD,
/// the d-pad, the left stick and Tab (Shift+Tab back) move it to the nearest control that
/// way, and Return, Space or the pad's A press it as a tap would. A ring shows it once a key
/// or the pad was used, until the next touch.
class UiSystem : public Module {
public:
    explicit UiSystem(World& world);
    ~UiSystem() override;

    void beginFrame(World&) override;
    void render(World&) override;

    /// What a tap at one point reaches.
    struct Hit {
        GameObject* object = nullptr;  ///< the topmost element that catches touches there
        Selectable* control = nullptr;  ///< its control (own or an ancestor's), or null
    };
    /// Finds what a tap at `screenPos` (pixels, top-left origin) would reach; presses nothing.
    Hit hitTest(Vec2 screenPos);
    /// Taps at `screenPos` as a finger would: presses the control found, when interactable,
    /// and traces `click` {obj, op}. True when the tap landed on the UI at all (control or
    /// backdrop).
    bool tap(Vec2 screenPos);
    /// Presses the topmost active control bound to `operation` through the hit test at its
    /// centre. False, with a log line, when there is none, it is not interactable, or
    /// something else covers it.
    bool pressOperation(std::string_view operation);
    /// Where a finger would tap the topmost active control bound to `operation`: its centre,
    /// when a tap there would reach it and it is interactable. False otherwise; logs nothing
    /// (a pilot asks every frame whether a control is there to tap).
    bool tapPoint(std::string_view operation, Vec2& centre);
    /// True while touch `index` of this frame is a finger that went down on the UI.
    /// A finger on a `pressOnRelease` control is not: it may be steering.
    bool touchOverControl(int index = 0) const;

    /// Whether a focusable control is on screen: keys and the pad belong to the UI this frame.
    bool focusActive() const { return focused_.get() != nullptr; }
    /// The control with the focus, or nullptr.
    Selectable* focused() const { return focused_.get(); }
    /// Whether the focus ring is drawn (a key or the pad was used since the last touch).
    bool focusRingShown() const { return ringShown_ && focused_.get(); }
    /// How far a tap on a `pressOnRelease` control may stray and still press it, as a part
    /// of the screen's height: 11 % is about 8 mm on a phone held sideways (its screen is
    /// some 70 mm tall), more than a thumb wobbles in a tap and less than a steering drag.
    static constexpr float kTapSlop = 0.11f;

    /// Lays out every canvas for the current screen, updating `UiRect::screenRect`.
    /// Hit tests and drawing lay out as they go; this is for code that reads rectangles.
    void layout();
    /// Draws every canvas onto the render module's target, if it has one (the render step
    /// does this by itself).
    void draw();
    /// Adds the sprite of every image a draw would show now to `out` (a frame's art, to have
    /// it decoded before the frame).
    void shownSprites(std::vector<const Sprite*>& out);
    /// Every text drawn `scale` times its size (a larger-text option) where it still fits its
    /// rectangle in as many lines; 1 draws texts at their own sizes.
    void setTextScale(float scale) { textScale_ = scale; }
    float textScale() const { return textScale_; }
    /// How many times glyphs have been rendered into a texture (a measure of the text cache).
    std::uint64_t glyphRenders() const { return glyphRenders_; }

    /// Canvases register themselves while active.
    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);

private:
    // Walks every active element of every canvas in drawing order, laying it out on the way.
    struct Visitor {
        void* context;
        void (*call)(void* context, GameObject& o, const UiBox& box, float canvasScale, Vec2 scale);
    };
    template <class Fn>
    void visit(Fn&& fn) {
        visitAll({&fn, [](void* c, GameObject& o, const UiBox& box, float cs, Vec2 s) {
                      (*static_cast<std::remove_reference_t<Fn>*>(c))(o, box, cs, s);
                  }});
    }
    void visitAll(const Visitor& v);
    /// The topmost active control bound to `operation` and its box, or nullptr.
    Selectable* boundControl(std::string_view operation, UiBox& where);
    void visitNode(GameObject& o, const UiBox& parent, float canvasScale, Vec2 scale, const Visitor& v);
    void sortCanvases();
    /// Finds the controls the focus can reach, keeps or moves the focus, and takes this
    /// frame's navigation keys.
    void updateFocus();
    void moveFocus(Vec2 direction);
    void stepFocus(int by);
    void drawFocusRing(SDL_Renderer* r, Vec2 outputScale);
    bool isNested(const Canvas& c) const;
    void drawImage(RenderModule& rm, Image& image, const UiBox& box);
    void drawText(SDL_Renderer* r, std::uint64_t generation, Text& text, const UiBox& box, float canvasScale,
                  Vec2 scale);
    /// Renders `text`'s glyphs into its texture at `px` pixels, wrapped at `wrap` (0: never).
    void renderText(SDL_Renderer* r, std::uint64_t generation, Text& text, int px, int basePx, int wrap,
                    float fitWidth);
    /// The glyphs at `px`, or at `basePx` where the larger ones would take more lines or be
    /// wider than `fitWidth`; nullptr (logged) when the font cannot render them.
    SDL_Surface* textSurface(Text& text, int px, int basePx, int wrap, float fitWidth);
    TTF_Font* font(bool bold, int px);

    World& world_;
    std::vector<Canvas*> canvases_;
    std::array<std::int64_t, 10> captured_{};  ///< fingers that went down on the UI
    int capturedCount_ = 0;
    /// A finger that went down on a `pressOnRelease` control: where, and on which control
    /// (compared with a fresh hit test at release, never dereferenced: it may be gone).
    struct Held {
        std::int64_t finger;
        Vec2 from;
        const Selectable* control;
    };
    std::array<Held, 10> held_{};
    int heldCount_ = 0;
    /// Presses, drops or keeps the held fingers by this frame's touches.
    void releaseHeld(const Input& in);

    struct Focusable {
        Selectable* control;
        UiBox box;
    };
    std::vector<Focusable> focusables_;  ///< this frame's, in drawing order
    std::vector<std::uint64_t> lastFocusables_;  ///< object ids of last frame's
    Weak<Selectable> focused_;
    bool ringShown_ = false;
    float textScale_ = 1.0f;
    int stickHeld_ = -1;  ///< the direction the left stick is pushed to, 0..3, or -1

    struct FontSlot {
        bool bold;
        int px;
        TTF_Font* font;
    };
    std::vector<FontSlot> fonts_;
    std::uint64_t glyphRenders_ = 0;
    bool ttfReady_ = false;
    bool ttfFailed_ = false;
};

/// The world's UiSystem, added when missing.
/// @warning Add the render module first (`ensureRendering`): modules draw in the order they
/// were added, and the UI must come after the sprites. The platform does so at start-up.
UiSystem& ensureUi(World& world);

}  // namespace engine
