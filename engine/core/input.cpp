/*
 * Keeps the keyboard and pointer state that the game polls, and feeds it from window events.
 * pumpMessages collects the waiting events and hands them one by one to handleEvent, which changes
 * the KCInput before the matching callback fires, so a callback sees the new state. ageKeys has to
 * run before the pump in each step: it turns earlier presses into held keys and releases into up
 * keys, which limits both to one step. Focus and close events leave this state alone and go to
 * windowProc.
 */
#include "engine/core/input.h"

#include "engine/core/app_window.h"
#include "engine/core/callback.h"
#include "engine/core/lifecycle.h"
#include "platform/os/events.h"

#include <vector>

KCInput* gInput = nullptr;
KES::KS_POINT* gPointerPosition = nullptr;

namespace
{
constexpr int kCapsLock = 20;

void setCapsState(KCInput* input, const plat::Event& event)
{
    // Shift and caps lock cancel each other out: with both active the entry is 0, with just one it
    // is 1.
    input->m_keys[kCapsLock] = event.shift != event.capsLock ? 1 : 0;
}

bool validKey(int key)
{
    return key >= 0 && key < KCInput::kKeyCount;
}

// Left, right and middle button: they type nothing, and a click between two
// key presses must not wipe what the first key typed in this frame.
bool isMouseButton(int key)
{
    return key == 1 || key == 2 || key == 4;
}
} // namespace

KCInput::KCInput()
{
    gInput = this;
    gPointerPosition = &m_pointer;
}

KCInput::~KCInput()
{
    // Cleared only while they still point here, so destroying an older input does not unhook a
    // newer one.
    if (gInput == this)
        gInput = nullptr;
    if (gPointerPosition == &m_pointer)
        gPointerPosition = nullptr;
}

void KCInput::ageKeys()
{
    m_typedText[0] = 0;
    m_lastKey = 0;
    for (int code = 0; code < kKeyCount; ++code)
    {
        uint8_t& counter = m_keys[code];
        if (counter == 255)
            counter = 0;
        else if (code != kCapsLock && counter > 0)
        {
            // A press of 1 becomes 2 here, and the wrap from 125 goes back to 2 rather than 1, so
            // a long-held key never reads as newly pressed.
            ++counter;
            if (counter > 125)
                counter = 2;
        }
    }
}

void KCInput::keyDown(int key, const std::wstring& typed)
{
    if (!validKey(key))
        return;
    m_lastKey = key;
    if (key != kCapsLock)
    {
        uint8_t& counter = m_keys[key];
        // Released earlier in this same frame and pressed again: a new press,
        // not a key that reads as up until its next repeat.
        if (counter == 255)
            counter = 1;
        else if (counter > 120)
            counter = 2;
        else
            ++counter;
    }
    if (!isControlKey(key) && !isMouseButton(key))
    {
        // At most five characters are copied; the second loop zeroes the rest, which also
        // terminates the text.
        int i = 0;
        for (; i < kTypedLength - 1 && i < static_cast<int>(typed.size()); ++i)
            m_typedText[i] = typed[static_cast<size_t>(i)];
        for (; i < kTypedLength; ++i)
            m_typedText[i] = 0;
    }
    KCCallback::call(keyDownCallback, key);
}

void KCInput::keyUp(int key)
{
    if (!validKey(key))
        return;
    if (key != kCapsLock)
        m_keys[key] = 255;
    KCCallback::call(keyUpCallback, key);
}

bool KCInput::isKeyPressed(int key) const
{
    return validKey(key) && m_keys[key] == 1;
}

bool KCInput::isKeyReleased(int key) const
{
    return validKey(key) && m_keys[key] == 255;
}

bool isControlKey(int key)
{
    switch (key)
    {
    case 8:
    case 13:
    case 16:
    case 17:
    case 20:
    case 27:
    case 45:
    case 46:
        return true;
    default:
        return key >= 35 && key <= 40;
    }
}

void handleEvent(KCInput* input, KCAppWindow* window, const plat::Event& event)
{
    using plat::EventType;
    switch (event.type)
    {
    case EventType::KeyDown:
        setCapsState(input, event);
        input->keyDown(event.key, event.text);
        break;
    case EventType::KeyUp:
        input->keyUp(event.key);
        break;
    case EventType::ButtonDown:
    case EventType::ButtonUp:
    {
        // SDL reports where a click happened without a motion event before
        // it when the pointer jumped; the game expects to have seen the move.
        KES::KS_POINT at =
            window != nullptr ? window->mapPointer(event.x, event.y) : KES::KS_POINT{event.x, event.y};
        // Compared in mapped coordinates, because m_pointer holds a mapped position.
        if (at.x != input->m_pointer.x || at.y != input->m_pointer.y)
        {
            plat::Event move;
            move.type = EventType::MouseMove;
            // The raw coordinates are passed on, since the MouseMove case maps them itself; mapped
            // ones would be converted twice.
            move.x = event.x;
            move.y = event.y;
            handleEvent(input, window, move);
        }
        if (event.type == EventType::ButtonDown)
            input->keyDown(event.key);
        else
            input->keyUp(event.key);
        break;
    }
    case EventType::MouseMove:
        // Saved before the pointer is overwritten, so the callback can work out the movement from
        // both positions.
        input->m_previousPointer = input->m_pointer;
        input->m_pointer =
            window != nullptr ? window->mapPointer(event.x, event.y) : KES::KS_POINT{event.x, event.y};
        KCCallback::call(mouseMoveCallback, 0);
        break;
    case EventType::FocusGained:
    case EventType::FocusLost:
    case EventType::Close:
        windowProc(event);
        break;
    }
}

void pumpMessages(KCInput* input, KCAppWindow* window)
{
    if (input == nullptr || window == nullptr)
        return;
    std::vector<plat::Event> events;
    window->pollEvents(events);
    for (const plat::Event& event : events)
        handleEvent(input, window, event);
}
