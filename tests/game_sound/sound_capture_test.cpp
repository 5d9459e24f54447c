#include "tests/flow/flow_fixture.h"

#include <AL/alc.h>
#include <AL/alext.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>

#include "engine/core/thread.h"
#include "engine/gui/simple_slider.h"
#include "engine/sound/sound_library.h"
#include "engine/sound/sound_manager.h"
#include "game/logic/game_events.h"
#include "game/screens/options_window.h"
#include "game/screens/title_window.h"

namespace
{
// A capture written by OpenAL Soft's wave driver: 16-bit frames, any
// channel count, as the loudest channel of each frame in 0..1.
struct Capture
{
    int rate = 0;
    std::vector<float> level;

    bool read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                               std::istreambuf_iterator<char>());
        auto u32 = [&](size_t at)
        {
            return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
                   uint32_t(bytes[at + 3]) << 24;
        };
        if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF")
            return false;
        int channels = 0, bits = 0;
        for (size_t at = 12; at + 8 <= bytes.size();)
        {
            const std::string id(bytes.begin() + long(at), bytes.begin() + long(at) + 4);
            size_t size = u32(at + 4);
            const size_t body = at + 8;
            if (id == "fmt " && body + 16 <= bytes.size())
            {
                channels = bytes[body + 2] | bytes[body + 3] << 8;
                rate = int(u32(body + 4));
                bits = bytes[body + 14] | bytes[body + 15] << 8;
            }
            else if (id == "data")
            {
                // The writer fills in the sizes when the device closes; take
                // what is there either way.
                if (size == 0 || body + size > bytes.size())
                    size = bytes.size() - body;
                if (channels <= 0 || bits != 16)
                    return false;
                const size_t frames = size / size_t(2 * channels);
                level.resize(frames);
                for (size_t f = 0; f < frames; ++f)
                {
                    float loudest = 0.0f;
                    for (int c = 0; c < channels; ++c)
                    {
                        const size_t i = body + (f * size_t(channels) + size_t(c)) * 2;
                        const int16_t v = int16_t(bytes[i] | bytes[i + 1] << 8);
                        loudest = std::max(loudest, std::fabs(float(v) / 32768.0f));
                    }
                    level[f] = loudest;
                }
                return rate > 0;
            }
            at = body + size + (size & 1);
        }
        return false;
    }

    size_t frameAt(int64_t nanoseconds) const { return size_t(nanoseconds * rate / 1000000000); }

    // The first frame at or after from (up to to) louder than threshold, or
    // npos.
    size_t firstAbove(size_t from, size_t to, float threshold) const
    {
        for (size_t f = from; f < to && f < level.size(); ++f)
            if (level[f] > threshold)
                return f;
        return std::string::npos;
    }

    float peak(size_t from, size_t to) const
    {
        float result = 0.0f;
        for (size_t f = from; f < to && f < level.size(); ++f)
            result = std::max(result, level[f]);
        return result;
    }

    double ms(size_t frames) const { return 1000.0 * double(frames) / rate; }
};

constexpr int64_t kMs = 1000000;
// Louder than anything the mixer leaves in silence, quieter than every
// sound of the sample set at the game's volumes.
constexpr float kAudible = 0.01f;
constexpr float kSilent = 0.002f;
} // namespace

// The real game with OpenAL Soft's wave driver writing what it plays to a
// file. Moments of play are taken from the device's own clock (the frames it
// has mixed), so positions in the capture are compared with frames of the
// game loop, never with how fast this machine runs.
class SoundCapture : public FlowRun
{
  protected:
    void SetUp() override
    {
        FlowRun::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_capture = m_home + "/capture.wav";
        const std::string conf = m_home + "/alsoft.conf";
        std::ofstream(conf) << "[general]\nchannels=stereo\nsample-type=int16\nfrequency=44100\n"
                            << "[wave]\nfile=" << m_capture << "\n";
        setenv("ALSOFT_DRIVERS", "wave", 1);
        setenv("ALSOFT_CONF", conf.c_str(), 1);
    }

    int64_t deviceClock()
    {
        if (m_clock == nullptr || gSoundManager == nullptr)
            return 0;
        ALCint64SOFT value = 0;
        m_clock(gSoundManager->getDevice(), ALC_DEVICE_CLOCK_SOFT, 1, &value);
        return value;
    }

    // Game frames until the device has mixed up to the moment.
    void framesUntil(int64_t moment)
    {
        while (deviceClock() < moment)
        {
            ASSERT_EQ(app().frameStep(), 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // One frame that delivers the injected event; the device clock just
    // before and just after it.
    std::pair<int64_t, int64_t> deliver(plat::EventType type, int key = 0, int x = 0, int y = 0)
    {
        inject(type, key, x, y);
        const int64_t before = deviceClock();
        EXPECT_EQ(app().frameStep(), 1);
        return {before, deviceClock()};
    }

    void afterInit() override
    {
        ASSERT_TRUE(m_boxes.empty()) << m_boxes.front();
        ASSERT_NE(gSoundManager, nullptr);
        ASSERT_NE(gSoundManager->getDevice(), nullptr) << "the wave driver opens a device";
        if (!alcIsExtensionPresent(gSoundManager->getDevice(), "ALC_SOFT_device_clock"))
            GTEST_SKIP() << "this OpenAL has no device clock";
        m_clock = reinterpret_cast<LPALCGETINTEGER64VSOFT>(
            alcGetProcAddress(gSoundManager->getDevice(), "alcGetInteger64vSOFT"));
        ASSERT_NE(m_clock, nullptr);
        // What run() does before its loop: the thread that streams the music.
        app().m_soundThread = KCThread::create(&soundThreadMain, nullptr);
    }

    std::string m_capture;
    LPALCGETINTEGER64VSOFT m_clock = nullptr;
};

TEST_F(SoundCapture, TitleMusicClickAndActivationAreHeard)
{
    load();
    if (IsSkipped() || HasFatalFailure())
        return;
    const int64_t loaded = deviceClock();
    ASSERT_TRUE(shownAndIdle("title"));
    framesUntil(loaded + 3200 * kMs);

    // Music off, so that the click stands alone in the capture.
    KCSoundLibrary* library = gGameContext::getSoundLibrary();
    ASSERT_NE(library, nullptr);
    library->setGroupVolume("music", 0.0f);
    const int64_t muted = deviceClock();
    framesUntil(muted + 400 * kMs);
    KCWindow* title = windows()->find("title");
    ASSERT_NE(title, nullptr);
    const KES::KS_POINT button = centre(title->getGuiRoot()->findById(2));
    inject(plat::EventType::MouseMove, 0, button.x, button.y);
    frames(1);
    inject(plat::EventType::MouseMove, 0, button.x, button.y);
    frames(8);
    inject(plat::EventType::ButtonDown, 1, button.x, button.y);
    frames(1);
    const auto click = deliver(plat::EventType::ButtonUp, 1, button.x, button.y);
    framesUntil(click.second + 500 * kMs);
    library->setGroupVolume("music", 1.0f);
    framesUntil(deviceClock() + 600 * kMs);

    // Deactivated, neither the music nor a sound effect is heard.
    const auto lost = deliver(plat::EventType::FocusLost);
    framesUntil(lost.second + 300 * kMs);
    game()->playSound("btnclick");
    framesUntil(lost.second + 1000 * kMs);
    const auto gained = deliver(plat::EventType::FocusGained);
    framesUntil(gained.second + 1000 * kMs);
    const int64_t end = deviceClock();

    // The driver goes on writing until the exit closes the device, however
    // long the exit takes on a busy machine.
    const auto exitBegins = std::chrono::steady_clock::now();
    onGameExit(0);
    m_started = false;
    const double exitSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - exitBegins).count();

    Capture capture;
    ASSERT_TRUE(capture.read(m_capture)) << m_capture;
    // The capture starts where the device clock does: both count the frames
    // mixed since the device started.
    const double captured = double(capture.level.size());
    EXPECT_GE(captured, double(capture.frameAt(end)) - capture.rate * 0.3);
    EXPECT_LE(captured, double(capture.frameAt(end)) + capture.rate * (exitSeconds + 0.3));

    const size_t musicOnset =
        capture.firstAbove(capture.frameAt(loaded), capture.frameAt(loaded + 3000 * kMs), kAudible);
    ASSERT_NE(musicOnset, std::string::npos) << "no music within 3 s of the end of loading";
    std::printf("music: audible %.1f ms after the end of loading\n",
                capture.ms(musicOnset) - capture.ms(capture.frameAt(loaded)));

    EXPECT_LT(capture.peak(capture.frameAt(muted + 100 * kMs), capture.frameAt(click.first)), kSilent)
        << "muted music is silent before the click";
    const size_t clickOnset =
        capture.firstAbove(capture.frameAt(click.first), capture.frameAt(click.second + 500 * kMs), kAudible);
    ASSERT_NE(clickOnset, std::string::npos) << "the click is not heard";
    const double afterFrame = capture.ms(clickOnset) - capture.ms(capture.frameAt(click.second));
    const double afterStart = capture.ms(clickOnset) - capture.ms(capture.frameAt(click.first));
    std::printf("click: onset %.1f ms after its frame began, %.1f ms after it ended\n", afterStart,
                afterFrame);
    EXPECT_LT(afterFrame, 100.0);

    EXPECT_GT(capture.peak(capture.frameAt(lost.first - 400 * kMs), capture.frameAt(lost.first)), kAudible)
        << "the music plays again before the deactivation";
    EXPECT_LT(capture.peak(capture.frameAt(lost.second + 100 * kMs), capture.frameAt(gained.first)), kSilent)
        << "deactivated, both groups are silent";
    const size_t back = capture.firstAbove(capture.frameAt(gained.first), capture.frameAt(end), kAudible);
    ASSERT_NE(back, std::string::npos) << "activation brings the music back";
    EXPECT_LT(capture.ms(back) - capture.ms(capture.frameAt(gained.second)), 200.0);
}

TEST_F(SoundCapture, DraggingTheMusicSliderChangesTheMusicAsItMoves)
{
    load();
    if (IsSkipped() || HasFatalFailure())
        return;
    const int64_t loaded = deviceClock();
    ASSERT_TRUE(shownAndIdle("title"));
    // Full music, silent effects: only the music is in the capture.
    gPlayer_Solitaire* profile = gGameContext::getCurrentPlayer();
    ASSERT_NE(profile, nullptr);
    profile->setMusicVolume(1.0f);
    profile->setSoundVolume(0.0f);
    gGameContext::getEventDispatcher()->send(kEventMusicVolume);
    gGameContext::getEventDispatcher()->send(kEventSoundVolume);
    framesUntil(loaded + 2500 * kMs);

    clickWidget("title", SG_WINDOW_TITLE::kOptions);
    ASSERT_TRUE(shownAndIdle("options"));
    auto* slider = dynamic_cast<KES::KC_GUI_SIMPLE_SLIDER*>(
        windows()->find("options")->getGuiRoot()->findById(SG_WINDOW_OPTIONS::kMusicVolume));
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->getValue(), 1.0f);
    const int64_t full = deviceClock();
    framesUntil(full + 1500 * kMs);

    // Held down at a fifth of the track: the music is quieter before the
    // button comes up.
    KES::KS_TRANSFORM3 thumb;
    slider->getThumbTransform().composeWithParents(thumb);
    const int y = int(std::lround(thumb.position.y));
    int x = int(std::lround(thumb.position.x));
    const int fifth = x - int(std::lround(slider->getTravel() * 0.8f));
    inject(plat::EventType::MouseMove, 0, x, y);
    frames(2);
    inject(plat::EventType::ButtonDown, 1, x, y);
    frames(2);
    while (x > fifth)
    {
        x = std::max(fifth, x - 12);
        inject(plat::EventType::MouseMove, 0, x, y);
        frames(1);
    }
    ASSERT_TRUE(until([&] { return profile->getMusicVolume() < 0.25f; }, 120));
    EXPECT_TRUE(slider->isDragging());
    const int64_t held = deviceClock();
    framesUntil(held + 1500 * kMs);
    EXPECT_TRUE(slider->isDragging()) << "still held";
    inject(plat::EventType::ButtonUp, 1, x, y);
    ASSERT_TRUE(until([&] { return !slider->isDragging(); }, 120));
    EXPECT_NEAR(profile->getMusicVolume(), 0.2f, 0.02f);

    // Dragged back up to the end.
    slider->getThumbTransform().composeWithParents(thumb);
    x = int(std::lround(thumb.position.x));
    const int end = x + int(std::lround(slider->getTravel()));
    inject(plat::EventType::MouseMove, 0, x, y);
    frames(2);
    inject(plat::EventType::ButtonDown, 1, x, y);
    frames(2);
    while (x < end)
    {
        x = std::min(end, x + 12);
        inject(plat::EventType::MouseMove, 0, x, y);
        frames(1);
    }
    inject(plat::EventType::ButtonUp, 1, x, y);
    ASSERT_TRUE(until([&] { return !slider->isDragging(); }, 120));
    EXPECT_FLOAT_EQ(profile->getMusicVolume(), 1.0f);
    const int64_t restored = deviceClock();
    framesUntil(restored + 1500 * kMs);
    onGameExit(0);
    m_started = false;

    Capture capture;
    ASSERT_TRUE(capture.read(m_capture)) << m_capture;
    const float loud = capture.peak(capture.frameAt(full + 200 * kMs), capture.frameAt(full + 1500 * kMs));
    const float quiet = capture.peak(capture.frameAt(held + 200 * kMs), capture.frameAt(held + 1500 * kMs));
    const float again =
        capture.peak(capture.frameAt(restored + 200 * kMs), capture.frameAt(restored + 1500 * kMs));
    std::printf("music peak: %.3f at full, %.3f at a fifth, %.3f at full again\n", loud, quiet, again);
    EXPECT_GT(loud, kAudible);
    EXPECT_GT(quiet, kSilent) << "a fifth of the volume is still heard";
    // The music's own loudness changes from bar to bar: the held level is
    // held against the louder of the two full ones.
    EXPECT_LT(quiet, std::max(loud, again) * 0.4f) << "the held slider has lowered the music";
    EXPECT_GT(again, quiet * 2.5f) << "and the drag back raises it";
}
