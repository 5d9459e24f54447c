#include "game/logic/multiplier.h"

#include <algorithm>

float gcMultiplier::unitTime(int k) const
{
    return timeDecrease - float(k - 1) * timeReduction;
}

float gcMultiplier::blockTime(int k) const
{
    return float(actionToMultiplier) * unitTime(k);
}

void gcMultiplier::reset()
{
    value = 1;
    percent = 0.0f;
    time = 0.0f;
}

void gcMultiplier::addActionTime()
{
    // Past the last positive unit a move would take time away; it keeps the
    // last positive one instead.
    for (int k = value; k >= 1; --k)
    {
        const float unit = unitTime(k);
        if (unit > 0.0f)
        {
            time += unit;
            return;
        }
    }
}

int gcMultiplier::valueForTime(float t) const
{
    int k = 1;
    float rest = t;
    // Every positive block is at least as long as the one after it, so the
    // loop ends at the first block that does not fit or is not positive.
    for (;;)
    {
        const float block = blockTime(k);
        if (block <= 0.0f || rest - block < 0.0f)
            break;
        rest -= block;
        ++k;
    }
    return k;
}

float gcMultiplier::percentForTime(float t, int k) const
{
    float filled = t;
    for (int i = 1; i < k; ++i)
        filled -= blockTime(i);
    const float block = blockTime(k);
    if (block <= 0.0f)
        return k > 1 ? 1.0f : 0.0f;
    return filled / block;
}

bool gcMultiplier::step(float dt)
{
    if (time <= 0.0f)
    {
        // The step that ran the time out changed the value and left the
        // percent of the old block behind; it goes with the time.
        if (percent == 0.0f)
            return false;
        percent = 0.0f;
        return true;
    }
    time = std::max(0.0f, time - dt);
    const int next = valueForTime(time);
    if (next != value)
    {
        value = next;
        return true;
    }
    const float nextPercent = percentForTime(time, value);
    if (nextPercent != percent)
    {
        percent = nextPercent;
        return true;
    }
    return false;
}
