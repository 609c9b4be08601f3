// Animation triggers playing tween clips in game time.

#include "RenderFixture.h"

#include "engine/render/Animator.h"
#include "engine/ui/Image.h"

namespace {

using namespace engine;
using namespace rendertest;

// Plays alpha, scale and offset clips on one sprite and checks the values the animator leaves on
// it. The constructor builds the sprite, registers three clips and runs one frame, so each test
// begins with a started animator and nothing playing. A test then calls setTrigger, moves the
// world on with run, and reads the renderer's colour or the object's transform. A key is a time
// followed by optional alpha, scale and offset, where an empty slot means the key says nothing
// about that channel.
class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        GameObject& o = w.createObject("Banner");
        o.transform().setLocalPosition({1, 2, 3});
        renderer = &o.addComponent<SpriteRenderer>();
        anim = &o.addComponent<Animator>();
        // Fade in over 1 s; the banner pops from scale 0.5 to 1.5 and settles at 1.
        anim->addClip({"In", {{0, 0.0f, {}, {}}, {1, 1.0f, {}, {}}}});
        anim->addClip({"Out", {{0, 1.0f, {}, {}}, {0.5f, 0.0f, {}, {}}}});
        anim->addClip({"On", {{1.0f, {}, 1.0f, Vec2{0, 0}}, {0, {}, 0.5f, Vec2{-4, 0}}, {0.5f, {}, 1.5f, {}}}});
        w.frame(0.1f);  // first frame: the animator starts
    }
    // Steps the world in frames of dt until the given time has passed. Summing floats can leave t
    // just under the target, so the 1e-4 margin stops an extra frame: run(0.25f) gives exactly
    // five frames of 0.05.
    void run(float seconds, float dt = 0.05f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) w.frame(dt);
    }

    World w;
    SpriteRenderer* renderer = nullptr;
    Animator* anim = nullptr;
};

TEST_F(AnimatorTest, TriggerAppliesTheFirstValuesAtOnceAndTweensInGameTime) {
    anim->setTrigger("In");
    // Read before another frame runs, so the zero can only come from setTrigger itself; an
    // untouched renderer has alpha 1.
    EXPECT_FLOAT_EQ(renderer->color.a, 0.0f);
    EXPECT_TRUE(anim->isPlaying());
    run(0.25f);
    EXPECT_NEAR(renderer->color.a, 0.25f, 1e-4f);
    run(0.5f);
    EXPECT_NEAR(renderer->color.a, 0.75f, 1e-4f);
    // Total play time is now 1.75 s, well past the clip's end at 1 s.
    run(1.0f);
    EXPECT_FLOAT_EQ(renderer->color.a, 1.0f);  // held at the last key
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(anim->lastTrigger(), "In");
}

TEST_F(AnimatorTest, FrozenWhileTheTimeScaleIsZero) {
    anim->setTrigger("In");
    run(0.5f);
    w.setTimeScale(0);
    // These 40 frames add nothing to the clip, so it resumes from 0.5 and reaches 0.75 after
    // another 0.25 s.
    run(2.0f);
    EXPECT_NEAR(renderer->color.a, 0.5f, 1e-4f);
    EXPECT_TRUE(anim->isPlaying());
    w.setTimeScale(1);
    run(0.25f);
    EXPECT_NEAR(renderer->color.a, 0.75f, 1e-4f);
}

TEST_F(AnimatorTest, UnscaledClipsPlayThroughAPause) {
    anim->unscaledTime = true;
    w.setTimeScale(0);
    anim->setTrigger("In");
    run(0.5f);
    EXPECT_NEAR(renderer->color.a, 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, ScaleAndOffsetFollowTheirOwnKeysFromTheRestPosition) {
    anim->setTrigger("On");  // keys given out of order: sorted by time
    EXPECT_FLOAT_EQ(w.find("Banner")->transform().localScale().x, 0.5f);
    EXPECT_FLOAT_EQ(w.find("Banner")->transform().localPosition().x, -3.0f);  // rest 1 + offset −4
    run(0.5f);
    // A reference, so the checks after the second run read the current transform, not a copy from
    // 0.5 s.
    const Transform& t = w.find("Banner")->transform();
    EXPECT_NEAR(t.localScale().x, 1.5f, 1e-4f);
    EXPECT_NEAR(t.localScale().y, 1.5f, 1e-4f);
    EXPECT_FLOAT_EQ(t.localScale().z, 1.0f);
    EXPECT_NEAR(t.localPosition().x, -1.0f, 1e-4f);  // offset has keys at 0 and 1 only: halfway
    run(1.0f);
    EXPECT_NEAR(t.localScale().x, 1.0f, 1e-4f);
    EXPECT_EQ(t.localPosition(), (Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(renderer->color.a, 1.0f);  // the clip has no alpha: untouched
}

TEST_F(AnimatorTest, ATriggerRestartsAndReplacesThePlayingClip) {
    anim->setTrigger("In");
    run(0.5f);
    anim->setTrigger("Out");
    EXPECT_FLOAT_EQ(renderer->color.a, 1.0f);
    run(0.25f);
    EXPECT_NEAR(renderer->color.a, 0.5f, 1e-4f);
    // Triggering the clip that is already playing starts it over: alpha goes from 0.5 back to the
    // first key's 1.
    anim->setTrigger("Out");
    EXPECT_FLOAT_EQ(renderer->color.a, 1.0f);
}

TEST_F(AnimatorTest, UnknownTriggerIsLoggedAndChangesNothing) {
    LogLines log(w);
    anim->setTrigger("In");
    run(0.5f);
    anim->setTrigger("Sideways");
    EXPECT_TRUE(log.contains("no clip for trigger \"Sideways\""));
    // The clip already playing goes on through the failed trigger: 0.5 s before it and 0.25 s
    // after it give 0.75.
    run(0.25f);
    EXPECT_NEAR(renderer->color.a, 0.75f, 1e-4f);
    EXPECT_EQ(anim->lastTrigger(), "In");
}

TEST_F(AnimatorTest, InactiveAnimatorHoldsItsClip) {
    anim->setTrigger("In");
    run(0.25f);
    w.find("Banner")->setActive(false);
    run(1.0f);
    EXPECT_NEAR(renderer->color.a, 0.25f, 1e-4f);
}

}  // namespace

namespace {

TEST(Animator, FadesAUiGraphicToo) {
    engine::World w;
    engine::GameObject& o = w.createObject("Fade");
    auto& image = o.addComponent<engine::Image>();
    auto& anim = o.addComponent<engine::Animator>();
    anim.addClip({"Out", {{0, 0.0f, {}, {}}, {1, 1.0f, {}, {}}}});
    w.frame(0.1f);
    anim.setTrigger("Out");
    // One long frame of 0.5 s moves the clip as far as ten short ones would.
    w.frame(0.5f);
    EXPECT_NEAR(image.color.a, 0.5f, 1e-4f);
}

TEST(Animator, AlphaWithNothingToFadeIsLoggedOnce) {
    engine::World w;
    // Listening starts before the object exists, so the count of one below covers setup, the
    // trigger and both later frames.
    rendertest::LogLines log(w);
    engine::GameObject& o = w.createObject("Empty");
    auto& anim = o.addComponent<engine::Animator>();
    anim.addClip({"In", {{0, 0.0f, {}, {}}, {1, 1.0f, {}, {}}}});
    w.frame(0.1f);
    anim.setTrigger("In");
    w.frame(0.5f);
    w.frame(0.5f);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.contains("nothing to fade"));
}

}  // namespace
