#pragma once
#include <cstdint>

#include "engine/core/value_types.h"

namespace KES
{

// The 36-byte vertex every mesh hands to the renderer. Normals are carried
// but the render-state words in use keep lighting off.
struct KS_VERTEX
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float nx = 0.0f, ny = 0.0f, nz = 0.0f;
    KS_COLOR color;
    float u = 0.0f, v = 0.0f;

    void setColor(const KS_COLOR& c) { color = c; }
    void setUV(float pu, float pv)
    {
        u = pu;
        v = pv;
    }
};
static_assert(sizeof(KS_VERTEX) == 36, "the device reads 36-byte vertices");

// Point-sprite vertex (20 bytes); only its buffer exists, nothing writes it.
struct KS_POINT_VERTEX
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float size = 1.0f;
    KS_COLOR color;
};
static_assert(sizeof(KS_POINT_VERTEX) == 20, "point vertices are 20 bytes");

} // namespace KES
