// SDL events into the world's input: fingers, the mouse as first touch, the back key.

#include <SDL.h>

#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/window/SdlEvents.h"

namespace {

using namespace engine;

// The default device, 7, stands for a real touch screen: any id but SDL_MOUSE_TOUCHID will do, as
// that one marks touches SDL derives from the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// SDL_Event is a union, so the position must go into the member that belongs to the type: motion
// for a move, button for a press or release. A move ignores the button argument.
SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}

SDL_Event key(SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

class SdlEventsTest : public ::testing::Test {
protected:
    // At 16:9 the screen needs no bars, so the expected finger positions are simply the fractions
    // times 1280 and 720.
    SdlEventsTest() { input.setScreenSize({1280, 720}); }
    // Drops the effect that handle returns; tests that check it call handle themselves.
    void feed(const SDL_Event& e) { events.handle(e, input); }
    Input input;
    SdlEvents events;
};

TEST_F(SdlEventsTest, FingersArriveInLogicalPixelsWithPhases) {
    feed(finger(SDL_FINGERDOWN, 3, 0.5f, 0.25f));
    input.beginFrame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.touch(0).position, (Vec2{640, 180}));
    feed(finger(SDL_FINGERMOTION, 3, 0.75f, 1.0f));
    input.beginFrame();
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.touch(0).position, (Vec2{960, 720}));
    // A frame with no new event turns a moved touch into a stationary one.
    input.beginFrame();
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Stationary);
    feed(finger(SDL_FINGERUP, 3, 0.75f, 1.0f));
    input.beginFrame();
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
    // An ended touch is reported for one frame, so that the game can see it end, and is gone in
    // the next.
    input.beginFrame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(SdlEventsTest, LeftMouseButtonIsATouch) {
    feed(mouse(SDL_MOUSEMOTION, 5, 5));  // no button: nothing
    // The right button, like a move with no button down, must not start a touch.
    feed(mouse(SDL_MOUSEBUTTONDOWN, 100, 200, SDL_BUTTON_RIGHT));
    input.beginFrame();
    EXPECT_EQ(input.touchCount(), 0);
    feed(mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
    input.beginFrame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touch(0).fingerId, kMouseFingerId);
    EXPECT_EQ(input.touch(0).position, (Vec2{100, 200}));
    feed(mouse(SDL_MOUSEMOTION, 130, 210));
    input.beginFrame();
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.touch(0).position, (Vec2{130, 210}));
    feed(mouse(SDL_MOUSEBUTTONUP, 130, 210));
    input.beginFrame();
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
}

// SDL can make mouse events out of touches and touches out of the mouse. Taking both the real
// event and its copy would turn one press into two touches.
TEST_F(SdlEventsTest, EventsSdlMadeUpFromTheOtherDeviceAreDropped) {
    feed(mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    feed(finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f, SDL_MOUSE_TOUCHID));
    input.beginFrame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(SdlEventsTest, EscapeBackKeyAndGamepadBPressCancel) {
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERBUTTONDOWN;
    pad.cbutton.button = SDL_CONTROLLER_BUTTON_B;
    // No release is sent between the three, so each press has to show by its own event, and for
    // one frame only.
    for (const SDL_Event& e : {key(SDLK_ESCAPE), key(SDLK_AC_BACK), pad}) {
        feed(e);
        input.beginFrame();
        EXPECT_TRUE(input.buttonDown("Cancel"));
        input.beginFrame();
        EXPECT_FALSE(input.buttonDown("Cancel"));
    }
    SDL_Event padA = pad;
    padA.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    // A repeat, another key and another pad button go into the same frame; if any of them counted
    // as Cancel, the check below would fail.
    for (const SDL_Event& e : {key(SDLK_ESCAPE, true), key(SDLK_SPACE), padA}) feed(e);
    input.beginFrame();
    EXPECT_FALSE(input.buttonDown("Cancel"));
}

TEST_F(SdlEventsTest, F5AsksForTheReplayAndIsNoInput) {
    EXPECT_EQ(events.handle(key(SDLK_F5), input), SdlEvents::Effect::SaveReplay);
    EXPECT_EQ(events.handle(key(SDLK_F5, true), input), SdlEvents::Effect::None) << "a held key saves once";
    input.beginFrame();
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_FALSE(input.buttonDown("Cancel"));
}

TEST_F(SdlEventsTest, BackgroundCancelsTouchesInProgress) {
    SDL_Event bg{};
    bg.type = SDL_APP_DIDENTERBACKGROUND;
    feed(finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
    feed(mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
    // This frame takes in both presses first, so there are touches in progress to cancel. The
    // event itself is answered with Pause, and cancelAll is a separate call made afterwards.
    input.beginFrame();
    EXPECT_EQ(events.handle(bg, input), SdlEvents::Effect::Pause);
    events.cancelAll(input);
    input.beginFrame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(input.touch(1).phase, TouchPhase::Canceled);
}

TEST_F(SdlEventsTest, LeavingAndComingBackAreButtonsOnceTheWindowHasSettled) {
    struct Case {
        Uint32 type;
        Uint8 window;  // the window event, for SDL_WINDOWEVENT
        std::string_view button;
    };
    const Case cases[] = {
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, kBackgroundButton},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_HIDDEN, kBackgroundButton},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, kBackgroundButton},
        {SDL_APP_WILLENTERBACKGROUND, 0, kBackgroundButton},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED, kForegroundButton},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_SHOWN, kForegroundButton},
        {SDL_APP_DIDENTERFOREGROUND, 0, kForegroundButton},
    };
    for (const Case& c : cases)
        for (const Uint32 at : {Uint32{40}, Uint32{60000}}) {
            SDL_Event e{};
            e.type = c.type;
            // The timestamp sits at the same place in every kind of event, so it can be set
            // through common before the kind matters. The button is expected once it reaches
            // kSettleMs.
            e.common.timestamp = at;
            if (c.type == SDL_WINDOWEVENT) e.window.event = c.window;
            feed(e);
            input.beginFrame();
            EXPECT_EQ(input.buttonDown(c.button), at >= SdlEvents::kSettleMs)
                << c.type << "/" << int(c.window) << " at " << at << " ms: the window is still being made before";
        }
}

TEST_F(SdlEventsTest, LifecycleAndResize) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    // The timestamp is still 0 here, yet Pause and Resume are returned: the settling time holds
    // back the buttons, not the effects.
    EXPECT_EQ(events.handle(e, input), SdlEvents::Effect::Pause);
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    EXPECT_EQ(events.handle(e, input), SdlEvents::Effect::Resume);
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // For a size change, data1 is the new width and data2 the new height. handle passes the size
    // on to the input itself, so the finger at the middle then lands at (800, 450).
    e.window.data1 = 1600;
    e.window.data2 = 900;
    EXPECT_EQ(events.handle(e, input), SdlEvents::Effect::Resized);
    EXPECT_EQ(input.screenSize(), (Vec2{1600, 900}));
    feed(finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
    input.beginFrame();
    EXPECT_EQ(input.touch(0).position, (Vec2{800, 450}));
    e.type = SDL_QUIT;
    EXPECT_EQ(events.handle(e, input), SdlEvents::Effect::Quit);
}

}  // namespace

namespace {

// Key down and key up share the same event member, so the event from key() only needs its type
// replaced.
SDL_Event keyOf(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e = key(sym, repeat);
    e.type = type;
    return e;
}

SDL_Event stick(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

}  // namespace

TEST_F(SdlEventsTest, KeysAndThePadArriveBySdlNamesAndLetGoWhenTheWindowLosesThem) {
    feed(keyOf(SDL_KEYDOWN, SDLK_UP));
    feed(keyOf(SDL_KEYDOWN, SDLK_UP, true));  // the system's repeat: nothing new
    feed(keyOf(SDL_KEYDOWN, SDLK_LSHIFT));
    feed(stick(SDL_CONTROLLER_AXIS_LEFTX, 32767));
    // Against a full range of 32767 this is about -0.50002, which rounded to hundredths compares
    // equal to -0.5 exactly.
    feed(stick(SDL_CONTROLLER_AXIS_LEFTY, -16384));
    feed(stick(SDL_CONTROLLER_AXIS_RIGHTX, 32767));  // not an axis the game reads
    input.beginFrame();
    EXPECT_TRUE(input.keyHeld("Up"));
    EXPECT_TRUE(input.keyHeld("Left Shift"));
    EXPECT_EQ(input.axis("leftx"), 1.0f);
    EXPECT_EQ(input.axis("lefty"), -0.5f) << "in hundredths";
    // Releasing one key must leave the other held.
    feed(keyOf(SDL_KEYUP, SDLK_UP));
    input.beginFrame();
    EXPECT_FALSE(input.keyHeld("Up"));
    EXPECT_TRUE(input.keyHeld("Left Shift"));

    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // After losing focus the window gets no more key releases, so keys and sticks have to be let
    // go here or they would stay held.
    feed(lost);
    input.beginFrame();
    EXPECT_FALSE(input.keyHeld("Left Shift")) << "its release would never come";
    EXPECT_EQ(input.axis("leftx"), 0.0f);
}

TEST_F(SdlEventsTest, APadPluggedInWhileRunningIsReadAndPullingItOutLetsGoOfItsButtons) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    SDL_Event e;
    // Empties the queue of whatever starting the subsystem put there, such as pads really plugged
    // in, so that the rounds below begin with the virtual pad.
    while (SDL_PollEvent(&e)) {}
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    // One round is one frame: the update turns the pad's state into SDL events, the loop feeds
    // them, and beginFrame makes them readable.
    auto pump = [&] {
        SDL_GameControllerUpdate();
        while (SDL_PollEvent(&e)) feed(e);
        input.beginFrame();
    };
    pump();  // plugged in: the event layer opens it
    // SDL finds a joystick by instance id only if it is already open, so a non-null result shows
    // that feeding the added event opened the pad. The index names a device slot and must be
    // turned into an instance id first.
    SDL_Joystick* stickDevice = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(stickDevice, nullptr) << "the pad was opened when it came";
    // Both changes are made before the next round, so they arrive in one frame, in which the
    // button counts as pressed as well as held. The axis's lowest value, -32768, must give exactly
    // -1.
    SDL_JoystickSetVirtualButton(stickDevice, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(stickDevice, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    pump();
    EXPECT_TRUE(input.padHeld("a"));
    EXPECT_TRUE(input.padPressed("a"));
    EXPECT_EQ(input.axis("leftx"), -1.0f);
    SDL_JoystickDetachVirtual(index);
    pump();
    // A second round gives the removal one more frame to take effect before the checks.
    pump();
    EXPECT_FALSE(input.padHeld("a")) << "a pad pulled out lets go of what it held";
    EXPECT_EQ(input.axis("leftx"), 0.0f);
    // Balances the SDL_InitSubSystem at the top, as SDL counts the users of each subsystem.
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}
