/*
 * Steps a particle system directly, with no device, texture or XML, and reads the particles back
 * after each step. Choosing the time step by hand lets the tests work out positions, ages and
 * frames exactly. They rely on the order within a step: existing particles age, move or die first,
 * and a new one is born at the end. Stopping ends only the births, so many tests emit what they
 * need, stop, and then watch the particles that are left.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <pugixml.hpp>

#include "engine/graphics/particle_impact.h"
#include "engine/graphics/particle_params.h"
#include "engine/graphics/particle_system.h"

using KES::KC_APARTICLE_SYSTEM;
using KES::KS_POINTf;

namespace
{
constexpr float kFrame = 1.0f / 60.0f;

// A running system whose particles all live `life` seconds and fly at
// `speed` along `direction` degrees, one born per frame while there is room.
struct Emitter
{
    // The rate of 100 makes a particle due every 0.01 s, less than one frame, and the loop keeps
    // the system from running out of emission time. start comes last, so the first step already
    // uses all the settings.
    explicit Emitter(int countMax, float life = 100.0f, float speed = 0.0f, float direction = 0.0f)
    {
        KS_APARTICLE_PARAMS params;
        params.perSecond = 100.0f;
        params.lifeMin = params.lifeMax = life;
        params.speedMin = params.speedMax = speed;
        params.direction = direction;
        system.setParams(params);
        system.setLoop(true);
        system.setCountMax(countMax);
        system.start();
    }
    void frames(int n, float dt = kFrame)
    {
        for (int i = 0; i < n; ++i)
            system.step(dt);
    }
    KC_APARTICLE_SYSTEM system;
};

// The fields are listed by hand, so a new float in the particle is not checked until it is added
// here.
bool finite(const KS_APARTICLE& p)
{
    const float values[] = {p.position.x, p.position.y, p.size.x,  p.size.y,       p.color.r,
                            p.color.g,    p.color.b,    p.color.a, p.angle,        p.velocity.x,
                            p.velocity.y, p.life,       p.age,     p.frameDuration};
    for (float v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}
} // namespace

TEST(ParticleSystem, OneParticleAFrameUntilTheStoreIsFull)
{
    Emitter e(10);
    e.frames(10);
    EXPECT_EQ(e.system.getLiveCount(), 10);
    e.frames(20);
    EXPECT_EQ(e.system.getLiveCount(), 10);
    EXPECT_EQ(e.system.getState(), KC_APARTICLE_SYSTEM::kRunning);
}

TEST(ParticleSystem, NoEmissionTimeStopsBeforeEmitting)
{
    // Neither a loop nor an emission time is set, so the first step finds the time used up and
    // stops before a particle is born.
    KC_APARTICLE_SYSTEM system;
    system.setCountMax(5);
    EXPECT_EQ(system.start(), 1);
    system.step(kFrame);
    EXPECT_EQ(system.getState(), KC_APARTICLE_SYSTEM::kStopped);
    EXPECT_EQ(system.getLiveCount(), 0);
}

TEST(ParticleSystem, StartWhileRunningKeepsTheEmissionClock)
{
    Emitter e(10);
    e.frames(3);
    const float elapsed = e.system.getElapsed();
    const float countdown = e.system.getCountdown();
    EXPECT_EQ(e.system.start(), 0);
    EXPECT_EQ(e.system.getElapsed(), elapsed);
    EXPECT_EQ(e.system.getCountdown(), countdown);

    EXPECT_EQ(e.system.stop(), 1);
    EXPECT_EQ(e.system.stop(), 0);
    // Stopped particles go on moving and ageing.
    const float age = e.system.particle(0).age;
    e.frames(1);
    EXPECT_EQ(e.system.getLiveCount(), 3);
    EXPECT_FLOAT_EQ(e.system.particle(0).age, age + kFrame);
    EXPECT_EQ(e.system.start(), 1);
    EXPECT_EQ(e.system.getElapsed(), 0.0f);
}

TEST(ParticleSystem, DelayWaitsBeforeTheFirstParticle)
{
    Emitter e(10);
    // The constructor has already started the system, so it is stopped and started again for the
    // wait to begin with the new delay.
    e.system.stop();
    e.system.setEmissionDelay(0.09f);
    e.system.start();
    e.frames(5); // 0.083 s
    EXPECT_EQ(e.system.getLiveCount(), 0);
    // The sixth frame brings the time to 0.1 s, past the delay of 0.09 s.
    e.frames(1);
    EXPECT_EQ(e.system.getLiveCount(), 1);
}

TEST(ParticleSystem, ADyingParticleIsReplacedByTheLastWhichMovesInTheSameFrame)
{
    Emitter e(3, 100.0f, 60.0f, 0.0f);
    e.frames(3);
    ASSERT_EQ(e.system.getLiveCount(), 3);
    e.system.particle(0).life = e.system.particle(0).age; // dies at the next step
    // A copy and not a reference, because the step below changes the slots.
    const KS_APARTICLE last = e.system.particle(2);
    // Stopped so that no new particle fills the freed place and hides the replacement.
    e.system.stop();
    e.frames(1, 0.5f);
    ASSERT_EQ(e.system.getLiveCount(), 2);
    const KS_APARTICLE& moved = e.system.particle(0);
    // Slot 0 now holds what was in slot 2. Were the moved particle skipped for this frame, its age
    // would still be last.age.
    EXPECT_FLOAT_EQ(moved.age, last.age + 0.5f);
    EXPECT_FLOAT_EQ(moved.position.x, last.position.x + last.velocity.x * 0.5f);
}

TEST(ParticleSystem, NinetyDegreesFliesStraightUpAtItsSpeed)
{
    Emitter e(1, 100.0f, 100.0f, 90.0f);
    e.system.setPosition(200.0f, 300.0f);
    e.frames(1);
    ASSERT_EQ(e.system.getLiveCount(), 1);
    e.frames(1, 0.5f);
    const KS_APARTICLE& p = e.system.particle(0);
    // The sine and cosine of 90 degrees are not exact in floats, so a small tolerance is needed.
    // Up is towards smaller y: 300 - 100 * 0.5 = 250.
    EXPECT_NEAR(p.velocity.x, 0.0f, 1e-3f);
    EXPECT_NEAR(p.velocity.y, -100.0f, 1e-3f);
    EXPECT_NEAR(p.position.x, 200.0f, 1e-3f);
    EXPECT_NEAR(p.position.y, 250.0f, 1e-3f);
}

TEST(ParticleSystem, SizeAndColourFollowAgeOverLife)
{
    KS_APARTICLE_PARAMS params;
    params.perSecond = 100.0f;
    params.lifeMin = params.lifeMax = 1.0f;
    params.startSize = KS_POINTf(10.0f, 20.0f);
    params.endSize = KS_POINTf(30.0f, 20.0f);
    params.startColor = KES::KS_COLORf(1.0f, 1.0f, 1.0f, 1.0f);
    params.endColor = KES::KS_COLORf(1.0f, 0.0f, 1.0f, 0.0f);
    KC_APARTICLE_SYSTEM system;
    system.setParams(params);
    system.setLoop(true);
    system.setCountMax(1);
    system.start();
    system.step(kFrame);
    system.stop();
    system.step(0.5f);
    const KS_APARTICLE& p = system.particle(0);
    // Born at the end of the first step, so half its life has passed.
    EXPECT_FLOAT_EQ(p.size.x, 20.0f);
    EXPECT_FLOAT_EQ(p.size.y, 20.0f);
    EXPECT_FLOAT_EQ(p.color.a, 0.5f);
    EXPECT_FLOAT_EQ(p.color.r, 1.0f);
}

TEST(ParticleSystem, EqualSizesStayWhateverTheSizeRandomness)
{
    KS_APARTICLE_PARAMS params;
    params.perSecond = 100.0f;
    params.lifeMin = params.lifeMax = 10.0f;
    // Full randomness, but the default start and end sizes are both 32, which leaves it no range
    // to act on.
    params.sizeRandom = 1.0f;
    KC_APARTICLE_SYSTEM system;
    system.setParams(params);
    system.setLoop(true);
    system.setCountMax(4);
    system.start();
    for (int i = 0; i < 8; ++i)
        system.step(kFrame);
    for (int i = 0; i < system.getLiveCount(); ++i)
        EXPECT_EQ(system.particle(i).size, KS_POINTf(32.0f, 32.0f));
}

TEST(ParticleSystem, FramesCycleAtTheFrameRate)
{
    Emitter e(1);
    e.system.setFrameCount(3);
    // At 10 per second a frame lasts 0.1 s. Steps of 0.11 s pass that mark each time without
    // depending on rounding, and with 3 frames the index goes 1, 2, 0, 1.
    e.system.setFrameRate(10);
    e.frames(1);
    e.system.stop();
    int frames[4] = {};
    for (int& f : frames)
    {
        e.frames(1, 0.11f);
        f = e.system.particle(0).currentFrame;
    }
    EXPECT_EQ(frames[0], 1);
    EXPECT_EQ(frames[1], 2);
    EXPECT_EQ(frames[2], 0);
    EXPECT_EQ(frames[3], 1);
}

TEST(ParticleSystem, MagnetPullsTowardsItselfAndLeavesAParticleOnItAlone)
{
    KES::KC_APARTICLE_IMPACT_MAGNET magnet;
    EXPECT_EQ(magnet.getAttraction(), 100.0f);
    magnet.setPosition(10.0f, 20.0f);
    KS_APARTICLE p;
    // The particle lies exactly on the magnet, where there is no direction to pull in. Dividing by
    // the distance of 0 would give a NaN, so the velocity has to stay as it was.
    p.position = KS_POINTf(10.0f, 20.0f);
    p.velocity = KS_POINTf(3.0f, -4.0f);
    magnet.apply(p, 0.5f);
    EXPECT_EQ(p.velocity, KS_POINTf(3.0f, -4.0f));

    p.position = KS_POINTf(10.0f, 120.0f);
    magnet.setAttraction(40.0f);
    magnet.apply(p, 0.5f);
    EXPECT_FLOAT_EQ(p.velocity.x, 3.0f);
    // The particle is 100 below the magnet, and the pull is 40 * 0.5 = 20 towards it. The distance
    // does not enter the strength, so the result is -24.
    EXPECT_FLOAT_EQ(p.velocity.y, -4.0f - 20.0f);
}

TEST(ParticleSystem, CountMaxKeepsLiveParticlesRefusesNegativesAndIsCapped)
{
    Emitter e(5);
    e.frames(5);
    ASSERT_EQ(e.system.getLiveCount(), 5);
    const KS_POINTf first = e.system.particle(0).position;
    // Lowering the maximum drops particles from the end of the store, so slot 0 keeps its own.
    EXPECT_TRUE(e.system.setCountMax(3));
    EXPECT_EQ(e.system.getLiveCount(), 3);
    EXPECT_EQ(e.system.particle(0).position, first);
    // A refused value changes neither the maximum nor the live particles.
    EXPECT_FALSE(e.system.setCountMax(-4));
    EXPECT_EQ(e.system.getCountMax(), 3);
    EXPECT_EQ(e.system.getLiveCount(), 3);
    // A count that is too large is accepted and cut to the limit, so the return value alone does
    // not tell that it was reduced.
    EXPECT_TRUE(e.system.setCountMax(1 << 30));
    EXPECT_EQ(e.system.getCountMax(), KC_APARTICLE_SYSTEM::kCountLimit);
    EXPECT_EQ(e.system.getLiveCount(), 3);
}

// Zero rates, grids and lives must not put an infinity or a NaN into what is
// drawn.
TEST(ParticleSystem, ZeroRatesGridsAndLivesStayFinite)
{
    Emitter e(8, 0.0f, 50.0f, 30.0f);
    e.system.setFrameRate(0);
    e.system.setFrameCount(4);
    e.system.setRows(0);
    e.system.setColumns(0);
    KS_APARTICLE_PARAMS params = e.system.getParams();
    params.endSize = KS_POINTf(0.0f, 64.0f);
    params.endColor = KES::KS_COLORf(0.0f, 0.0f, 0.0f, 0.0f);
    e.system.setParams(params);
    // A grid of 0 is held at 1, which keeps the division into cells defined.
    EXPECT_EQ(e.system.getRows(), 1);
    EXPECT_EQ(e.system.getColumns(), 1);
    for (int i = 0; i < 30; ++i)
    {
        // Every other step, beginning with the first, lasts 0 s. Together with a life of 0 this
        // leads to an age of 0 over a life of 0, the case most likely to give a NaN.
        e.frames(1, i % 2 ? kFrame : 0.0f);
        for (int k = 0; k < e.system.getLiveCount(); ++k)
        {
            ASSERT_TRUE(finite(e.system.particle(k))) << "frame " << i;
            // With a frame rate of 0 the animation stays on its first frame, although there are 4.
            EXPECT_EQ(e.system.particle(k).currentFrame, 0);
        }
    }

    // A rate of 0 per second emits nothing at all.
    Emitter none(8);
    params = none.system.getParams();
    params.perSecond = 0.0f;
    none.system.setParams(params);
    none.frames(10);
    EXPECT_EQ(none.system.getLiveCount(), 0);
    // The time between births is 1 over the rate, which for 0 would be infinite, so the countdown
    // is checked as well as the empty store.
    EXPECT_TRUE(std::isfinite(none.system.getCountdown()));
}
