#pragma once

#include <cstdint>

namespace KES
{

struct KS_TRANSFORM3;

// The shape a widget tests the pointer against: a circle or a rectangle that
// follows a transform (not owned) through its parents.
struct KC_HIT_ZONE
{
    enum : int32_t
    {
        kNone = 0,
        kCircle = 1,
        kRectangle = 2
    };

    int32_t kind = kNone;
    float widthOrRadius = 0.0f;
    float height = 0.0f;
    KS_TRANSFORM3* transform = nullptr;

    // The spare arguments are accepted and ignored.
    void set(int32_t zoneKind, KS_TRANSFORM3* zoneTransform, float widthOrRadiusValue, float heightValue,
             float spare = 0.0f, int32_t spareInt = 0);
    void setWidth(float width) { widthOrRadius = width; }
    void setHeight(float h) { height = h; }

    // Strict: a point on the border is outside. A zone without transform
    // contains nothing.
    bool containsPoint(float x, float y) const;
};

} // namespace KES
