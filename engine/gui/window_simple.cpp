#include "engine/gui/window_simple.h"

void KCWindow_Simple::onButton(int) {}
