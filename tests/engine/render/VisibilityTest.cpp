// Visibility: which renderers the main camera sees, and "on leaving view".

#include "RenderFixture.h"

namespace {

using namespace engine;
using namespace rendertest;

class LeaveCounter : public Behaviour {
public:
    int calls = 0;
    void onLeaveView() override { ++calls; }
};

/// Deactivates another object when its own object leaves the view.
class DeactivateOther : public Behaviour {
public:
    // Must be set before the object leaves the view, because the callback uses it without a check.
    GameObject* other = nullptr;
    void onLeaveView() override { other->setActive(false); }
};

/// A camera over a 1280×720 screen (view x −8..8, y −4.5..4.5) and a one-unit "block" sprite.
struct BlockAssets {
    // Written in a base class because bases are built before members: the files exist by the time
    // BlockWorld makes its World.
    BlockAssets() {
        assets.png("block", 64, 64, {255, 255, 255, 255});
        assets.file("sprites/index.txt", "block 64 64 64\n");
    }
    TempAssets assets;
};
struct BlockWorld : BlockAssets {
    // Declared before cam, whose initialiser needs the finished world.
    World w{optionsFor(assets)};
    Camera& cam = makeCamera(w);
};

struct VisibilityCase {
    const char* name;
    Vec3 first;  // where the renderer is during frame 1
    Vec3 then;  // where it is during frames 2 and 3
    // What happens between frames 1 and 2, in addition to the move to "then".
    enum Between { Nothing, Deactivate, PoolReuse, DisableRenderer, NoSprite, MoveCamera } between;
    int calls;  // onLeaveView calls after frame 3
    bool visibleAtEnd;
};

class VisibilityTable : public ::testing::TestWithParam<VisibilityCase> {};

// Frame 1 settles whether the renderer was seen, the change follows, and frames 2 and 3 show
// whether the callback comes and whether it comes only once.
TEST_P(VisibilityTable, LeavesViewOnlyWhenSeenBefore) {
    const VisibilityCase& c = GetParam();
    BlockWorld bw;
    World& w = bw.w;
    Camera& cam = bw.cam;
    SpriteRenderer& r = makeSprite(w, "block", c.first);
    // Done before the first frame, so the renderer has nothing to show from the start.
    if (c.between == VisibilityCase::NoSprite) r.sprite = nullptr;
    auto& counter = r.gameObject().addComponent<LeaveCounter>();

    w.frame(0.02f);
    GameObject& o = r.gameObject();
    switch (c.between) {
    case VisibilityCase::Deactivate: o.setActive(false); break;
    // Starts like Deactivate, but the object is switched on again after the move. No frame runs in
    // between, so going inactive must itself forget that the object was seen.
    case VisibilityCase::PoolReuse: o.setActive(false); break;
    case VisibilityCase::DisableRenderer: r.setEnabled(false); break;
    // Shifts the view to x 32..48, so an object that stays at 0 is left outside.
    case VisibilityCase::MoveCamera: cam.transform().setPosition({40, 0, -10}); break;
    default: break;
    }
    // Moved after the switch, so a pooled object is already inactive while it changes place.
    o.transform().setPosition(c.then);
    if (c.between == VisibilityCase::PoolReuse) o.setActive(true);
    w.frame(0.02f);
    w.frame(0.02f);

    EXPECT_EQ(counter.calls, c.calls);
    EXPECT_EQ(r.isVisible(), c.visibleAtEnd);
}

// The block is one unit wide and the view ends at x = 8. At 8.4 its left edge is 7.9, still
// inside; at 8.5 the edge is exactly 8 and counts as outside. At y = −5.1 its top is −4.6, below
// the view's −4.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, VisibilityTable,
    ::testing::Values(
        VisibilityCase{"NeverSeen", {12, 0, 0}, {20, 0, 0}, VisibilityCase::Nothing, 0, false},
        VisibilityCase{"SeenThenLeftFiresOnce", {0, 0, 0}, {12, 0, 0}, VisibilityCase::Nothing, 1, false},
        VisibilityCase{"StaysInView", {0, 0, 0}, {3, 2, 0}, VisibilityCase::Nothing, 0, true},
        VisibilityCase{"PartlyInsideStillSeen", {0, 0, 0}, {8.4f, 0, 0}, VisibilityCase::Nothing, 0, true},
        VisibilityCase{"EdgeTouchingIsOutside", {0, 0, 0}, {8.5f, 0, 0}, VisibilityCase::Nothing, 1, false},
        VisibilityCase{"LeftBelowTheView", {0, 0, 0}, {0, -5.1f, 0}, VisibilityCase::Nothing, 1, false},
        VisibilityCase{"InactiveWhileLeaving", {0, 0, 0}, {12, 0, 0}, VisibilityCase::Deactivate, 0, false},
        VisibilityCase{"PooledAndReusedOutside", {0, 0, 0}, {12, 0, 0}, VisibilityCase::PoolReuse, 0, false},
        VisibilityCase{"PooledAndReusedInside", {0, 0, 0}, {1, 0, 0}, VisibilityCase::PoolReuse, 0, true},
        VisibilityCase{"RendererDisabled", {0, 0, 0}, {12, 0, 0}, VisibilityCase::DisableRenderer, 0, false},
        VisibilityCase{"NoSpriteIsNeverSeen", {0, 0, 0}, {12, 0, 0}, VisibilityCase::NoSprite, 0, false},
        VisibilityCase{"CameraMovesAway", {0, 0, 0}, {0, 0, 0}, VisibilityCase::MoveCamera, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Visibility, GoesToEveryEnabledBehaviourOfTheObject) {
    BlockWorld bw;
    World& w = bw.w;
    SpriteRenderer& r = makeSprite(w, "block", {0, 0, 0});
    auto& a = r.gameObject().addComponent<LeaveCounter>();
    auto& b = r.gameObject().addComponent<LeaveCounter>();
    auto& off = r.gameObject().addComponent<LeaveCounter>();
    // Sits on the same object as the other two, so only its own enabled state can keep the call
    // from it.
    off.setEnabled(false);
    w.frame(0.02f);
    r.transform().setPosition({30, 0, 0});
    w.frame(0.02f);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    EXPECT_EQ(off.calls, 0);
}

// Both objects leave in the same frame. The one made first gets its callback first and switches
// the second off, so the second must be checked again just before its own call.
TEST(Visibility, ObjectDeactivatedByAnEarlierCallbackGetsNone) {
    BlockWorld bw;
    World& w = bw.w;
    SpriteRenderer& first = makeSprite(w, "block", {0, 0, 0});
    SpriteRenderer& second = makeSprite(w, "block", {1, 0, 0});
    first.gameObject().addComponent<DeactivateOther>().other = &second.gameObject();
    auto& counter = second.gameObject().addComponent<LeaveCounter>();
    w.frame(0.02f);
    first.transform().setPosition({30, 0, 0});
    second.transform().setPosition({30, 0, 0});
    w.frame(0.02f);
    EXPECT_FALSE(second.gameObject().activeSelf());
    EXPECT_EQ(counter.calls, 0);
}

// The object was seen in frame 1 and then moves far away, but with no active camera there is no
// view to leave.
TEST(Visibility, WithoutACameraNothingIsSeenOrLeft) {
    BlockWorld bw;
    World& w = bw.w;
    Camera& cam = bw.cam;
    SpriteRenderer& r = makeSprite(w, "block", {0, 0, 0});
    auto& counter = r.gameObject().addComponent<LeaveCounter>();
    w.frame(0.02f);
    cam.gameObject().setActive(false);
    r.transform().setPosition({30, 0, 0});
    w.frame(0.02f);
    EXPECT_EQ(counter.calls, 0);
    EXPECT_EQ(Camera::main(w), nullptr);
}

// Creation order decides, not the order of activation: "a" becomes the main camera again as soon
// as it is active, although "b" was in use.
TEST(Visibility, MainCameraIsTheFirstMadeThatIsActive) {
    World w;
    Camera& a = makeCamera(w, 0, 0);
    Camera& b = makeCamera(w, 100, 0);
    EXPECT_EQ(Camera::main(w), &a);
    a.gameObject().setActive(false);
    EXPECT_EQ(Camera::main(w), &b);
    a.gameObject().setActive(true);
    EXPECT_EQ(Camera::main(w), &a);
}

}  // namespace
