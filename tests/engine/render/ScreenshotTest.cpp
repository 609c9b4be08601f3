// --screenshot: the frame at a given time written as a PNG, headless and in a window.

#include "RenderFixture.h"

#include <cstdio>
#include <cstdlib>

#include "engine/Runner.h"
#include "engine/SceneRegistry.h"

namespace {

using namespace engine;
using namespace rendertest;

/// Moves right at one unit per second, so the screenshot's time shows in the picture.
class Drift : public Behaviour {
public:
    // Summing deltaTime makes the position depend on world time and not on the frame count: 20
    // frames of 0.05 s and 60 frames of 1/60 s both move it one unit.
    void update() override { transform().translate({world().time().deltaTime(), 0, 0}); }
};

void buildShotScene(World& w) {
    Camera& cam = makeCamera(w);
    cam.background = {0, 0, 1, 1};
    makeSprite(w, "red", {-4, 0, 0}).gameObject().addComponent<Drift>();
    SpriteRenderer& glass = makeSprite(w, "white", {4, 0, 0});
    glass.color = {0, 1, 0, 0.5f};
}

struct Shot {
    SDL_Surface* surface = nullptr;
    // A file that cannot be loaded leaves surface null; check that before calling at().
    explicit Shot(const fs::path& file) {
        if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
            // RGBA32 means the byte order R, G, B, A on either endianness, and at() depends on it
            // when it reads p[0] to p[3].
            surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Shot() { SDL_FreeSurface(surface); }
    SDL_Color at(int x, int y) const {
        // Rows are pitch bytes apart, which can be more than w * 4. Neither x nor y is checked
        // against the size.
        const auto* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

// Prefs and picture go into the test's temporary folder, and the seed is fixed, so one run does
// not depend on another.
RunOptions shotOptions(const TempAssets& assets, bool headless) {
    RunOptions o;
    o.headless = headless;
    o.seed = 1;
    o.scene = "RenderShotTest";
    o.assetRoot = assets.root().string();
    o.prefsPath = (assets.root() / "prefs.txt").string();
    o.width = 320;  // 20 pixels per unit; the origin at (160, 90)
    o.height = 180;
    o.screenshotFile = (assets.root() / "shot.png").string();
    return o;
}

void expectShotScene(const Shot& shot, float redX) {
    // ASSERT leaves this function at once, so the pixel reads below do not touch a null surface.
    ASSERT_NE(shot.surface, nullptr) << SDL_GetError();
    EXPECT_EQ(shot.surface->w, 320);
    EXPECT_EQ(shot.surface->h, 180);
    EXPECT_TRUE(near(shot.at(160, 90), {0, 0, 255, 255}));  // background
    EXPECT_TRUE(near(shot.at(240, 90), {0, 128, 127, 255}));  // half-green glass over blue
    // World x to pixel: −3 gives 160 − 60 = 100, and −4 + 1/60 gives 80.33, cut to 80.
    const int redPx = static_cast<int>(160 + redX * 20);
    EXPECT_TRUE(near(shot.at(redPx, 90), {255, 0, 0, 255}));
    // The square is 64 px at 32 per unit, so it reaches one unit left of its centre. In the
    // headless test this pixel is x = −4.5, which was red at the start (−5..−3), so blue here
    // proves the drift.
    EXPECT_TRUE(near(shot.at(redPx - 30, 90), {0, 0, 255, 255}));  // 1.5 units left of it: gone
    EXPECT_EQ(shot.at(0, 0).a, 255);
}

class ScreenshotRun : public ::testing::Test {
protected:
    void SetUp() override {
        SceneRegistry::add("RenderShotTest", &buildShotScene);
        assets.png("red", 64, 64, {255, 0, 0, 255});
        assets.png("white", 64, 64, {255, 255, 255, 255});
        assets.file("sprites/index.txt", "red 64 64 32\nwhite 64 64 32\n");
    }
    TempAssets assets;
};

TEST_F(ScreenshotRun, HeadlessWritesTheFrameAtTheGivenTime) {
    RunOptions o = shotOptions(assets, true);
    o.dt = 0.05f;
    // The run goes on to 2 s, where the square would be at −2, so a picture taken at the end would
    // fail.
    o.screenshotAt = 1.0;
    o.seconds = 2.0;
    EXPECT_EQ(Runner(o).run().exitCode, 0);
    // After 1 s the red square has drifted from −4 to −3.
    expectShotScene(Shot(o.screenshotFile), -3.0f);
}

TEST_F(ScreenshotRun, WindowWritesTheSamePicture) {
    // The final 0 keeps a driver that is already set in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);  // no display needed
    RunOptions o = shotOptions(assets, false);
    o.screenshotAt = 0.0;
    o.frames = 1;
    EXPECT_EQ(Runner(o).run().exitCode, 0);
    // The first frame covers 1/60 s.
    expectShotScene(Shot(o.screenshotFile), -4.0f + 1.0f / 60.0f);
}

TEST_F(ScreenshotRun, AScreenshotNotWrittenFailsTheRun) {
    struct Case {
        const char* file;
        double at;
        int code;  ///< 2: refused before the run; 1: the run went on without it
    };
    const std::string unwritable = (assets.root() / "no-such-folder" / "shot.png").string();
    for (const Case& c : {Case{unwritable.c_str(), 0.0, 2}, Case{nullptr, 5.0, 1}}) {
        RunOptions o = shotOptions(assets, true);
        if (c.file) o.screenshotFile = c.file;
        o.screenshotAt = c.at;
        o.seconds = 1.0;
        EXPECT_EQ(Runner(o).run().exitCode, c.code) << o.screenshotFile << " at " << c.at;
        EXPECT_FALSE(fs::exists(o.screenshotFile));
    }
}

}  // namespace
