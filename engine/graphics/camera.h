#pragma once
#include "engine/graphics/matrix4.h"

// A camera placed so that the plane z = 0 shows a design area of width x
// height pixels 1:1 (together with the renderer's fixed view flip).
class KCCamera
{
  public:
    KCCamera(int width, int height);

    void setup(int width, int height);
    // Rebuilds the orthonormal basis and the left-handed look-at view.
    void buildView();

    KES::KS_MATRIX4 view;
    float eye[3] = {0, 0, 0};
    float look[3] = {0, 0, 0};
    float up[3] = {0, 0, 0};
    float right[3] = {0, 0, 0};
};
