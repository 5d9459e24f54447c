#include "engine/core/app_window.h"
#include "engine/core/application.h"
#include "engine/core/callback.h"
#include "engine/core/input.h"
#include "engine/core/lifecycle.h"
#include "engine/core/loader.h"
#include "engine/core/os_services.h"
#include "engine/graphics/renderer.h"
#include "game/logic/game_main.h"
#include "platform/os/events.h"
#include "platform/os/instance_lock.h"
#include "platform/os/message_box.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ScratchFolder : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kes_game_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override
    {
        const std::string command = "rm -rf '" + m_folder + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    std::string m_folder;
};

class ExitTargets : public ScratchFolder
{
  protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        const std::string script = m_folder + "/xdg-open";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" << m_folder << "/opened.txt\"\n";
        ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
        m_oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
        setenv("PATH", (m_folder + ":" + m_oldPath).c_str(), 1);
    }
    void TearDown() override
    {
        setenv("PATH", m_oldPath.c_str(), 1);
        ScratchFolder::TearDown();
    }
    std::string m_oldPath;
};

TEST_F(ExitTargets, OpensOnlyPathsInsideTheBaseFolder)
{
    struct Case
    {
        const char* text;
        bool opened;
    };
    const Case cases[] = {
        {"", false},
        {"/etc/passwd", false},
        {"../outside.url", false},
        {"docs/../../outside.url", false},
        {"..\\outside.url", false},
        {"C:\\Windows\\notepad.exe", false},
        {"docs/readme.url", true},
        {"play more.exe", true},
    };
    const std::string base = m_folder + "/";
    std::string expected;
    for (const Case& c : cases)
    {
        EXPECT_EQ(openExitTarget(base, c.text), c.opened) << c.text;
        if (c.opened)
            expected += base + c.text + "\n";
    }
    // The opener runs detached; give it a moment to write.
    for (int i = 0; i < 5000 && readFile(m_folder + "/opened.txt").size() < expected.size(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string opened = readFile(m_folder + "/opened.txt");
    // Both openers may finish in either order.
    EXPECT_EQ(opened.size(), expected.size());
    EXPECT_NE(opened.find(base + "docs/readme.url\n"), std::string::npos);
    EXPECT_NE(opened.find(base + "play more.exe\n"), std::string::npos);
}

// Runs the real program headless on the sample data the build made, with its
// own runtime folder (single-instance lock) and data folder (saves).
class GameProcess : public ScratchFolder
{
  protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        m_binary = std::string(KES_BINARY_DIR) + "/app/mevralt-solitaire";
        m_dataFolder = std::string(KES_BINARY_DIR) + "/sample";
        if (::access(m_binary.c_str(), X_OK) != 0)
            GTEST_SKIP() << "the game is not built: " << m_binary;
        if (::access((m_dataFolder + "/Resources").c_str(), R_OK) != 0)
            GTEST_SKIP() << "no sample data in " << m_dataFolder;
        ASSERT_EQ(::mkdir((m_folder + "/run").c_str(), 0700), 0);
    }
    void TearDown() override
    {
        for (pid_t pid : m_started)
        {
            if (::waitpid(pid, nullptr, WNOHANG) == 0)
            {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
        ScratchFolder::TearDown();
    }

    pid_t start(const std::string& stderrFile)
    {
        pid_t pid = ::fork();
        if (pid == 0)
        {
            if (::chdir(m_dataFolder.c_str()) != 0)
                ::_exit(120);
            setenv("KES_HEADLESS", "1", 1);
            setenv("XDG_RUNTIME_DIR", (m_folder + "/run").c_str(), 1);
            setenv("XDG_DATA_HOME", (m_folder + "/data").c_str(), 1);
            setenv("ALSOFT_DRIVERS", "null", 1);
            unsetenv("DISPLAY");
            int err = ::open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0)
                ::dup2(err, 2);
            ::execl(m_binary.c_str(), m_binary.c_str(), static_cast<char*>(nullptr));
            ::_exit(121);
        }
        m_started.push_back(pid);
        return pid;
    }

    // True once the process holds the single-instance lock (seen in the
    // kernel's lock table, so the probe never takes the lock itself).
    bool holdsLock(pid_t pid)
    {
        const std::string path = m_folder + "/run/" + kInstanceLockName + ".lock";
        for (int i = 0; i < 10000; ++i)
        {
            struct stat info;
            if (::stat(path.c_str(), &info) == 0)
            {
                std::ifstream locks("/proc/locks");
                std::string line;
                const std::string inode = ":" + std::to_string(info.st_ino) + " ";
                const std::string owner = " " + std::to_string(pid) + " ";
                while (std::getline(locks, line))
                {
                    if (line.find("FLOCK") != std::string::npos && line.find(owner) != std::string::npos &&
                        line.find(inode) != std::string::npos)
                        return true;
                }
            }
            if (::waitpid(pid, nullptr, WNOHANG) != 0)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // True once the window layer is up: it turns SIGTERM into a quit request
    // from then on (before that the signal would simply kill the process).
    bool handlesQuitRequests(pid_t pid)
    {
        for (int i = 0; i < 10000; ++i)
        {
            std::ifstream status("/proc/" + std::to_string(pid) + "/status");
            std::string line;
            while (std::getline(status, line))
            {
                if (line.rfind("SigCgt:", 0) == 0)
                {
                    const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
                    if ((caught & (1ull << (SIGTERM - 1))) != 0)
                        return true;
                }
            }
            if (::waitpid(pid, nullptr, WNOHANG) != 0)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // The exit status, or -1 when it did not end within about ten seconds.
    int exitStatus(pid_t pid)
    {
        for (int i = 0; i < 10000; ++i)
        {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return -1;
    }

    bool stillRunning(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == 0; }

    std::string m_binary;
    std::string m_dataFolder;
    std::vector<pid_t> m_started;
};

TEST_F(GameProcess, ClosingEndsWith100500)
{
    const pid_t game = start(m_folder + "/first.err");
    ASSERT_TRUE(holdsLock(game));
    ASSERT_TRUE(handlesQuitRequests(game));
    // SIGTERM arrives as the window system's quit request: the close path.
    ASSERT_EQ(::kill(game, SIGTERM), 0);
    EXPECT_EQ(exitStatus(game), 148); // 100500 as an 8-bit status
}

TEST_F(GameProcess, SecondCopyIsRefusedAndALaterOneStartsEvenAfterAKill)
{
    const pid_t first = start(m_folder + "/first.err");
    ASSERT_TRUE(holdsLock(first));

    const pid_t second = start(m_folder + "/second.err");
    EXPECT_EQ(exitStatus(second), 108); // -100500 as an 8-bit status
    EXPECT_EQ(readFile(m_folder + "/second.err"), "Error: Failed to start game (app already running).\n");
    EXPECT_TRUE(stillRunning(first));

    ASSERT_EQ(::kill(first, SIGKILL), 0);
    EXPECT_EQ(exitStatus(first), 1000 + SIGKILL);

    const pid_t third = start(m_folder + "/third.err");
    ASSERT_TRUE(holdsLock(third));
    ASSERT_TRUE(handlesQuitRequests(third));
    ASSERT_EQ(::kill(third, SIGTERM), 0);
    EXPECT_EQ(exitStatus(third), 148);
    EXPECT_EQ(readFile(m_folder + "/third.err"), "");
}

// The game's entry run in this process, headless on the sample data, on a
// clock that moves only when the loop sleeps.
class GameEntry : public ScratchFolder
{
  protected:
    // The sound thread sleeps through the same handler as the main loop.
    static std::atomic<unsigned>& clock()
    {
        static std::atomic<unsigned> now{1000};
        return now;
    }

    void SetUp() override
    {
        ScratchFolder::SetUp();
        const std::string data = std::string(KES_BINARY_DIR) + "/sample";
        if (::access((data + "/Resources").c_str(), R_OK) != 0)
            GTEST_SKIP() << "no sample data in " << data;
        setenv("KES_HEADLESS", "1", 1);
        setenv("XDG_RUNTIME_DIR", m_folder.c_str(), 1);
        // One data folder for the whole process: the file layer keeps the
        // first one it was given.
        const std::string home = std::string(KES_BINARY_DIR) + "/test-home";
        ::mkdir(home.c_str(), 0700);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        gApplication = nullptr;
        gGamePhase = 0;
        // The resource folders are found from the start-up folder, once per
        // process: the file layer then works inside "Resources".
        static const bool entered = ::chdir(data.c_str()) == 0;
        ASSERT_TRUE(entered);
        plat::setMessageBoxSink([this](const std::string& caption, const std::string& text)
                                { m_boxes.push_back(caption + ": " + text); });
        setTimeSource([] { return clock().load(); });
        setSleepHandler([](unsigned ms) { clock() += ms; });
    }

    void TearDown() override
    {
        // A run closed during loading leaves everything in place (the process
        // would end next); take it down here.
        delete gLoadingScreen;
        gLoadingScreen = nullptr;
        if (gInput != nullptr)
            KCApplication::instance().shutdown();
        for (KCCallback** slot : {&updateCallback, &drawCallback, &initCallback, &keyDownCallback,
                                  &keyUpCallback, &mouseMoveCallback, &exitCallback, &closeCallback,
                                  &activateCallback, &deactivateCallback, &gameMainCallback})
        {
            delete *slot;
            *slot = nullptr;
        }
        gGamePhase = 0;
        gApplication = nullptr;
        setTimeSource(nullptr);
        setSleepHandler(nullptr);
        plat::setMessageBoxSink(nullptr);
        ScratchFolder::TearDown();
    }
    std::vector<std::string> m_boxes;
};

TEST_F(GameEntry, ClosingTheWindowEndsTheRunWith100500)
{
    plat::Event close;
    close.type = plat::EventType::Close;
    plat::injectEvent(close);
    EXPECT_EQ(gameMain(0), 100500);
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
    EXPECT_EQ(KCApplication::instance().m_drawRateCap, 60);
    EXPECT_EQ(KCApplication::instance().m_updateRateCap, 60);
    // Closed while the loading screen still showed, the exit stops after the
    // edition's targets and saves nothing; closed after it, it tears down.
    if (gLoadingScreen != nullptr)
    {
        EXPECT_NE(exitCallback, nullptr);
        EXPECT_NE(gRenderer, nullptr);
    }
    else
    {
        EXPECT_EQ(exitCallback, nullptr);
        EXPECT_EQ(gRenderer, nullptr);
        EXPECT_EQ(gameMainCallback, nullptr);
    }
    // The guard went with the run.
    plat::InstanceLock lock;
    EXPECT_EQ(lock.acquire(kInstanceLockName), plat::InstanceLock::Result::Acquired);
}

TEST_F(GameEntry, ASecondCopyShowsTheErrorBoxAndTouchesNothing)
{
    plat::InstanceLock first;
    ASSERT_EQ(first.acquire(kInstanceLockName), plat::InstanceLock::Result::Acquired);
    EXPECT_EQ(gameMain(0), -100500);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], "Error: Failed to start game (app already running).");
    EXPECT_EQ(gApplication, nullptr);
    EXPECT_EQ(initCallback, nullptr);
}

TEST_F(GameEntry, LoadsThenRunsAndTheExitTearsEverythingDown)
{
    gApplication = &KCApplication::instance();
    initCallback = KCCallback::create(&onGameInit, nullptr, 0);
    drawCallback = KCCallback::create(&onGameDraw, nullptr, 0);
    keyDownCallback = KCCallback::create(&onGameKeyDown, nullptr, 0);
    exitCallback = KCCallback::create(&onGameExit, nullptr, 0);
    ASSERT_EQ(KCApplication::instance().init(""), 1) << (m_boxes.empty() ? lastErrorText : m_boxes.front());
    EXPECT_EQ(gRenderer->getClearColor(), 0xFF000000u);
    EXPECT_EQ(gGamePhase, 0);

    // The worker loads on the real clock: let it finish first.
    for (int i = 0; i < 20000 && gLoadingScreen != nullptr && gLoadingScreen->getWorkerExitCode() == 259; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (gLoadingScreen != nullptr)
    {
        ASSERT_EQ(gLoadingScreen->getWorkerExitCode(), 1) << "progress " << gLoadingScreen->getProgress();
    }

    KCApplication& app = KCApplication::instance();
    app.m_running = true;
    // A minute of simulated frames is more than the splashes need.
    for (int frame = 0; frame < 60 * 60 && gGamePhase == 0; ++frame)
        ASSERT_EQ(app.frameStep(), 1);
    ASSERT_EQ(gGamePhase, 1);
    EXPECT_EQ(gLoadingScreen, nullptr);
    EXPECT_TRUE(app.m_running);
    EXPECT_FALSE(gAppWindow->getTitle().empty());

    EXPECT_EQ(onGameClose(0), 1);
    EXPECT_FALSE(app.m_running);
    EXPECT_EQ(onGameExit(0), 1);
    EXPECT_EQ(initCallback, nullptr);
    EXPECT_EQ(drawCallback, nullptr);
    EXPECT_EQ(exitCallback, nullptr);
    EXPECT_EQ(gRenderer, nullptr);
    EXPECT_EQ(gInput, nullptr);
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
}
} // namespace
