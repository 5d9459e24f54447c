#pragma once

#include "engine/core/listener.h"

// Receiver of the six option events (sound volume, music volume, window
// mode, cursor, card back, card faces). The base handlers do nothing; the
// constructor binds relays that forward to them, for each of those events a
// derived class has not bound already.
//
// The listener base is virtual so that a class deriving from both this and
// KES::gListener still has one handler map and registers once.
class gOptionsListener : public virtual KES::gListener
{
  public:
    gOptionsListener();
    ~gOptionsListener() override = default;

    virtual void onSoundVolume() {}
    virtual void onMusicVolume() {}
    virtual void onWindowMode() {}
    virtual void onCursor() {}
    virtual void onCardFaces() {}
    virtual void onCardBack() {}

    static void relaySoundVolume(void* object);
    static void relayMusicVolume(void* object);
    static void relayWindowMode(void* object);
    static void relayCursor(void* object);
    static void relayCardFaces(void* object);
    static void relayCardBack(void* object);
};
