#pragma once

#include "engine/gui/window.h"

// A window whose buttons do nothing by themselves: its owner listens to the
// clicks through the manager's event texts.
class KCWindow_Simple : public KCWindow
{
  protected:
    void onButton(int widgetId) override;
};
