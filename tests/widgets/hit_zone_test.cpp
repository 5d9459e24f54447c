/*
 * Checks which points a KC_HIT_ZONE contains, for circles and rectangles placed by a transform. A
 * zone refers to its transform instead of holding a position, so the transform and its parents
 * must stay alive while points are tested.
 */
#include <gtest/gtest.h>

#include "engine/core/value_types.h"
#include "engine/gui/hit_zone.h"

using KES::KC_HIT_ZONE;
using KES::KS_TRANSFORM3;

TEST(HitZone, BordersAreOutside)
{
    KS_TRANSFORM3 circleAt;
    circleAt.setPosition(100, 100, 0);
    KS_TRANSFORM3 rectAt;
    rectAt.setPosition(100, 100, 0);
    // The pivot is subtracted from the position: a 40 by 20 rectangle then spans 80 to 120 across
    // and 90 to 110 down.
    rectAt.setPivot(20, 10, 0);

    KC_HIT_ZONE circle;
    circle.set(KC_HIT_ZONE::kCircle, &circleAt, 20, 0);
    KC_HIT_ZONE rect;
    rect.set(KC_HIT_ZONE::kRectangle, &rectAt, 40, 20);

    struct Case
    {
        const KC_HIT_ZONE* zone;
        float x, y;
        bool inside;
    };
    // Points on the border count as outside. For the circle of radius 20, (114, 114) gives 196 +
    // 196 = 392, below 400, while (115, 115) gives 450.
    const Case cases[] = {
        {&circle, 119, 100, true}, {&circle, 120, 100, false}, {&circle, 81, 100, true},
        {&circle, 80, 100, false}, {&circle, 114, 114, true},  {&circle, 115, 115, false},
        {&circle, 100, 100, true}, {&rect, 81, 91, true},      {&rect, 80, 100, false},
        {&rect, 100, 110, false},  {&rect, 100, 100, true},    {&rect, 119, 109, true},
        {&rect, 100, 90, false},   {&rect, 70, 100, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " kind " << c.zone->kind);
        EXPECT_EQ(c.zone->containsPoint(c.x, c.y), c.inside);
    }
}

TEST(HitZone, FollowsItsTransformChain)
{
    KS_TRANSFORM3 parent;
    parent.setPosition(50, 0, 0);
    KS_TRANSFORM3 at;
    at.setPosition(100, 100, 0);
    at.parent = &parent;
    KC_HIT_ZONE circle;
    circle.set(KC_HIT_ZONE::kCircle, &at, 10, 0);
    // The parent's offset adds up: 50 + 100 = 150.
    EXPECT_TRUE(circle.containsPoint(150, 100));
    EXPECT_FALSE(circle.containsPoint(100, 100));
}

TEST(HitZone, NoneAndMissingTransformContainNothing)
{
    KS_TRANSFORM3 at;
    KC_HIT_ZONE none;
    none.set(KC_HIT_ZONE::kNone, &at, 100, 100);
    EXPECT_FALSE(none.containsPoint(0, 0));
    KC_HIT_ZONE loose;
    // Kind and radius are filled in by hand, which leaves the zone without a transform.
    loose.kind = KC_HIT_ZONE::kCircle;
    loose.widthOrRadius = 100;
    EXPECT_FALSE(loose.containsPoint(0, 0));
}
