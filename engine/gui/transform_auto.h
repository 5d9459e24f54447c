#pragma once

#include "engine/core/value_types.h"

namespace KES
{

// A transform whose position may be given as a fraction of the screen size.
// One screen size serves every instance; changing it later does not move
// transforms placed before.
struct KS_TRANSFORM3_AUTO : public KS_TRANSFORM3
{
    KS_POINTf relative;

    KS_TRANSFORM3_AUTO() = default;

    using KS_TRANSFORM3::assign;
    // The transform part as KS_TRANSFORM3::assign copies it, and the
    // relative position.
    void assign(const KS_TRANSFORM3_AUTO& other);
    // Stores the fraction and places position x and y at that fraction of
    // the screen size (z unchanged).
    void setRelative(float x, float y);

    static void setScreenSize(int width, int height);
    static int getScreenWidth() { return s_screenWidth; }
    static int getScreenHeight() { return s_screenHeight; }

  private:
    static int s_screenWidth;
    static int s_screenHeight;
};

} // namespace KES
