#pragma once

#include "tools/art/picture_catalog.h"
#include "tools/common/canvas.h"

namespace kestools
{

// A trophy badge: a round medal with the emblem of its kind of trophy.
Canvas paintTrophyBadge(const PictureEntry& entry);

} // namespace kestools
