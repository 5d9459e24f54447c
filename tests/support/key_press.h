#pragma once

#include "platform/os/events.h"

namespace kestest
{
// Queues a press and release of one key, as the next event pump reads them.
inline void pressKey(int key)
{
    plat::Event event;
    event.type = plat::EventType::KeyDown;
    event.key = key;
    plat::injectEvent(event);
    event.type = plat::EventType::KeyUp;
    plat::injectEvent(event);
}
} // namespace kestest
