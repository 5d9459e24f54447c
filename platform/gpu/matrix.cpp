/*
 * Fills arrays of 16 floats owned by the caller with identity, perspective and rotation matrices,
 * and multiplies two of them. The rotation is put together from three single-axis matrices by way
 * of the multiplication.
 */
#include "platform/gpu/matrix.h"

#include <cmath>
#include <cstring>

namespace plat::gpu
{
void matrixIdentity(float* out)
{
    std::memset(out, 0, 16 * sizeof(float));
    out[0] = out[5] = out[10] = out[15] = 1.0f;
}

void matrixPerspectiveFovLH(float* out, float fovY, float aspect, float zNear, float zFar)
{
    const float yScale = 1.0f / std::tan(fovY * 0.5f);
    const float xScale = yScale / aspect;
    std::memset(out, 0, 16 * sizeof(float));
    out[0] = xScale;
    out[5] = yScale;
    out[10] = zFar / (zFar - zNear);
    // Puts view z into w, so the later divide by w makes far things smaller.
    out[11] = 1.0f;
    // With zNear 1 and zFar 101, out[10] is 1.01 and this is -1.01: z = 1 gives 0, z = 101 gives
    // 101 / 101 = 1.
    out[14] = -zNear * zFar / (zFar - zNear);
}

void matrixYawPitchRoll(float* out, float yaw, float pitch, float roll)
{
    // Row-vector rotations: roll (z) first, then pitch (x), then yaw (y).
    const float cr = std::cos(roll), sr = std::sin(roll);
    const float cp = std::cos(pitch), sp = std::sin(pitch);
    const float cy = std::cos(yaw), sy = std::sin(yaw);
    const float rz[16] = {cr, sr, 0, 0, -sr, cr, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float rx[16] = {1, 0, 0, 0, 0, cp, sp, 0, 0, -sp, cp, 0, 0, 0, 0, 1};
    const float ry[16] = {cy, 0, -sy, 0, 0, 1, 0, 0, sy, 0, cy, 0, 0, 0, 0, 1};
    float zx[16];
    matrixMultiply(zx, rz, rx);
    matrixMultiply(out, zx, ry);
}

void matrixMultiply(float* out, const float* a, const float* b)
{
    // Gathered aside, since writing to out directly would overwrite inputs still to be read when
    // it is a or b.
    float r[16];
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[row * 4 + k] * b[k * 4 + col];
            r[row * 4 + col] = sum;
        }
    std::memcpy(out, r, sizeof(r));
}
} // namespace plat::gpu
