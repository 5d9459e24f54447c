#pragma once

#include <string>
#include <vector>

#include "engine/core/listener.h"
#include "engine/gui/pages.h"
#include "engine/gui/window.h"
#include "engine/gui/window_manager.h"

class KCTutorialStep;
class gPackInfo;

// One pack button: the pack's own widget tree, borrowed from the pack,
// with the player's score in label 3.
class gcPagesItem_Pack : public KCPagesItem
{
  public:
    static constexpr int kScoreLabel = 3;

    gcPagesItem_Pack(gPackInfo* pack, int index);
    ~gcPagesItem_Pack() override;

    int handleMessage(int message, float x, float y, float z, intptr_t data) override;
    void refresh() override;

    gPackInfo* getPack() const { return m_pack; }
    const std::wstring& getScoreText() const { return m_scoreText; }

  private:
    std::wstring m_scoreText;
    gPackInfo* m_pack = nullptr;
};

// The pack grid: one item per pack of the pack list; XML children make none.
class gcPages_Pack : public KCPages
{
  public:
    void loadFromXml(const pugi::xml_node& node, const KCStringTable* strings) override;
    void loadFromFile(const std::string& resourceName) override;
    KCPagesItem* createItem(const pugi::xml_node& node, int index) override;
    void refreshPackItems();

  private:
    void addPackItems(bool appendToTree);
};

// "packs": the packs as a paged grid. A pack with progress in the current
// difficulty opens the levels screen through the black screen; any other
// shows "pack_lock".
class gcWindow_Pack : public KCWindow, public KIPagesDelegate, public KES::gListener
{
  public:
    static constexpr int kBackButton = 1;
    static constexpr int kEasyLabel = 2;
    static constexpr int kHardLabel = 3;

    gcWindow_Pack();
    ~gcWindow_Pack() override;

    static KCWindowCreator registerType(const std::string& name);

    KCPagesItem* createItem(const pugi::xml_node& node, int index) override;
    void onItemClicked(KCPagesItem* item) override;
    void refresh() override;

    gcPages_Pack& getPages() { return m_pages; }
    bool isBackToMenu() const { return m_backToMenu; }

  protected:
    void onLoad(const pugi::xml_node& element) override;
    void onGuiLoaded(const pugi::xml_node& element) override;
    void onShowBegin() override;
    void onShown() override;
    void onHideBegin() override;
    void onHidden() override;
    void onButton(int widgetId) override;

  private:
    static void onCovered(void* self, KCWindow* blackScreen);
    static void onTutorialStepStarted(void* self, KCTutorialStep* step);
    static void onTutorialStepCompleted(void* self, KCTutorialStep* step);
    static void onTutorialFinished(void* self);
    void restoreTutorialWidgets();
    void refreshItems();

    gcPages_Pack m_pages;
    bool m_pagesAdded = false;
    bool m_backToMenu = false;
    int m_pageNumberId = 0;
    bool m_hasPageNumber = false;
    std::vector<KES::KC_GUI_OBJECT*> m_disabledWidgets;
    std::vector<KES::KC_GUI_OBJECT*> m_hiddenWidgets;
};
