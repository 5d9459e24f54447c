#pragma once

#include <string>

namespace KES
{
class G_ANIMATION;
class KC_GUI_IMAGE;
class KC_GUI_WLABEL;
} // namespace KES

// What the trophy screens show of a trophy, in one place for the pages and
// the earned-trophy popup.

// The image takes the picture's texture and the part of it the picture
// shows; nothing for a null image.
void showPicture(KES::KC_GUI_IMAGE* image, KES::G_ANIMATION& picture);
