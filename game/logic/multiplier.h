#pragma once

// The time-driven score multiplier of a level. Each scored move adds the unit
// time of the current value; time runs down every frame, and the value is 1
// plus the number of whole blocks the remaining time covers. Value k has the
// unit time u(k) = timeDecrease - (k - 1) * timeReduction and the block
// b(k) = actionToMultiplier * u(k), the time that many moves take to fill it.
//
// Settings in which the blocks shrink to nothing are clamped: the block
// search stops at the last positive block, so the value never climbs past
// it and a move at the top value adds the last positive unit time.
struct gcMultiplier
{
    int actionToMultiplier = 0;
    float timeDecrease = 0.0f;
    float timeReduction = 0.0f;
    int value = 1;
    float percent = 0.0f;
    float time = 0.0f;

    float unitTime(int k) const;
    float blockTime(int k) const;

    // Value 1, percent 0, no time left.
    void reset();
    // A scored move at the current value.
    void addActionTime();
    // One frame of dt seconds. True when the value or the percent changed;
    // a change of value leaves the percent for the next step.
    bool step(float dt);

    // The value that t seconds of remaining time give.
    int valueForTime(float t) const;
    // How far t has filled the block of value k (0..1); 1 at a top value
    // whose own block is empty, 0 when no block exists at all.
    float percentForTime(float t, int k) const;
};
