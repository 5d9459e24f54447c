/*
 * Checks the two ways a message box is delivered without a window: to an installed sink, or to
 * stderr when the program runs headless.
 */
#include "platform/os/message_box.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{
TEST(MessageBox, SinkReceivesEveryBoxFromAnyThread)
{
    std::vector<std::string> seen;
    plat::setMessageBoxSink([&seen](const std::string& caption, const std::string& text)
                            { seen.push_back(caption + "|" + text); });
    plat::showMessageBox("Error", "Failed to start game (app already running).");
    std::thread([] { plat::showMessageBox("Warning", "from a worker"); }).join();
    // The sink refers to the local vector, so it is removed before that vector goes away.
    plat::setMessageBoxSink(nullptr);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "Error|Failed to start game (app already running).");
    EXPECT_EQ(seen[1], "Warning|from a worker");
}

TEST(MessageBox, WithoutADisplayItGoesToStderr)
{
    setenv("KES_HEADLESS", "1", 1);
    ::testing::internal::CaptureStderr();
    // The Cyrillic text must come out byte for byte, after the caption and a colon.
    plat::showMessageBox("levels.xml", "Ошибка загрузки");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "levels.xml: Ошибка загрузки\n");
}
} // namespace
