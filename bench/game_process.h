#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/callback.h"
#include "engine/core/lifecycle.h"
#include "engine/data/property_map.h"
#include "engine/graphics/renderer.h"
#include "game/logic/game_main.h"
#include "platform/os/message_box.h"

// Runs the real game headless (null GPU device, null audio driver) on the
// sample set in a child process: the engine's singletons live once per
// process, so every measured start needs a fresh one. The child reports
// numbers back through a pipe.
namespace benchgame
{
inline std::string makeFolder(const char* prefix)
{
    std::string pattern = std::string("/tmp/") + prefix + "XXXXXX";
    return ::mkdtemp(&pattern[0]) ? pattern.c_str() : "";
}

// Prepares the process for the game: its base folder holds "Resources".
inline void enterSample(const std::string& levelOption)
{
    const std::string run = makeFolder("kes-bench-run-"), data = makeFolder("kes-bench-data-");
    if (::chdir(KES_SAMPLE_DIR) != 0)
        std::_Exit(3);
    setenv("KES_HEADLESS", "1", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    plat::setMessageBoxSink([](const std::string&, const std::string&) {});
    gOptionsMap = new KCPropertyMap();
    if (!levelOption.empty())
        gOptionsMap->setText("level", levelOption);
}

// Runs child() in a fresh process; returns the numbers it wrote, one per
// line, or nothing when it failed.
inline std::vector<double> inChild(const std::function<std::vector<double>()>& child)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::close(fds[0]);
        const std::vector<double> numbers = child();
        std::string text;
        for (double n : numbers)
            text += std::to_string(n) + "\n";
        if (::write(fds[1], text.data(), text.size()) < 0)
            std::_Exit(2);
        // The game's own exit may have run already; nothing else is needed.
        std::_Exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buffer[256];
    ssize_t got = 0;
    while ((got = ::read(fds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, size_t(got));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::vector<double> numbers;
    size_t at = 0;
    while (at < text.size())
    {
        const size_t end = text.find('\n', at);
        numbers.push_back(std::atof(text.substr(at, end - at).c_str()));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return numbers;
}

// The game's entry as gameMain runs it, with the init slot wrapped so the
// caller can act just before the game's own init, and the draw slot wrapped
// to run after each of the game's draws (it may stop the loop). The draw is
// timed with the renderer's flush of what it drew.
inline void runGame(const std::function<void()>& beforeInit,
                    const std::function<void(double drawSeconds)>& afterDraw)
{
    static std::function<void()> s_beforeInit;
    static std::function<void(double)> s_afterDraw;
    static KCCallback* s_gameInit = nullptr;
    static KCCallback* s_gameDraw = nullptr;
    s_beforeInit = beforeInit;
    s_afterDraw = afterDraw;
    gApplication = &KCApplication::instance();
    createGameSlots();
    s_gameInit = initCallback;
    initCallback = KCCallback::create(
        [](intptr_t) -> int
        {
            s_beforeInit();
            return KCCallback::call(s_gameInit, 0);
        },
        nullptr, 0);
    s_gameDraw = drawCallback;
    drawCallback = KCCallback::create(
        [](intptr_t) -> int
        {
            const auto start = std::chrono::steady_clock::now();
            KCCallback::call(s_gameDraw, 0);
            if (gRenderer != nullptr)
                gRenderer->flush();
            s_afterDraw(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            return 1;
        },
        nullptr, 0);
    if (gApplication->init(std::string()) < 0)
        return;
    gApplication->run();
}
} // namespace benchgame
