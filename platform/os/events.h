#pragma once
#include <string>

namespace plat
{
// What the event pump hands to the engine, already in the engine's terms:
// keys as Windows virtual-key numbers, mouse buttons as key codes 1, 2, 4.
enum class EventType
{
    KeyDown,
    KeyUp,
    ButtonDown,
    ButtonUp,
    MouseMove,
    FocusGained,
    FocusLost,
    Close,
};

// The key number of a character that came without a key of its own (an
// input method, a remapped or synthetic key): it goes down and up at once.
constexpr int kTextOnlyKey = 231;

struct Event
{
    EventType type = EventType::Close;
    // Virtual-key number for keys, 1 (left) / 2 (right) / 4 (middle) for buttons.
    int key = 0;
    // Modifier state at the time of a key event.
    bool shift = false;
    bool capsLock = false;
    bool repeat = false;
    // Characters the key press typed (UTF-32), empty when it typed none.
    std::wstring text;
    // Pointer position in window client pixels.
    int x = 0;
    int y = 0;
};

// Queues an event as if the window system had sent it; the next pump
// delivers it after the real events. Game-flow tests script input this way.
void injectEvent(const Event& event);
} // namespace plat
