#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/gui/pages.h"
#include "engine/gui/window.h"

class gPackInfo;
class gPackProgress;

// One level button: label 2 the number, label 3 the saved result. Open
// state and texts are worked out anew at every load of resources.
class gLevel_Item : public KCPagesItem
{
  public:
    static constexpr int kNumberLabel = 2;
    static constexpr int kProgressLabel = 3;

    gLevel_Item(const pugi::xml_node& node, int index, const KCStringTable* strings);

    int handleMessage(int message, float x, float y, float z, intptr_t data) override;
    void loadResources() override;

    void setShowNumber(bool show) { m_showNumber = show; }
    bool isOpen() const { return m_open; }
    const std::wstring& getProgressText() const { return m_progressText; }
    const std::wstring& getNumberText() const { return m_numberText; }
    const std::wstring& getSeparator() const { return m_separator; }

  private:
    std::wstring m_separator;
    bool m_showNumber = false;
    std::wstring m_progressText;
    std::wstring m_numberText;
    bool m_open = true;
};

// One line of the per-level score sheet: 1 level number, 2 throws, 3 score.
class gLevel_Score_Item : public KCPagesItem
{
  public:
    gLevel_Score_Item(const pugi::xml_node& node, int index, const KCStringTable* strings);

    void fill(const gPackProgress* record);
    int getLevelNumber() const { return m_levelNumber; }

    // The score lines named by a window element's "gPagesScore" child (its
    // "file" attribute), built by the delegate while they load, hung under
    // the window and added to its event objects, which own them. Null
    // without that child.
    static KCPages* loadSheet(const pugi::xml_node& windowElement, KIPagesDelegate& delegate,
                              KCWindow& window);
    // Fills every score line of the sheet; nothing without a record.
    static void fillSheet(KCPages* sheet, const gPackProgress* record);

    // Every "/" at an odd position other than the last becomes a blank: the
    // separators between one-character balls go, spare marks stay.
    static std::wstring blankSeparators(const std::wstring& throws);

  private:
    int m_levelNumber = 0;
    std::wstring m_separator;
};

// The level grid of one pack, built from the pack description's "levels".
class gPages_Level : public KCPages
{
  public:
    explicit gPages_Level(gPackInfo* pack) : m_pack(pack) {}

    KCPagesItem* createItem(const pugi::xml_node& node, int index) override;
    void onItemClicked(KCPagesItem* item) override;

    gPackInfo* getPack() const { return m_pack; }

  private:
    static void onRestartAnswer(void* self, bool yes);

    gPackInfo* m_pack = nullptr;
    KCPagesItem* m_chosen = nullptr;
};

// "levels": the current pack's levels as a paged grid of numbered buttons,
// its background, name and score, and an optional score sheet.
class SG_WINDOW_LEVEL : public KCWindow, public KIPagesDelegate
{
  public:
    static constexpr int kBackButton = 1;
    static constexpr int kPackNameLabel = 2;
    static constexpr int kPackScoreLabel = 4;
    // The page indicator the shown grid turns its pages by (shown only for a
    // pack of two pages or more).
    static constexpr int kPageNumber = 6;

    SG_WINDOW_LEVEL() = default;
    ~SG_WINDOW_LEVEL() override;

    KCPagesItem* createItem(const pugi::xml_node& node, int index) override;

    // The grid of the pack, made on first use and owned by this window.
    gPages_Level* gridFor(gPackInfo* pack);
    gPages_Level* getShownGrid() const { return m_shownGrid; }
    KCPages* getScorePages() const { return m_scorePages; }

  protected:
    void onLoad(const pugi::xml_node& element) override;
    void onShowBegin() override;
    void onShown() override;
    void onHidden() override;
    void onButton(int widgetId) override;

  private:
    static void onCovered(void* self, KCWindow* blackScreen);

    gPages_Level* m_shownGrid = nullptr;
    // Added to the window's event objects, which own and delete it.
    KCPages* m_scorePages = nullptr;
    std::map<const gPackInfo*, std::unique_ptr<gPages_Level>> m_grids;
};
