/*
 * Connects the six option events to virtual handlers. Construction binds a static relay for each
 * event that is still unbound and hands over the object as an untyped pointer. When an event
 * fires, its relay casts that pointer back and calls the handler, so handlers in derived classes
 * are reached through ordinary virtual dispatch.
 */
#include "game/logic/options_listener.h"

#include "game/logic/game_events.h"

gOptionsListener::gOptionsListener()
{
    // The object pointer is stored as this class's own this, so the relays
    // cast back to exactly this type.
    void* self = static_cast<void*>(this);
    bindGameEventIfUnbound<kEventSoundVolume>(*this, self, &relaySoundVolume);
    bindGameEventIfUnbound<kEventMusicVolume>(*this, self, &relayMusicVolume);
    bindGameEventIfUnbound<kEventWindowMode>(*this, self, &relayWindowMode);
    bindGameEventIfUnbound<kEventCursor>(*this, self, &relayCursor);
    bindGameEventIfUnbound<kEventCardFaces>(*this, self, &relayCardFaces);
    bindGameEventIfUnbound<kEventCardBack>(*this, self, &relayCardBack);
}

void gOptionsListener::relaySoundVolume(void* object)
{
    // The cast is valid because the constructor stored exactly a gOptionsListener pointer; binding
    // this relay with a pointer to another base would break it.
    static_cast<gOptionsListener*>(object)->onSoundVolume();
}

void gOptionsListener::relayMusicVolume(void* object)
{
    static_cast<gOptionsListener*>(object)->onMusicVolume();
}

void gOptionsListener::relayWindowMode(void* object)
{
    static_cast<gOptionsListener*>(object)->onWindowMode();
}

void gOptionsListener::relayCursor(void* object)
{
    static_cast<gOptionsListener*>(object)->onCursor();
}

void gOptionsListener::relayCardFaces(void* object)
{
    static_cast<gOptionsListener*>(object)->onCardFaces();
}

void gOptionsListener::relayCardBack(void* object)
{
    static_cast<gOptionsListener*>(object)->onCardBack();
}
