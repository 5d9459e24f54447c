#pragma once

#include <memory>
#include <string>

#include "engine/gui/pages.h"
#include "engine/gui/window.h"
#include "engine/gui/window_manager.h"

class KCPageDots;

namespace KES
{
class G_TROPHY;
class KC_GUI_IMAGE;
class KC_GUI_WLABEL;
} // namespace KES

// One cell of the trophy pages: the trophy named by the element's "name_tr"
// with its open or closed picture, name, description and bonus.
class gcPagesItem_Trophy : public KCPagesItem
{
  public:
    static constexpr int kImage = 2;
    static constexpr int kName = 3;
    static constexpr int kDescription = 4;
    static constexpr int kBonus = 5;

    gcPagesItem_Trophy(const pugi::xml_node& node, int index, const KCStringTable* strings);

    // Refills from the trophy of the stored name.
    void refresh() override;

    const std::string& getTrophyName() const { return m_trophyName; }
    KES::KC_GUI_IMAGE* getImage() const { return m_image; }
    KES::KC_GUI_WLABEL* getNameLabel() const { return m_nameLabel; }
    KES::KC_GUI_WLABEL* getDescriptionLabel() const { return m_descriptionLabel; }
    KES::KC_GUI_WLABEL* getBonusLabel() const { return m_bonusLabel; }

  private:
    void fill(KES::G_TROPHY* trophy);

    std::string m_trophyName;
    std::wstring m_bonusTemplate;
    KES::KC_GUI_IMAGE* m_image = nullptr;
    KES::KC_GUI_WLABEL* m_nameLabel = nullptr;
    KES::KC_GUI_WLABEL* m_descriptionLabel = nullptr;
    KES::KC_GUI_WLABEL* m_bonusLabel = nullptr;
};

// "trophy": every trophy of the pages file on a paged grid, earned or not,
// turned by two arrows; hiding it goes back to the main menu.
class gcWindow_Trophy : public KCWindow, public KIPagesDelegate
{
  public:
    static constexpr int kPrevious = 1;
    static constexpr int kNext = 2;
    static constexpr int kClose = 3;

    gcWindow_Trophy();
    ~gcWindow_Trophy() override;

    static KCWindowCreator registerType(const std::string& name);

    void draw() override;
    void refresh() override;
    KCPagesItem* createItem(const pugi::xml_node& node, int index) override;
    void onPageChanged(int page) override;

    KCPages& getPages() { return m_pages; }
    KCPageDots* getDots() const { return m_dots.get(); }

  protected:
    void onLoad(const pugi::xml_node& element) override;
    void onGuiLoaded(const pugi::xml_node& element) override;
    void onSettings(const pugi::xml_node& element) override;
    void onShowBegin() override;
    void onHidden() override;
    void onOpen() override;
    void onClose() override;
    void onButton(int widgetId) override;

  private:
    void updateArrows();

    KCPages m_pages;
    std::unique_ptr<KCPageDots> m_dots;
    bool m_pagesAdded = false;
};
