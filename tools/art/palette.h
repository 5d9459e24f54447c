/*
 * Gives the painters one shared set of colours, each built from a hex constant on every call, so
 * changing a value here recolours every picture that uses it. The functions hold no state and can
 * be called in any order. The shadow tone takes its alpha from the caller, while callers thin the
 * fixed colours with withAlpha.
 */
#pragma once

#include "tools/common/canvas.h"

namespace kestools::palette
{

// One calm palette for every picture: deep sea blues and greens, warm
// cream paper and a soft gold accent.
inline Rgba night()
{
    return Rgba::hex(0x14283a);
}
inline Rgba deepSea()
{
    return Rgba::hex(0x1d3b52);
}
inline Rgba sea()
{
    return Rgba::hex(0x2b5a70);
}
inline Rgba felt()
{
    return Rgba::hex(0x2f6b5a);
}
inline Rgba feltDark()
{
    return Rgba::hex(0x1f4a3f);
}
inline Rgba teal()
{
    return Rgba::hex(0x3a9190);
}
inline Rgba mint()
{
    return Rgba::hex(0x8fd3c4);
}
inline Rgba gold()
{
    return Rgba::hex(0xe8b04a);
}
inline Rgba goldLight()
{
    return Rgba::hex(0xf7d98b);
}
inline Rgba goldDark()
{
    return Rgba::hex(0xb37a22);
}
inline Rgba cream()
{
    return Rgba::hex(0xfbf6ea);
}
inline Rgba paper()
{
    return Rgba::hex(0xf1e8d4);
}
inline Rgba ink()
{
    return Rgba::hex(0x1f2a36);
}
inline Rgba crimson()
{
    return Rgba::hex(0xb8322f);
}
inline Rgba slate()
{
    return Rgba::hex(0x8a9aa4);
}
inline Rgba white()
{
    return Rgba::hex(0xffffff);
}
inline Rgba shadow(float alpha)
{
    return Rgba::hex(0x08131c, alpha);
}

} // namespace kestools::palette
