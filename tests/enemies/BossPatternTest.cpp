// The bullet patterns of the ship bosses and the station, as tables: where each volley
// starts, how many bullets of which kind it fires, their impulses and rotations.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <numbers>

#include "enemies/BossFixture.h"

using namespace boss_test;
using engine::Vec2;
using engine::Vec3;

namespace {

// Calls the Fire methods of the ship bosses and the station directly and compares the bullets they
// release with computed tables. A Shooter builds the world and boss, setVolley selects the pattern
// and the volley number the methods read, and the bullets are then read from the pools as
// position, rotation and impulse. Most tests look at a single volley without running a frame. The
// last one runs a whole pattern and reads the times of its scheduled steps from the trace.
constexpr float kPi = std::numbers::pi_v<float>;

// Scales d to length m and keeps its direction; d must not be zero, since its length is the
// divisor. For (-9.5, 2) and 10 the length is about 9.708, which gives about (-9.785, 2.060).
Vec2 along(Vec2 d, float m) { return d * (m / d.length()); }

/// A boss ship at (4, 1) or the station at (5.5, -0.5), ready to fire.
struct Shooter {
    BossWorld w;
    EnemyScript* ship = nullptr;
    station* base = nullptr;
    explicit Shooter(bool isStation) {
        if (isStation) {
            base = &w.spawnStation({5.5f, -0.5f, 0});
        } else {
            ship = &w.boss({4, 1, 0});
        }
        // Leaves the pooled boss bullets turned by 45 degrees, so a volley that sets the rotation
        // shows 0 or its own angle, and one that does not still shows 45.
        w.clearBullets();
    }
    // Stands in for Think: it sets the pattern and how many of its volleys have already been
    // fired. One of the two pointers is null, so one line takes effect.
    void setVolley(int pattern, int volley) {
        if (ship) ship->patternIndex = pattern, ship->curPatternCount = volley;
        if (base) base->patternIndex = pattern, base->curPatternCount = volley;
    }
};

void expectImpulse(engine::GameObject& b, Vec2 expected, const std::string& what) {
    const Vec2 got = impulseOf(b);
    EXPECT_NEAR(got.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, expected.y, 1e-3f) << what;
}

}  // namespace

TEST(BossPatterns, FansFromTheirMuzzles) {
    struct Case {
        const char* name;
        bool isStation;
        // Takes the Shooter as an argument, because each case runs on a fresh one built after the
        // table.
        std::function<void(Shooter&)> fire;
        Vec3 from;  // where every bullet starts
        std::vector<Vec2> impulses;
    };
    // The ship's muzzle is offset by (-2.82, -0.17), so from (4, 1) the bullets start at (1.18,
    // 0.83). The station's own fan starts at its centre.
    const Vec3 bossMuzzle{4 - 2.82f, 1 - 0.17f, 0};
    const Vec3 stationAt{5.5f, -0.5f, 0};
    // The order counts: the loop below pairs the bullets with these impulses by index, so the list
    // must follow the order in which the method takes them from the pool.
    const std::vector<Vec2> bossFan = {
        {-10, 0}, along({-9.5f, 2}, 10), along({-9.5f, -2}, 10), along({-8.5f, 4}, 10), along({-8.5f, -4}, 10)};
    const Case cases[] = {
        {"boss FireForward", false, [](Shooter& s) { s.ship->FireForward(); }, bossMuzzle, bossFan},
        {"station FireForward",
         true,
         [](Shooter& s) { s.base->FireForward(); },
         stationAt,
         {{-10, 0},
          along({-9.5f, 1.5f}, 10),
          along({-9.5f, -1.5f}, 10),
          along({-8.5f, 2.5f}, 10),
          along({-8.5f, -2.5f}, 10),
          along({-8, 3.5f}, 10),
          along({-8, -3.5f}, 10)}},
        {"CenterShot", true, [](Shooter& s) { s.base->CenterShot(); }, stationAt + Vec3{-1.5f, 0, 0}, bossFan},
        {"TopShot",
         true,
         [](Shooter& s) { s.base->TopShot(); },
         stationAt + Vec3{-1, 1.5f, 0},
         {{-10, 0}, along({-9.5f, 2}, 10), along({-9.5f, -2}, 10), along({-8.5f, -4}, 10)}},
        {"BottomShot",
         true,
         [](Shooter& s) { s.base->BottomShot(); },
         stationAt + Vec3{-1, -1.5f, 0},
         {{-10, 0}, along({-9.5f, 2}, 10), along({-9.5f, -2}, 10), along({-8.5f, 4}, 10)}},
    };
    for (const Case& c : cases) {
        Shooter s(c.isStation);
        s.setVolley(0, 0);
        c.fire(s);
        const auto bullets = s.w.active("BossBulletA");
        ASSERT_EQ(bullets.size(), c.impulses.size()) << c.name;
        EXPECT_EQ(s.w.activeCount("BossBulletB"), 0) << c.name;
        for (std::size_t i = 0; i < bullets.size(); ++i) {
            const std::string what = std::string(c.name) + " #" + std::to_string(i);
            EXPECT_NEAR(bullets[i]->transform().position().x, c.from.x, 1e-4f) << what;
            EXPECT_NEAR(bullets[i]->transform().position().y, c.from.y, 1e-4f) << what;
            EXPECT_EQ(bullets[i]->transform().rotation(), 0.0f) << what;
            expectImpulse(*bullets[i], c.impulses[i], what);
        }
    }
    Shooter s(false);
    s.ship->FireForward();
    EXPECT_TRUE(s.w.logged("Fire Forward"));
}

TEST(BossPatterns, AimedSprayScattersAroundThePlayerAndKeepsRotation) {
    for (const bool isStation : {false, true}) {
        Shooter s(isStation);
        s.setVolley(1, 0);
        // A copy of the generator taken before the volley. Replaying it yields the numbers
        // FireShot drew, so random bullets can be checked exactly; a draw added or reordered in
        // FireShot would break the match.
        const engine::Random before = s.w.world.random();
        const Vec3 from = isStation ? Vec3{5.5f, -0.5f, 0} : Vec3{4 - 2.82f, 1 - 0.17f, 0};
        const float magnitude = isStation ? 8.0f : 7.0f;
        if (isStation) {
            s.base->FireShot();
        } else {
            s.ship->FireShot();
        }
        // The same draws, in the same order: x scatter, then y scatter, bullet by bullet.
        engine::Random draws = before;
        const auto bullets = s.w.active("BossBulletB");
        ASSERT_EQ(bullets.size(), 10u);
        // The aim runs from the muzzle, not from the boss's centre. For the ship it is (-5, 0) -
        // (1.18, 0.83) = (-6.18, -0.83).
        const Vec2 toPlayer = (s.w.ship.transform().position() - from).xy();
        for (engine::GameObject* b : bullets) {
            const float r1 = draws.range(0.0f, 2.0f);
            const float r2 = draws.range(-3.0f, 3.0f);
            // The scatter is added before the scaling, so it changes a bullet's direction but not
            // its speed: each impulse keeps length 7 for the ship or 8 for the station.
            expectImpulse(*b, along(toPlayer + Vec2{r1, r2}, magnitude), isStation ? "station" : "boss");
            EXPECT_EQ(b->transform().rotation(), 45.0f) << "not reset";
            EXPECT_NEAR(b->transform().position().x, from.x, 1e-4f);
        }
    }
}

TEST(BossPatterns, ArcFollowsTwoAndAHalfSinePeriods) {
    // N = maxPatternCount[2] = 8 in the fixture; k is the volley about to be fired.
    for (const bool isStation : {false, true}) {
        for (const int k : {0, 1, 2, 3, 5, 7}) {
            Shooter s(isStation);
            s.setVolley(2, k);
            if (isStation) {
                s.base->FireArc();
            } else {
                s.ship->FireArc();
            }
            const auto bullets = s.w.active("BossBulletB");
            ASSERT_EQ(bullets.size(), 5u);
            // The angle is k * 5 * pi / 8, so the eight volleys span two and a half periods. For k
            // = 1 the sine is about 0.924, and the ship's impulse is about (-4.41, 4.07). All five
            // bullets of a volley share it.
            const Vec2 expected = along({-1, std::sin(static_cast<float>(k) * 5 * kPi / 8)}, isStation ? 8.0f : 6.0f);
            for (engine::GameObject* b : bullets) {
                expectImpulse(*b, expected, "k " + std::to_string(k));
                EXPECT_EQ(b->transform().rotation(), 0.0f);
            }
        }
    }
    // A count of zero still fires a volley, straight ahead rather than along a direction
    // divided by zero.
    Shooter s(false);
    // With no volleys planned the phase has a zero divisor. The volley must still go out along
    // (-1, 0), and Think must still be scheduled, or the boss would fall silent.
    s.ship->maxPatternCount[2] = 0;
    s.setVolley(2, 0);
    s.ship->FireArc();
    for (engine::GameObject* b : s.w.active("BossBulletB")) expectImpulse(*b, {-6, 0}, "no volleys");
    EXPECT_TRUE(s.ship->isInvoking("Think"));
}

TEST(BossPatterns, RingsAlternateInSizeAndFaceTheirWay) {
    struct Case {
        bool isStation;
        int volley, bullets;
        float magnitude;
    };
    const Case cases[] = {{false, 0, 30, 5}, {false, 1, 29, 5}, {false, 2, 30, 5},
                          {true, 0, 40, 6},  {true, 1, 30, 6},  {true, 2, 40, 6}};
    for (const Case& c : cases) {
        Shooter s(c.isStation);
        // The volley number decides the ring's size: even ones take the larger count, odd ones the
        // smaller, 30 and 29 for the ship, 40 and 30 for the station.
        s.setVolley(3, c.volley);
        if (c.isStation) {
            s.base->FireAround();
        } else {
            s.ship->FireAround();
        }
        const auto bullets = s.w.active("BossBulletB");
        ASSERT_EQ(static_cast<int>(bullets.size()), c.bullets) << c.isStation << " " << c.volley;
        for (int i = 0; i < c.bullets; ++i) {
            // Bullet i stands at i / count of a full turn. Number 10 of 30 is at 120 degrees, so
            // its impulse is about (-2.5, 4.33) and its rotation 120.
            const float theta = static_cast<float>(i) * 2 * kPi / static_cast<float>(c.bullets);
            engine::GameObject& b = *bullets[static_cast<std::size_t>(i)];
            expectImpulse(b, Vec2{std::cos(theta), std::sin(theta)} * c.magnitude, std::to_string(i));
            EXPECT_NEAR(b.transform().rotation(), 360.0f * static_cast<float>(i) / static_cast<float>(c.bullets),
                        1e-3f);
        }
    }
}

TEST(BossPatterns, APatternPlaysItsVolleysAtItsPauseThenThinks) {
    struct Case {
        bool isStation;
        int pattern;
        float pause, afterLast;
    };
    const Case cases[] = {{false, 0, 0.5f, 1}, {false, 1, 1.5f, 1}, {false, 2, 0.15f, 1}, {false, 3, 1.5f, 1},
                          {true, 0, 0.5f, 2},  {true, 1, 1.5f, 2},  {true, 2, 0.15f, 2},  {true, 3, 1.5f, 2}};
    // Indexed by pattern number, like the fire table below; both must keep the same order.
    const char* names[] = {"FireForward", "FireShot", "FireArc", "FireAround"};
    for (const Case& c : cases) {
        Shooter s(c.isStation);
        engine::Behaviour& owner = c.isStation ? static_cast<engine::Behaviour&>(*s.base) : *s.ship;
        owner.cancelInvoke();  // the entry's Stop is not under test
        const int volleys = c.isStation ? s.base->maxPatternCount[static_cast<std::size_t>(c.pattern)]
                                        : s.ship->maxPatternCount[static_cast<std::size_t>(c.pattern)];
        s.setVolley(c.pattern, 0);
        s.w.recordTrace();
        const std::function<void()> fire[] = {[&] { c.isStation ? s.base->FireForward() : s.ship->FireForward(); },
                                              [&] { c.isStation ? s.base->FireShot() : s.ship->FireShot(); },
                                              [&] { c.isStation ? s.base->FireArc() : s.ship->FireArc(); },
                                              [&] { c.isStation ? s.base->FireAround() : s.ship->FireAround(); }};
        // This first volley is called directly and not by the scheduler, so the trace holds one
        // call fewer than there are volleys.
        fire[c.pattern]();
        // For the ship's arc this is 0.15 * 7 + 1 = 2.05 s. The three spare frames let the last
        // Think run, yet at 0.03 s they are shorter than the smallest pause, so no scheduled
        // volley of the next pattern gets into the trace.
        const float total = c.pause * static_cast<float>(volleys - 1) + c.afterLast;
        s.w.run(static_cast<int>(std::lround(total / 0.01f)) + 3, 0.01f);
        // Closing the trace comes before reading it, so that buffered lines are in the file.
        s.w.world.trace().close();
        // The times of the scheduled steps that ran: the volleys, then the next Think.
        std::vector<double> again, think;
        std::ifstream in(s.w.tracePath);
        for (std::string line; std::getline(in, line);) {
            if (line.find("\"ev\":\"call\"") == std::string::npos) continue;
            const double t = std::stod(line.substr(line.find("\"t\":") + 4));
            // The closing quote belongs to the search text, so the whole operation name has to
            // match.
            if (line.find(std::string("\"op\":\"") + names[c.pattern] + "\"") != std::string::npos) again.push_back(t);
            if (line.find("\"op\":\"Think\"") != std::string::npos) think.push_back(t);
        }
        const std::string what = std::string(c.isStation ? "station " : "boss ") + names[c.pattern];
        ASSERT_EQ(static_cast<int>(again.size()), volleys - 1) << what;
        // Volley i + 1 is due after i + 1 pauses. A scheduled step runs on a frame, so it may be
        // one frame of 0.01 s off; the tolerance is slightly more.
        for (std::size_t i = 0; i < again.size(); ++i)
            EXPECT_NEAR(again[i], c.pause * static_cast<float>(i + 1), 0.011) << what;
        ASSERT_EQ(think.size(), 1u) << what;
        EXPECT_NEAR(think[0], total, 0.011) << what;
    }
}
