#pragma once

#include <cstdint>
#include <vector>

namespace KES
{
class KC_GUI_OBJECT;
struct KS_GUI_EVENT;
} // namespace KES

// Owns one widget tree for its holder (a window, a page item, a tutorial
// step), runs the passes from its root, remembers the last event a pass
// produced, and draws the tree level by level with each level grouped by
// texture so the renderer can batch it.
class KCGuiRoot
{
  public:
    KCGuiRoot();
    ~KCGuiRoot();
    KCGuiRoot(const KCGuiRoot&) = delete;
    KCGuiRoot& operator=(const KCGuiRoot&) = delete;

    void addWidget(KES::KC_GUI_OBJECT* widget);
    // Parent and owner are set; the widget's transform parent is left alone.
    void addWidgetKeepTransform(KES::KC_GUI_OBJECT* widget);
    // Deletes the whole tree under the root and forgets the draw levels, so a
    // root can be loaded again without leaking or drawing freed widgets.
    void clear();
    KES::KC_GUI_OBJECT* findById(int32_t id);

    KES::KS_GUI_EVENT* press();
    KES::KS_GUI_EVENT* release();
    KES::KS_GUI_EVENT* pointerMove();
    KES::KS_GUI_EVENT* update();
    KES::KS_GUI_EVENT* getLastEvent() const { return m_lastEvent; }

    void loadResources();
    void releaseResources();
    void setAlpha(float alpha);
    void setEnabled(bool enabled);

    void rebuildDrawLevels();
    void draw();

    KES::KC_GUI_OBJECT* getRoot() const { return m_root; }
    const std::vector<std::vector<KES::KC_GUI_OBJECT*>>& getDrawLevels() const { return m_drawLevels; }

  private:
    void collect(KES::KC_GUI_OBJECT* widget, int depth);

    KES::KS_GUI_EVENT* m_lastEvent = nullptr;
    KES::KC_GUI_OBJECT* m_root = nullptr;
    std::vector<std::vector<KES::KC_GUI_OBJECT*>> m_drawLevels;
};
