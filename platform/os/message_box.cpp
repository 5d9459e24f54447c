#include "platform/os/message_box.h"

#include "platform/os/display.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace plat
{
namespace
{
// One box at a time, whichever thread asks; the sink is swapped under it too.
std::mutex& boxMutex()
{
    static std::mutex* mutex = new std::mutex; // outlives every thread that might still show a box
    return *mutex;
}

MessageBoxSink& sinkSlot()
{
    static MessageBoxSink* sink = new MessageBoxSink;
    return *sink;
}
} // namespace

void setMessageBoxSink(MessageBoxSink sink)
{
    std::lock_guard<std::mutex> lock(boxMutex());
    sinkSlot() = std::move(sink);
}

void showMessageBox(const std::string& caption, const std::string& text)
{
    std::lock_guard<std::mutex> lock(boxMutex());
    if (sinkSlot())
    {
        sinkSlot()(caption, text);
        return;
    }
    // KES_MESSAGE_BOXES=stderr keeps boxes off the display (test runs, where
    // nobody would click them away).
    const char* mode = std::getenv("KES_MESSAGE_BOXES");
    const bool toStderr = mode != nullptr && std::strcmp(mode, "stderr") == 0;
    // SDL's parentless box opens its own connection to the display, so it is
    // safe off the main thread as well.
    if (!toStderr && displayAvailable() &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(), nullptr) == 0)
        return;
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}
} // namespace plat
