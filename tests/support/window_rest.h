#pragma once

#include <cmath>

#include "engine/gui/window.h"

// Shown, done with its show, and standing where it belongs. The end of a
// sliding show is told a frame or two before the slide lands, so a click
// aimed at a widget of a window that has only just stopped being busy may
// still miss it.
inline bool windowAtRest(const KCWindow* w)
{
    if (!w || !w->isShown() || w->isBusy())
        return false;
    const KES::KS_VECTOR3f& from = w->getOpenFromPlace().position;
    const KES::KS_VECTOR3f& place = w->getPosition().position;
    if (from.x == place.x && from.y == place.y)
        return true;
    const KES::KS_VECTOR3f& now = w->getCurrentTransform()->position;
    return std::fabs(now.x - place.x) < 0.5f && std::fabs(now.y - place.y) < 0.5f;
}
