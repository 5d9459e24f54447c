/*
 * Holds the installed host pointer and hands out a static default while it is null.
 */
#include "game/logic/play_host.h"

namespace
{
gcPlayHost g_defaultHost;
gcPlayHost* g_host = nullptr;
} // namespace

gcPlayHost* gcPlayHost::get()
{
    return g_host ? g_host : &g_defaultHost;
}

void gcPlayHost::install(gcPlayHost* host)
{
    g_host = host;
}
