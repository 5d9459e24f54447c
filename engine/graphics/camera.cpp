/*
 * Centres the eye on a width x height area and builds the view matrix from the eye, look and up
 * vectors. setup fills these and calls buildView, which writes the corrected axes back into them.
 * After changing a vector directly, call buildView again to refresh the matrix.
 */
#include "engine/graphics/camera.h"

#include <cmath>

namespace
{
const float kPi = 3.14159265358979323846f;

void normalize(float* v)
{
    const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector stays zero instead of turning into NaNs.
    if (len == 0.0f)
        return;
    v[0] /= len;
    v[1] /= len;
    v[2] /= len;
}

void cross(float* out, const float* a, const float* b)
{
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

float dot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
} // namespace

KCCamera::KCCamera(int width, int height)
{
    setup(width, height);
}

void KCCamera::setup(int width, int height)
{
    const float w = float(width), h = float(height);
    eye[0] = w * 0.5f;
    eye[1] = h * 0.5f;
    // The distance at which a height h spans 45 degrees, twice pi / 8: for h = 600 it is 300 /
    // 0.4142, about 724.
    eye[2] = (h * 0.5f) / std::tan(kPi / 8.0f);
    look[0] = 0.0f;
    look[1] = 0.0f;
    look[2] = 1.0f;
    up[0] = 0.0f;
    up[1] = 1.0f;
    up[2] = 0.0f;
    right[0] = right[1] = right[2] = 0.0f;
    view.m[0][3] = view.m[1][3] = view.m[2][3] = 0.0f;
    buildView();
}

void KCCamera::buildView()
{
    normalize(look);
    // up must not be parallel to look, or right comes out zero. From setup's values, (0,1,0) x
    // (0,0,1) gives (1,0,0).
    cross(right, up, look);
    normalize(right);
    cross(up, look, right);
    normalize(up);
    view.m[0][0] = right[0];
    view.m[0][1] = up[0];
    view.m[0][2] = look[0];
    view.m[0][3] = 0.0f;
    view.m[1][0] = right[1];
    view.m[1][1] = up[1];
    view.m[1][2] = look[1];
    view.m[1][3] = 0.0f;
    view.m[2][0] = right[2];
    view.m[2][1] = up[2];
    view.m[2][2] = look[2];
    view.m[2][3] = 0.0f;
    view.m[3][0] = -dot(right, eye);
    view.m[3][1] = -dot(up, eye);
    view.m[3][2] = -dot(look, eye);
    view.m[3][3] = 1.0f;
}
