#pragma once

#include "engine/graphics/sprite.h"
#include "engine/gui/gui_interfaces.h"

class KCCallback;

namespace pugi
{
class xml_node;
}

namespace KES
{

// A bar and its filled part from one texture of two halves side by side:
// the empty bar on the left, the full bar on the right. Each time the bar
// becomes full it runs its callback once.
class KC_GUI_PROGRESS_BAR : public KC_BASEPROGRESS
{
  public:
    KC_GUI_PROGRESS_BAR();
    ~KC_GUI_PROGRESS_BAR() override;

    // Both sprites read the element (the sprite keys); the id comes from
    // "ID".
    void loadXml(const pugi::xml_node& element);
    // Not owned; called with the bar as argument.
    void setFullCallback(KCCallback* callback) { m_fullCallback = callback; }

    void refresh() override;
    void draw() override;
    void loadResources() override;
    void releaseResources() override;
    void setAlpha(float alpha) override;
    KS_TEXTURE* getTexture() override { return m_bar.getTexture(); }

    const KS_POINTf& getBarSize() const { return m_size; }
    G_SPRITE& getBar() { return m_bar; }
    G_SPRITE& getFill() { return m_fill; }

  private:
    KCCallback* m_fullCallback = nullptr;
    bool m_armed = true;
    KS_POINTf m_size{-1.0f, -1.0f};
    G_SPRITE m_bar;
    G_SPRITE m_fill;
};

} // namespace KES
