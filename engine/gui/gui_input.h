#pragma once

// What the widgets read from the input state: the pointer position in design
// pixels (integers converted to float) and the left button's edges of this
// frame. Without an input state the pointer is at (0, 0) and nothing is
// pressed.
void guiPointerPosition(float& x, float& y);
bool guiLeftButtonPressed();
bool guiLeftButtonReleased();

// While one lives, the pointer reads as far outside every widget: a window
// that a modal window covers, or whose input is locked, runs its widgets'
// periodic hover tests as if the pointer had left them. Main thread only.
class KCGuiPointerAway
{
  public:
    explicit KCGuiPointerAway(bool away);
    ~KCGuiPointerAway();
    KCGuiPointerAway(const KCGuiPointerAway&) = delete;
    KCGuiPointerAway& operator=(const KCGuiPointerAway&) = delete;

  private:
    bool m_previous = false;
};
