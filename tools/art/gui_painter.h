#pragma once

#include "tools/art/picture_catalog.h"
#include "tools/common/canvas.h"

namespace kestools
{

// Buttons, check boxes, the switch, sliders, bars, page dots, the cursor
// and the letterbox tiles.
Canvas paintControl(const PictureEntry& entry);

// The shop's offer pictures, sold-out seal and coin.
Canvas paintShopPicture(const PictureEntry& entry);

// Panels, nine-piece panels, the line box and list box parts.
Canvas paintPanel(const PictureEntry& entry);

} // namespace kestools
