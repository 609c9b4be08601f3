// PlatformDemo: the platform on its own, before the game exists — sprites, a ship to drag,
// texts, a button with a sound, a music toggle and the simulated rewarded advertisement.

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>

#include <fmt/format.h>

#include "engine/SameMath.h"
#include "scenes/Scenes.h"
#include "engine/Vibration.h"
#include "engine/World.h"
#include "engine/ads/AdService.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "scenes/SceneKit.h"
#include "src/ads/AdIdentifiers.h"

namespace {

using namespace engine;
namespace kit = scenes::kit;

/// Turns its object steadily and bobs it up and down.
class DemoDrift : public Behaviour {
public:
    float spin = 0.0f;  ///< degrees per second
    float bob = 0.0f;  ///< world units up and down

    // The resting place is taken once. Each frame computes the position afresh from it, so
    // rounding never accumulates, but a move made by other code is overwritten.
    void start() override { base_ = transform().position(); }
    void update() override {
        // Phase counts seconds, and the sine below runs at twice that, so one full bob takes about
        // 3.14 seconds. A bob of 0.4 swings between 0.4 above and 0.4 below the base.
        phase_ += world().time().deltaTime();
        transform().rotate(spin * world().time().deltaTime());
        transform().setPosition(base_ + Vec3{0, bob * engine::same::sin(phase_ * 2.0f), 0});
    }

private:
    Vec3 base_{};
    float phase_ = 0.0f;
};

/// Follows a finger (or the mouse) that went down on it, inside the view.
class DemoDrag : public Behaviour {
public:
    // Only the first touch counts. The press decides whether a drag begins, later phases move the
    // ship, and lifting or cancelling ends it.
    void update() override {
        Input& in = world().input();
        Camera* cam = Camera::main(world());
        auto* renderer = gameObject().getComponent<SpriteRenderer>();
        if (!cam || !renderer || in.touchCount() == 0) return;
        const Touch& t = in.touch(0);
        const Vec3 camPos = cam->transform().position();
        // The depth handed over is the negated camera z, the distance to the plane z = 0 where the
        // ship lies: a camera at z = -10 gives 10.
        const Vec3 p = cam->screenToWorldPoint({t.position.x, t.position.y, -camPos.z});
        const Vec2 at{p.x, p.y};
        switch (t.phase) {
        case TouchPhase::Began: {
            // A press on a control belongs to that control, even with the ship underneath, so it
            // must not start a drag.
            if (ensureUi(world()).touchOverControl(0)) return;
            const Rect b = renderer->bounds();
            dragging_ = at.x >= b.min.x && at.x <= b.max.x && at.y >= b.min.y && at.y <= b.max.y;
            const Vec3 pos = transform().position();
            // Remembers where the ship was gripped so that it does not jump to the finger. With
            // the ship at x = -5 and the press at -4.8, the grip is -0.2; moving the finger to -3
            // puts the ship at -3.2.
            grip_ = {pos.x - at.x, pos.y - at.y};
            break;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (dragging_) {
                const Rect view = cam->viewRect();
                const Vec3 pos = transform().position();
                // The clamp holds the ship's position, not its outline, inside the view, so part
                // of the sprite can still hang over the edge. Its z stays as it was.
                transform().setPosition({std::clamp(at.x + grip_.x, view.min.x, view.max.x),
                                         std::clamp(at.y + grip_.y, view.min.y, view.max.y), pos.z});
            }
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (dragging_) {
                const Vec3 pos = transform().position();
                world().log(fmt::format("PlatformDemo: ship dropped at ({:.2f}, {:.2f})", pos.x, pos.y));
            }
            // Cleared for a cancelled touch as well, otherwise the next touch could go on moving
            // the ship without having pressed it.
            dragging_ = false;
            break;
        }
    }

private:
    bool dragging_ = false;
    Vec2 grip_{};
};

/// The demo's controls: a sound with a vibration, music on and off, and a rewarded
/// advertisement whose events reach the frame only through flags.
class DemoPanel : public Behaviour {
public:
    // The builder must fill these three pointers before they are used: start() already
    // dereferences music, and the handlers use the others unchecked.
    Text* status = nullptr;
    AudioSource* effects = nullptr;
    AudioSource* music = nullptr;

    void start() override {
        boom_ = AudioClips::get(world(), "explosion");
        click_ = AudioClips::get(world(), "click");
        music->clip = AudioClips::get(world(), "bgm0");
        // The clip is only prepared here; playback waits for ToggleMusic(true).
        music->loop = true;
        ads_ = &ensureAds(world());
        ads_->initialize([this](const AdInitializationStatus&) { adClosed_ = true; });  // "closed": make one
    }

    void update() override {
        // The exchange reads and clears the flag in one atomic step, so a callback firing in
        // between is not lost. The flag really means that a new advertisement is needed: it is set
        // after initialization and again after each closing.
        if (adClosed_.exchange(false)) {
            ad_ = ads_->createRewardedAd(adIds::rewarded);
            // Both handlers are attached before load(), so no event can arrive unheard. They only
            // raise flags; the counter and the text are touched here in update().
            ad_->earnedReward.add([this](const AdReward&) { rewarded_ = true; });
            ad_->closed.add([this] { adClosed_ = true; });
            AdRequest request;
            request.addTestDevice(adIds::testDevice);
            ad_->load(request);
        }
        if (rewarded_.exchange(false)) {
            ++rewards_;
            status->setText(fmt::format("Reward earned ({} so far)", rewards_));
        }
    }

    void onDestroy() override {
        // The handlers hold a bare pointer to this panel, and the shared advertisement may outlive
        // it, so they are removed first.
        if (ad_) ad_->clearHandlers();
    }

    void PlaySound() {
        effects->playOneShot(boom_);
        Vibration::vibrate(world(), 100);
        // The count is raised while the text is built, so the first press shows 1.
        status->setText(fmt::format("Boom! ({} so far)", ++booms_));
    }

    void ToggleMusic(bool on) {
        effects->playOneShot(click_);
        if (on) music->play();
        else music->stop();
        status->setText(on ? "Music on" : "Music off");
    }

    void WatchAd() {
        effects->playOneShot(click_);
        // There is no advertisement until the first update after initialization, hence the null
        // test. The same message covers that wait and an unfinished load.
        if (ad_ && ad_->isLoaded()) ad_->show();
        else status->setText("The advertisement is still loading");
    }

private:
    const AudioClip* boom_ = nullptr;
    const AudioClip* click_ = nullptr;
    AdService* ads_ = nullptr;
    std::shared_ptr<RewardedAd> ad_;
    std::atomic<bool> adClosed_{false};
    std::atomic<bool> rewarded_{false};
    int booms_ = 0;
    int rewards_ = 0;
};

/// One of the panel's buttons on the right edge, with its caption.
Button& demoButton(World& w, GameObject& canvas, const char* name, Vec2 pos, const char* op, const char* caption,
                   std::function<void()> action) {
    // The anchor is the middle of the right edge, so a negative x in pos moves the button inwards.
    Button& b = kit::button(w, name, canvas, {1, 0.5f}, pos, {260, 80}, "button", op, std::move(action));
    kit::caption(w, b, caption, 30);
    return b;
}

}  // namespace

namespace scenes {

// Builds the scenery first, then the canvas with the panel script, and last the controls, whose
// handlers capture that script by reference.
void buildPlatformDemo(engine::World& w) {
    kit::mainCamera(w, {0.02f, 0.02f, 0.06f, 1});

    // Order -10 keeps the background behind the drifting objects at 0, and the ship at 5 passes in
    // front of them.
    kit::sprite(w, "Background", "bg_space0", -10).drawSize = Vec2{16.5f, 9.5f};
    kit::sprite(w, "Enemy", "enemy0", 0, {3.0f, 2.2f, 0}).gameObject().addComponent<DemoDrift>().bob = 0.4f;
    kit::sprite(w, "Enemy", "enemy3", 0, {3.5f, -1.8f, 0}).gameObject().addComponent<DemoDrift>().bob = 0.3f;
    kit::sprite(w, "Asteroid", "asteroid0", 0, {1.5f, 0.5f, 0}).gameObject().addComponent<DemoDrift>().spin = 40.0f;
    kit::sprite(w, "Coin", "coin", 0, {0.0f, -2.0f, 0}).gameObject().addComponent<DemoDrift>().bob = 0.2f;
    kit::sprite(w, "Player", "player", 5, {-5.0f, 0.0f, 0}).gameObject().addComponent<DemoDrag>();

    GameObject& canvas = w.createObject("Canvas");
    canvas.addComponent<Canvas>();
    DemoPanel& panel = canvas.addComponent<DemoPanel>();
    // Effects and music get separate sources, so stopping the music does not cut off the click
    // that the same handler has just started.
    panel.effects = &w.createObject("SoundManager").addComponent<AudioSource>();
    panel.music = &w.createObject("BgmManager").addComponent<AudioSource>();

    kit::label(w, "Title", canvas, {0.5f, 1}, {0, -20}, {1000, 70}, "Starlance platform demo", 48);
    kit::label(w, "Hint", canvas, {0.5f, 1}, {0, -90}, {1000, 40}, "Drag the ship. Try the controls on the right.", 26)
        .bold = false;
    Text& status = kit::label(w, "Status", canvas, {0.5f, 0}, {0, 30}, {1000, 50}, "Ready", 32);
    status.color = {1, 0.85f, 0.3f, 1};
    // Every panel operation reports through this label, so it has to be set before any of them can
    // run.
    panel.status = &status;

    demoButton(w, canvas, "SoundButton", {-30, 110}, "PlaySound", "Play sound", [&panel] { panel.PlaySound(); });
    demoButton(w, canvas, "AdButton", {-30, 10}, "WatchAd", "Watch ad", [&panel] { panel.WatchAd(); });

    kit::label(w, "MusicLabel", canvas, {1, 0.5f}, {-200, -90}, {120, 80}, "Music", 30, Text::Align::Right);
    // The toggle starts off to match the music, which start() loads without playing.
    kit::toggle(w, "MusicToggle", canvas, {1, 0.5f}, {-30, -90}, {160, 80}, "ToggleMusic", [&panel](bool on) {
        panel.ToggleMusic(on);
    }).setIsOn(false);
}

}  // namespace scenes
