#pragma once
#include "engine/core/frame_timer.h"
#include "engine/core/lifecycle.h"
#include "engine/core/value_types.h"

#include <cstdint>
#include <string>

class KCAppWindow;
class KCInput;
class KCPropertyMap;
class KCRenderer;
class KCThread;

// The settings part of the application object.
struct KCAppSettings
{
    bool m_fullscreen = false;
    // A fullscreen mode takes the desktop resolution.
    bool m_useDesktopSize = false;
    // The main loop runs while it is set.
    bool m_running = false;
    std::string m_title = "Kestrum Game";
    std::string m_windowClassName = "Kestrum";
    KES::KS_POINT m_desktopSize;
    // Size of the window and of the design area.
    KES::KS_POINT m_windowSize{1024, 768};
    int m_drawRate = 0;
    // Draws per second at most; 0 = no cap.
    int m_drawRateCap = 60;
    int m_updateRate = 0;
    // Updates per second at most; 0 = no cap.
    int m_updateRateCap = 0;
};

// The one application object: creates and owns the engine's singletons and
// runs the two-step main loop (update step, draw step) with its rate caps.
class KCApplication : public KCAppSettings
{
  public:
    static KCApplication& instance();

    // Result of the init callback; -1 when the window could not be created.
    int init(const std::string& title);
    void run();
    void updateStep();
    void drawStep();
    // Ticks the update timer; true when the update step may proceed.
    bool limitUpdateRate();
    // -109 when not running; else one update step and, if still running,
    // one draw step: 1.
    int frameStep();
    void setDisplayMode(int width, int height, bool fullscreen, bool useDesktopSize);
    int shutdown();

    // Restarts the rate counters and both loop timers from the clock as it
    // reads now (tests call it after installing their own clock).
    void resetTimers();

    float m_drawTime = 0.0f;
    float m_updateTime = 0.0f;
    KCFrameTimer m_frameTimer;
    // Measures the time between draw steps, so that a draw step is given the
    // time that really passed, whether or not the update before it ran.
    KCFrameTimer m_drawTimer;
    int m_drawCount = 0;
    int m_updateCount = 0;
    KCThread* m_soundThread = nullptr;

  private:
    KCApplication() = default;
};

// Engine singletons owned by the application (null outside init..shutdown).
extern KCAppWindow* gAppWindow;
extern KCRenderer* gRenderer;
extern KCFrameTimer* gFrameTimer;
// The command-line options; made by programMain.
extern KCPropertyMap* gOptionsMap;

// Process entry: keeps the command line as the options map and runs the
// registered game entry function, whose result is the exit code.
int programMain(int argc, char** argv);
// The "-name value" / "-flag" rules of the command line.
void parseOptions(KCPropertyMap& options, int argc, char** argv);

typedef int (*KCGameMainFunction)(intptr_t);
// Called from the game's static initialiser, before programMain.
void registerGameMain(KCGameMainFunction function);
// The close callback until the game replaces it: ends the process with -100500.
int exitDefault(intptr_t);

// Stops and joins every thread of ours, then ends the process at once with
// the code (no exit handlers run, so it is safe from any thread).
[[noreturn]] void endProcess(int code);

// 0 on this platform.
int getPlatform();
bool isLoopDrivenByHost();
// The sound thread: updates the sound manager every 10 ms until stopped.
int soundThreadMain(void*);
// Resource-event slot body: lets go of the resource entry holding the object.
int onResourceEvent(intptr_t object);
// When document is null: the load-error box, then the process ends with -1.
void abortIfXmlMissing(const void* document, const std::string& fileName);
