/*
 * Turns a screen fraction into a position through one shared screen size, so setScreenSize must
 * run before setRelative for a new size to count.
 */
#include "engine/gui/transform_auto.h"

namespace KES
{

int KS_TRANSFORM3_AUTO::s_screenWidth = 1024;
int KS_TRANSFORM3_AUTO::s_screenHeight = 768;

void KS_TRANSFORM3_AUTO::assign(const KS_TRANSFORM3_AUTO& other)
{
    KS_TRANSFORM3::assign(other);
    relative = other.relative;
}

void KS_TRANSFORM3_AUTO::setRelative(float x, float y)
{
    relative.set(x, y);
    // At 1024 by 768, fractions 0.5 and 0.25 give 512 and 192.
    position.x = static_cast<float>(s_screenWidth) * x;
    position.y = static_cast<float>(s_screenHeight) * y;
}

void KS_TRANSFORM3_AUTO::setScreenSize(int width, int height)
{
    s_screenWidth = width;
    s_screenHeight = height;
}

} // namespace KES
