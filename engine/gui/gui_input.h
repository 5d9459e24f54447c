#pragma once

// What the widgets read from the input state: the pointer position in design
// pixels (integers converted to float) and the left button's edges of this
// frame. Without an input state the pointer is at (0, 0) and nothing is
// pressed.
void guiPointerPosition(float& x, float& y);
bool guiLeftButtonPressed();
bool guiLeftButtonReleased();
