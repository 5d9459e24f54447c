#pragma once

#include "engine/gui/gui_object.h"

namespace KES
{

// The abstract kinds that screens reach check boxes, progress bars and
// sliders through.
class KC_GUI_CHECKBOX_INTERFACE : public KC_GUI_OBJECT
{
  public:
    explicit KC_GUI_CHECKBOX_INTERFACE(int32_t id) : KC_GUI_OBJECT(id) {}
    virtual bool isChecked() = 0;
    virtual void setChecked(bool checked, bool immediately) = 0;
};

class KC_BASEPROGRESS : public KC_GUI_OBJECT
{
  public:
    explicit KC_BASEPROGRESS(int32_t id) : KC_GUI_OBJECT(id) {}
    virtual void refresh() = 0;
};

class KC_BASESLIDER : public KC_GUI_OBJECT
{
  public:
    explicit KC_BASESLIDER(int32_t id) : KC_GUI_OBJECT(id) {}
    virtual void setValue(float value) { (void)value; }
};

} // namespace KES
