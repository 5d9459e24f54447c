/*
 * Keeps two factory pointers for the whole program, null until install sets them; a later install
 * replaces both.
 */
#include "game/logic/window_factories.h"

namespace
{
KCWindowFactory g_screens = nullptr;
KCWindowFactory g_hud = nullptr;
} // namespace

void gcWindowFactories::install(KCWindowFactory screens, KCWindowFactory hud)
{
    g_screens = screens;
    g_hud = hud;
}

KCWindowFactory gcWindowFactories::screens()
{
    return g_screens;
}

KCWindowFactory gcWindowFactories::hud()
{
    return g_hud;
}
