/*
 * Turns SDL's events into calls on the game's `Input`, and returns an `Effect` for what the caller
 * itself must act on, such as quitting, pausing or a new size. `handle` sorts events by type and
 * passes them to one method per device. Touches and the mouse's left button both become fingers,
 * placed through the letterbox view that `setWindowSize` keeps. The fingers, mouse button and
 * stick values last reported are remembered here, so that they can be cancelled together and
 * repeats left out.
 */
#include "engine/window/SdlEvents.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Input.h"

namespace engine {

void SdlEvents::track(std::int64_t id, bool down) {
    std::int64_t* end = fingers_ + fingerCount_;
    std::int64_t* it = std::find(fingers_, end, id);
    // An id already listed is not added twice, and a full list stays as it is.
    if (down && it == end && fingerCount_ < kMaxFingers) fingers_[fingerCount_++] = id;
    if (!down && it != end) {
        *it = fingers_[--fingerCount_];
    }
}

void SdlEvents::releaseAll(Input& input) {
    input.releaseKeysAndPad();
    // Later stick values are compared with these, so after a reset a stick still pushed counts as
    // a change and is reported again.
    axes_[0] = axes_[1] = 0;
}

void SdlEvents::away(const SDL_Event& e, Input& input, std::string_view button) {
    // A window shows, hides and shows again while its renderer is made: that is the platform
    // settling, not the player leaving.
    if (e.common.timestamp < kSettleMs) return;
    input.pressButton(button);
}

void SdlEvents::cancelAll(Input& input) {
    releaseAll(input);
    // The ids are needed for the cancels, so the count is cleared afterwards.
    for (int i = 0; i < fingerCount_; ++i) input.fingerCancel(fingers_[i]);
    fingerCount_ = 0;
    // The mouse is not in `fingers_`; its own flag tells whether it is down.
    if (mouseDown_) input.fingerCancel(kMouseFingerId);
    mouseDown_ = false;
}

void SdlEvents::setWindowSize(Input& input, Vec2 window) {
    window_ = window;
    view_ = Letterbox::of(window);
    // The game is told the band's size, not the window's: 410 x 307 for a window of 410 x 800.
    // Points passed to it must therefore go through `toScreen`.
    input.setScreenSize({view_.box.w, view_.box.h});
}

SdlEvents::Effect SdlEvents::handle(const SDL_Event& e, Input& input) {
    switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING: return Effect::Quit;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND: away(e, input, kBackgroundButton); return Effect::Pause;
    case SDL_APP_DIDENTERFOREGROUND: away(e, input, kForegroundButton); return Effect::Resume;
    case SDL_WINDOWEVENT: return windowEvent(e, input);
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: fingerEvent(e, input); return Effect::None;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONUP: mouseEvent(e, input); return Effect::None;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return keyEvent(e, input);
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION: padEvent(e, input); return Effect::None;
    default: return Effect::None;
    }
}

SdlEvents::Effect SdlEvents::windowEvent(const SDL_Event& e, Input& input) {
    switch (e.window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN: away(e, input, kBackgroundButton); return Effect::Pause;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN: away(e, input, kForegroundButton); return Effect::Resume;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // A size with a zero side is ignored, and the last usable one stays in force.
        if (e.window.data1 > 0 && e.window.data2 > 0) {
            setWindowSize(input, {static_cast<float>(e.window.data1), static_cast<float>(e.window.data2)});
            return Effect::Resized;
        }
        return Effect::None;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // The button's and the keys' releases may never reach us.
        if (mouseDown_) input.fingerCancel(kMouseFingerId);
        mouseDown_ = false;
        input.releaseKeysAndPad();
        // Presses the same button as minimising does, but returns None, so the caller gets no
        // Pause for a window that may still be visible.
        away(e, input, kBackgroundButton);
        return Effect::None;
    default: return Effect::None;
    }
}

Vec2 SdlEvents::toScreen(Vec2 windowPixels, const Input& input) const {
    // Until the window's size is known the game's screen is the whole of it.
    if (window_.x > 0) return view_.toScreen(windowPixels);
    const Vec2 window = input.screenSize();
    // A box at the origin shifts nothing, so this only holds the point inside the screen.
    return Letterbox{{0, 0, window.x, window.y}, false}.toScreen(windowPixels);
}

void SdlEvents::fingerEvent(const SDL_Event& e, Input& input) {
    // Touches SDL makes up from the mouse are left to the mouse path.
    if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
    // SDL gives finger positions as fractions of the whole window, bars included, so they are
    // scaled by the window and not by the band. In a 410 x 800 window a touch at 0.5 down is pixel
    // 400, which is 154 in the band that starts at 246.
    const Vec2 window = window_.x > 0 ? window_ : input.screenSize();
    const std::int64_t id = static_cast<std::int64_t>(e.tfinger.fingerId);
    const Vec2 p = toScreen(
        {std::clamp(e.tfinger.x, 0.0f, 1.0f) * window.x, std::clamp(e.tfinger.y, 0.0f, 1.0f) * window.y}, input);
    if (e.type == SDL_FINGERDOWN) {
        track(id, true);
        input.fingerDown(id, p);
    } else if (e.type == SDL_FINGERMOTION) {
        input.fingerMove(id, p);
    } else {
        track(id, false);
        input.fingerUp(id);
    }
}

void SdlEvents::mouseEvent(const SDL_Event& e, Input& input) {
    // The mouse's left button is a finger on desktops. Mouse events SDL makes up from
    // touches are dropped: the finger events carry them.
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
        mouseDown_ = true;
        input.fingerDown(kMouseFingerId,
                         toScreen({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, input));
        return;
    case SDL_MOUSEMOTION:
        // Movement with the button up is hovering, which a finger cannot do.
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return;
        input.fingerMove(kMouseFingerId,
                         toScreen({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}, input));
        return;
    default:
        // After a cancel or a lost focus the flag is already clear, so the late release does not
        // end a finger that `Input` was told is gone.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) return;
        mouseDown_ = false;
        input.fingerUp(kMouseFingerId);
        return;
    }
}

SdlEvents::Effect SdlEvents::keyEvent(const SDL_Event& e, Input& input) {
    // Held keys repeat in the game's own time; the system's repeats are dropped.
    const SDL_Keycode sym = e.key.keysym.sym;
    if (e.key.repeat) return Effect::None;
    if (sym == SDLK_AC_BACK) {
        // Back acts as a complete press when it goes down; its release is swallowed.
        if (e.type == SDL_KEYDOWN) input.pressButton("Cancel");
        return Effect::None;
    }
    // Both halves of F5 stop here, so the game never sees a key go down without its release.
    if (sym == SDLK_F5) return e.type == SDL_KEYDOWN ? Effect::SaveReplay : Effect::None;
    const char* name = SDL_GetKeyName(sym);
    // SDL returns an empty name for a key it cannot name, and there is nothing to report it by.
    if (!name || !*name) return Effect::None;
    if (e.type == SDL_KEYDOWN) input.keyDown(name);
    else input.keyUp(name);
    return Effect::None;
}

void SdlEvents::padEvent(const SDL_Event& e, Input& input) {
    // Pads come and go while the game runs; each one's buttons and left stick reach the game
    // by SDL's names.
    switch (e.type) {
    // SDL sends a pad's buttons and sticks only once it is opened. `which` is a device index here
    // but an instance id on removal, hence the lookup there.
    case SDL_CONTROLLERDEVICEADDED: SDL_GameControllerOpen(e.cdevice.which); return;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (SDL_GameController* c = SDL_GameControllerFromInstanceID(e.cdevice.which)) SDL_GameControllerClose(c);
        // Clears keys and the state shared by all pads, so whatever was held on the lost pad does
        // not stay held.
        releaseAll(input);
        return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const char* name =
            SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
        if (name) input.padButton(name, e.type == SDL_CONTROLLERBUTTONDOWN);
        return;
    }
    default: {
        const int axis = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX   ? 0
                         : e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY ? 1
                                                                     : -1;
        // Triggers and the right stick end here.
        if (axis < 0) return;
        // Hundredths: a stick's jitter would otherwise fill a replay with events.
        const float v =
            std::round(std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f) * 100.0f) / 100.0f;
        // Raw 16384 and 16500 both round to 0.50, so the second sends nothing. The clamp above is
        // for -32768, which would fall just below -1.
        if (v == axes_[axis]) return;
        axes_[axis] = v;
        input.padAxis(axis == 0 ? "leftx" : "lefty", v);
        return;
    }
    }
}

}  // namespace engine
