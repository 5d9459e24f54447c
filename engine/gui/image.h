#pragma once

#include <cstdint>
#include <string>

#include "engine/gui/gui_object.h"

namespace pugi
{
class xml_node;
}

namespace KES
{

class G_ANIMATION;

// A sprite animation read from the widget's own element, drawn on the
// widget's transform. The only kind that reports a texture for grouping.
class KC_GUI_IMAGE : public KC_GUI_OBJECT
{
  public:
    explicit KC_GUI_IMAGE(const pugi::xml_node& element);
    ~KC_GUI_IMAGE() override;

    KS_GUI_EVENT* update() override;
    void draw() override;
    // The image never sets a code itself; a holder may.
    KS_GUI_EVENT* onRelease() override { return eventIfSet(); }
    KS_GUI_EVENT* onPress() override { return eventIfSet(); }
    float getWidth() override;
    float getHeight() override;
    KS_TEXTURE* getTexture() override;
    void loadResources() override;
    void releaseResources() override;
    void setAlpha(float alpha) override;

    const std::string& getTextureName() const;
    G_ANIMATION* getAnimation() const { return m_animation; }
    void setTexture(const std::string& name);

  private:
    G_ANIMATION* m_animation = nullptr;
};

} // namespace KES
