#pragma once

#include "engine/gui/gui_object.h"

namespace KES
{

// The abstract kinds that screens reach check boxes and progress bars
// through.
class KC_GUI_CHECKBOX_INTERFACE : public KC_GUI_OBJECT
{
  public:
    explicit KC_GUI_CHECKBOX_INTERFACE(int32_t id) : KC_GUI_OBJECT(id) {}
    virtual bool isChecked() = 0;
    virtual void setChecked(bool checked, bool immediately) = 0;
};

// A fraction from 0 to 1 and the value it gives in a range; the holder
// shows it through refresh.
class KC_BASEPROGRESS : public KC_GUI_OBJECT
{
  public:
    explicit KC_BASEPROGRESS(int32_t id) : KC_GUI_OBJECT(id) {}

    float getPercent() const { return m_fraction * 100.0f; }
    // Clamped to 0..100 percent.
    void setPercent(float percent);
    virtual void refresh() = 0;

    bool isFull() const { return m_full; }
    float getValue() const { return m_value; }
    float getFraction() const { return m_fraction; }
    void setRange(float min, float max)
    {
        m_min = min;
        m_max = max;
    }

  protected:
    bool m_full = false;
    float m_min = 0.0f;
    float m_max = 100.0f;
    float m_value = 0.0f;
    float m_fraction = 0.0f;
};

} // namespace KES
