#pragma once

#include <vector>

#include "tools/common/canvas.h"

namespace kestools
{

struct Vec2
{
    float x = 0.0f;
    float y = 0.0f;
};

// Signed distance shapes for the painters; every shape is in pixels.
Sdf circle(float cx, float cy, float r);
Sdf ellipse(float cx, float cy, float rx, float ry);
// Rectangle from its top left corner and size, corners rounded by radius.
Sdf roundedRect(float x, float y, float w, float h, float radius);
// Rounded rectangle centred on (cx, cy), turned by angle radians.
Sdf rotatedRect(float cx, float cy, float w, float h, float radius, float angle);
// The shape drawn turned by angle radians around (cx, cy).
Sdf rotated(Sdf a, float cx, float cy, float angle);
Sdf capsule(float ax, float ay, float bx, float by, float r);
Sdf polygon(std::vector<Vec2> points);
// Regular star with the given number of points, first point up.
Sdf star(float cx, float cy, float outer, float inner, int points, float rotation = 0.0f);

Sdf unite(Sdf a, Sdf b);
Sdf intersect(Sdf a, Sdf b);
Sdf subtract(Sdf a, Sdf b);
// Grows (positive) or shrinks (negative) a shape.
Sdf offset(Sdf a, float amount);
// A band of the given width centred on the shape's outline.
Sdf outline(Sdf a, float width);

// Card suits, centred at (cx, cy), about size pixels tall.
enum class Suit
{
    Spades = 0,
    Hearts = 1,
    Clubs = 2,
    Diamonds = 3
};
Sdf suitShape(Suit suit, float cx, float cy, float size);
// Suit shape turned upside down, for the lower half of a card.
Sdf suitShapeFlipped(Suit suit, float cx, float cy, float size);

// Box of a shape's probable extent, for limiting fills.
Box boxAround(float cx, float cy, float halfW, float halfH);

} // namespace kestools
