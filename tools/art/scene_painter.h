#pragma once

#include "tools/art/picture_catalog.h"
#include "tools/common/canvas.h"

namespace kestools
{

// Full-screen backgrounds, the logo, the loading splashes and spinner.
Canvas paintScene(const PictureEntry& entry);

} // namespace kestools
