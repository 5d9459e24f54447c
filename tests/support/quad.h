/*
 * Builds a rectangle as four vertices from parallel corner tables, so index i names one corner in
 * all of them: for quad(10, 20, 30, 40) corner 2 sits at (40, 60) with both texture coordinates at
 * uvScale.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/value_types.h"
#include "engine/graphics/vertex.h"

namespace kestest
{
// Four corners clockwise from the top left, one colour, UVs over 0..uvScale.
inline std::vector<KES::KS_VERTEX> quad(float x, float y, float w, float h, uint32_t argb = 0xFFFFFFFFu,
                                        float uvScale = 1.0f)
{
    std::vector<KES::KS_VERTEX> v(4);
    const float xs[4] = {x, x + w, x + w, x};
    const float ys[4] = {y, y, y + h, y + h};
    const float us[4] = {0, 1, 1, 0};
    const float vs[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i)
    {
        v[i].x = xs[i];
        v[i].y = ys[i];
        v[i].color = KES::KS_COLOR(argb);
        v[i].setUV(us[i] * uvScale, vs[i] * uvScale);
    }
    return v;
}
} // namespace kestest
