/*
 * Tests points against a circle or rectangle whose placement is composed from the transform chain
 * on each call, so a moved parent needs no update here.
 */
#include "engine/gui/hit_zone.h"

#include <algorithm>
#include <cmath>

#include "engine/core/value_types.h"

namespace KES
{

void KC_HIT_ZONE::set(int32_t zoneKind, KS_TRANSFORM3* zoneTransform, float widthOrRadiusValue,
                      float heightValue, float, int32_t)
{
    kind = zoneKind;
    transform = zoneTransform;
    widthOrRadius = widthOrRadiusValue;
    height = heightValue;
}

bool KC_HIT_ZONE::containsPoint(float x, float y) const
{
    if (!transform || (kind != kCircle && kind != kRectangle))
        return false;
    KS_TRANSFORM3 world;
    transform->composeWithParents(world);
    const float px = world.position.x;
    const float py = world.position.y;
    if (kind == kCircle)
    {
        // The radius is taken as it stands; world scale affects rectangles only.
        const float r = widthOrRadius;
        if (x > px + r || x < px - r || y > py + r || y < py - r)
            return false;
        const float dx = x - px;
        const float dy = y - py;
        return r > std::sqrt(dx * dx + dy * dy);
    }
    const float w = widthOrRadius * world.scale.x;
    const float h = height * world.scale.y;
    // A quick box around the position before the exact mapping.
    const float c = 0.5f * std::max(w, h);
    // For a 100 by 20 zone, c is 50 on both axes.
    if (!(px - c < x && x < px + c && py - c < y && y < py + c))
        return false;
    float lx = x;
    float ly = y;
    mapPointIntoTransform(lx, ly, world);
    // The mapped point is measured from a corner, hence the range from 0 to the scaled size.
    return 0.0f < lx && lx < w && 0.0f < ly && ly < h;
}

} // namespace KES
