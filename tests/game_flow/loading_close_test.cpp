#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "engine/core/thread.h"
#include "engine/gui/window.h"
#include "engine/gui/window_manager.h"
#include "platform/os/main_thread.h"
#include "tests/game_flow/game_harness.h"

namespace flowtest
{
namespace
{
std::atomic<bool> gSlowStepEntered{false};
std::atomic<bool> gStopSeen{false};
std::atomic<int> gLaterWindows{0};
std::chrono::steady_clock::time_point gClosedAt;

class PlainWindow : public KCWindow
{
  public:
    void onButton(int) override {}
};

// Making this window is a load step that lasts until someone waits for the
// loader: on the worker it closes the game's window, then holds the load
// until its thread is asked to stop.
KCWindow* createSlowWindow()
{
    if (!plat::isMainThread())
    {
        gClosedAt = std::chrono::steady_clock::now();
        gSlowStepEntered = true;
        plat::Event close;
        close.type = plat::EventType::Close;
        plat::injectEvent(close);
        while (!KCThread::stopRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        gStopSeen = true;
    }
    return new PlainWindow;
}

// A window of a later step of the load: made only when the load went on.
KCWindow* createLaterWindow()
{
    ++gLaterWindows;
    return new PlainWindow;
}

const KCWindowCreator kSlow = registerWindowCreator("TEST_SLOW_WINDOW", &createSlowWindow);
const KCWindowCreator kLater = registerWindowCreator("TEST_LATER_WINDOW", &createLaterWindow);

void addWindow(const std::string& resources, const std::string& list, const std::string& file,
               const std::string& type)
{
    const std::string folder = resources + "/data/share/main/other/";
    std::ofstream(folder + file) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<window _type=\"" << type
                                 << "\" _name=\"" << file.substr(0, file.find('.')) << "\" layer=\"1\"/>\n";
    std::string text = readFile(folder + list);
    const std::string open = "<windows>\n";
    const size_t at = text.find(open);
    ASSERT_NE(at, std::string::npos) << list;
    text.insert(at + open.size(), "  <window file=\"data/share/main/other " + file + "\"/>\n");
    std::ofstream(folder + list) << text;
}

using LoadingClose = GameHarness;

// Closing the window while the loader's work runs ends the run after the
// step in progress: none of the later steps is waited for.
TEST_F(LoadingClose, ClosingDuringASlowStepSkipsTheRestOfTheLoad)
{
    ASSERT_NE(kSlow, nullptr);
    ASSERT_NE(kLater, nullptr);
    prepareOrSkip("pairs", "",
                  [](const std::string& resources)
                  {
                      // The screens' window list is read before the HUD's.
                      addWindow(resources, "scenes.xml", "test_slow.xml", "TEST_SLOW_WINDOW");
                      addWindow(resources, "gameplay_windows.xml", "test_later.xml", "TEST_LATER_WINDOW");
                  });
    EXPECT_EQ(gameMain(0), 100500);
    const auto closeToEnd = std::chrono::steady_clock::now() - gClosedAt;
    EXPECT_TRUE(gSlowStepEntered);
    EXPECT_TRUE(gStopSeen);
    EXPECT_EQ(gLaterWindows, 0) << "the load went on after the close";
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes.front());
    RecordProperty("close_to_end_ms",
                   int(std::chrono::duration_cast<std::chrono::milliseconds>(closeToEnd).count()));
}

} // namespace
} // namespace flowtest
