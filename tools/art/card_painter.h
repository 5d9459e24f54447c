#pragma once

#include "tools/common/canvas.h"
#include "tools/common/shapes.h"

namespace kestools
{

// Geometry of one sheet cell and the card drawn inside it. The card keeps a
// margin to the cell edge for the highlight glow.
struct CardGeometry
{
    static constexpr int kCellWidth = 84;
    static constexpr int kCellHeight = 116;
    static constexpr int kColumns = 13;
    static constexpr int kRows = 6;
    static constexpr float kInset = 4.0f;
    static constexpr float kRadius = 7.0f;
};

enum class FaceStyle
{
    Classic = 0,   // two colours, corner indices and pip layouts
    LargePrint = 1 // four colours, big rank and one big suit
};

// Paints a whole 13 x 6 card sheet of one face style: the faces by suit in
// rows 0-3, thirteen backs in row 4 and the base, target, highlight, joker
// and bonus pictures in row 5.
Canvas paintCardSheet(FaceStyle style);

// One back on a cell-sized canvas, for the options screen's choices.
Canvas paintCardBack(int index);

// Three fanned cards of a face set on a width x height canvas, for the
// options screen's choices.
Canvas paintFacePreview(FaceStyle style, int width, int height);

} // namespace kestools
