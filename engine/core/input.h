#pragma once
#include "engine/core/value_types.h"

#include <cstdint>
#include <string>

class KCAppWindow;
namespace plat
{
struct Event;
}

// Keyboard and mouse state, indexed by Windows virtual-key numbers (mouse
// buttons are 1 left, 2 right, 4 middle). Counter values: 0 up, 1 pressed
// this frame, 2..125 held, 255 released this frame. Code 20 is no counter:
// it is 1 exactly when one of shift and caps lock is active.
class KCInput
{
  public:
    static constexpr int kKeyCount = 256;
    static constexpr int kTypedLength = 6;
    static constexpr int kTouchSlots = 11;

    struct Touch
    {
        int id = -1;
        KES::KS_POINT position;
    };

    // Publishes itself as gInput and its pointer position as gPointerPosition.
    KCInput();
    ~KCInput();

    // Once per update step, before the pump.
    void ageKeys();
    // A key or button went down; typed holds what the key typed (ignored for
    // control keys). Fires the key-down callback.
    void keyDown(int key, const std::wstring& typed = std::wstring());
    void keyUp(int key);
    bool isKeyPressed(int key) const;
    bool isKeyReleased(int key) const;

    uint8_t m_keys[kKeyCount] = {};
    wchar_t m_typedText[kTypedLength] = {};
    int m_lastKey = 0;
    KES::KS_POINT m_pointer;
    KES::KS_POINT m_previousPointer;
    Touch m_touches[kTouchSlots];
};

// Backspace, enter, shift, control, caps lock, escape, end, home, the
// arrows, insert and delete: keys that type nothing.
bool isControlKey(int key);

// Takes every waiting window event and turns it into input state and the
// key, button, pointer, focus and close callbacks.
void pumpMessages(KCInput* input, KCAppWindow* window);
// Handles one event as the pump does (used by the pump and by tests).
void handleEvent(KCInput* input, KCAppWindow* window, const plat::Event& event);

extern KCInput* gInput;
extern KES::KS_POINT* gPointerPosition;
