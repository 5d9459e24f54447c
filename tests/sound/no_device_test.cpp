/*
 * Starts the whole application in a child process where OpenAL finds no driver, and checks that it
 * warns once and carries on without sound. The child gathers every result into one flag and hands
 * it back as its exit code, which is all the parent test looks at.
 */
#include <gtest/gtest.h>

#include <AL/alc.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/callback.h"
#include "engine/core/lifecycle.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_manager.h"
#include "platform/os/message_box.h"
#include "tests/sound/sound_fixture.h"

namespace
{
// Runs in a fresh process (OpenAL reads its driver list once): an
// application whose OpenAL has no driver to open.
[[noreturn]] void initWithoutDevice()
{
    setenv("ALSOFT_DRIVERS", "no_such_driver", 1);
    setenv("KES_HEADLESS", "1", 1);
    // Static, so the sink can reach it without capturing anything.
    static std::vector<std::string> boxes;
    plat::setMessageBoxSink([](const std::string& caption, const std::string& text)
                            { boxes.push_back(caption + ": " + text); });
    gApplication = &KCApplication::instance();
    initCallback = KCCallback::create([](intptr_t) -> int { return 1; }, nullptr, 0);
    const int result = KCApplication::instance().init("");
    const std::vector<unsigned char> bytes = encodeTone({{4410, 0.3f}});
    KCSound* sound =
        gSoundManager != nullptr ? gSoundManager->createSound(bytes.data(), bytes.size(), 2, true) : nullptr;
    // A false answer from play does not prove silence, since a normal start gives it too; the
    // playing flag read afterwards does.
    const bool silent = sound != nullptr && !sound->play() && !sound->getPlayingFlag();
    const bool ok =
        result == 1 && gSoundManager != nullptr && gSoundManager->getDevice() == nullptr &&
        boxes.size() == 1 &&
        boxes[0] == "Warning: No sound device has been detected. The game will continue without audio." &&
        silent;
    if (!ok)
        std::fprintf(stderr, "init %d, boxes %zu, silent %d\n", result, boxes.size(), int(silent));
    KCApplication::instance().shutdown();
    // _Exit skips the usual flushing of streams, so the diagnostic is pushed out first.
    std::fflush(nullptr);
    std::_Exit(ok ? 0 : 1);
}
} // namespace

TEST(NoSoundDevice, InitWarnsAndTheGameGoesOnSilent)
{
    // This style runs the test binary anew for the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(initWithoutDevice(), ::testing::ExitedWithCode(0), "");
}
