#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/game_process.h"
#include "game/logic/game.h"
#include "game/logic/game_context.h"
#include "game/logic/gameplay.h"
#include "platform/gpu/null/null_device.h"
#include "tests/support/key_press.h"

// One frame of a level as the game runs it (its update and draw: the dealt
// board, the HUD windows, the effects), on the null device, against the
// 16.7 ms a 60 Hz frame may take. The game starts the sample's first level
// with "-level" in a fresh process; once the deal has settled, the frames
// of an uncapped loop are timed.
namespace
{
constexpr int kSettleFrames = 240; // at 60 Hz
constexpr int kMeasuredFrames = 600;

std::vector<double> framesOnce()
{
    return benchgame::inChild(
        []
        {
            benchgame::enterSample("Pack01/level01.xml");
            static int settled = 0;
            static std::vector<double> frames;
            static int batches = 0;
            benchgame::runGame(
                []
                {
                    // The device records nothing, as in a long run.
                    if (auto* device = dynamic_cast<plat::gpu::NullDevice*>(gRenderer->getDevice()))
                    {
                        device->setRecordData(false);
                        device->setRecordLimit(0);
                    }
                },
                [](double drawSeconds)
                {
                    if (gGamePhase == 0)
                    {
                        // Any key skips a splash of the loading screen.
                        kestest::pressKey(32);
                        return;
                    }
                    gcGame* game = gGameContext::getGame();
                    if (game == nullptr || game->getGameplay() == nullptr ||
                        !game->getGameplay()->isLevelLoaded())
                        return;
                    // Four seconds at the game's own rate for the deal, then
                    // the loop runs as fast as it can.
                    if (settled++ < kSettleFrames)
                        return;
                    gApplication->m_drawRateCap = 0;
                    gApplication->m_updateRateCap = 0;
                    frames.push_back(drawSeconds);
                    batches = gRenderer->getBatchCount();
                    if (int(frames.size()) >= kMeasuredFrames)
                        gApplication->m_running = false;
                });
            std::sort(frames.begin(), frames.end());
            double sum = 0.0;
            for (double f : frames)
                sum += f;
            if (frames.empty())
                return std::vector<double>{};
            return std::vector<double>{frames[frames.size() / 2], sum / double(frames.size()),
                                       frames[frames.size() * 99 / 100], double(batches)};
        });
}
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::Shutdown();
    const double budget = 1.0 / 60.0;
    double bestMedian = 1e30, bestMean = 1e30;
    for (int round = 0; round < 3; ++round)
    {
        const std::vector<double> r = framesOnce();
        if (r.size() < 4)
        {
            std::printf("round %d: the level did not run\n", round + 1);
            continue;
        }
        std::printf(
            "round %d: level frame median %.3f ms, mean %.3f ms, 99th percentile %.3f ms, %d meshes\n",
            round + 1, r[0] * 1e3, r[1] * 1e3, r[2] * 1e3, int(r[3]));
        bestMedian = std::min(bestMedian, r[0]);
        bestMean = std::min(bestMean, r[1]);
    }
    if (bestMedian >= 1e30)
        return 1;
    std::printf("ratio: level_frame_budget = %.1f (goal >= 30)\n", budget / bestMedian);
    std::printf("ratio: level_frame_budget_mean = %.1f (goal >= 30)\n", budget / bestMean);
    return 0;
}
