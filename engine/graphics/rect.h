#pragma once
#include <string>

#include "engine/core/value_types.h"

namespace KES
{

// Two corners, (x0, y0) and (x1, y1).
struct KS_RECTf
{
    KS_POINTf p0;
    KS_POINTf p1;

    KS_RECTf() = default;
    KS_RECTf(float x0, float y0, float x1, float y1) : p0(x0, y0), p1(x1, y1) {}

    // Four numbers split at single blanks (a trailing blank makes no extra
    // piece), each read under the "C" locale; with three pieces or fewer the
    // rectangle stays as it is.
    void setFromText(const char* text);
    void setFromText(const std::string& text) { setFromText(text.c_str()); }
};

} // namespace KES
