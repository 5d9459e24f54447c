#pragma once

#include <map>
#include <string>

#include "engine/gui/pages.h"
#include "engine/gui/window.h"
#include "game/logic/level_end_windows.h"

// "gameplay_finish": ends a level with the last throw's word, the level
// number, this run's and the saved result and, on a pack's last level, the
// points the pack still lacks. The button that hid it picks the next level
// command.
class SG_FINISH_PANEL : public KCWindow, public gcFinishPanel
{
  public:
    enum Button
    {
        kNextLevel = 1,
        kRestart = 2,
        kLevels = 3
    };
    static constexpr int kWordLabel = 4;
    static constexpr int kLevelLabel = 5;
    static constexpr int kResultLabel = 6;
    static constexpr int kSavedLabel = 7;
    static constexpr int kMissingLabel = 8;

    // kind 0 strike, 1 spare, 2 other.
    void setThrowResult(int kind, int count) override;
    void setResultTexts(const std::wstring& first, const std::wstring& second) override;

    int getLastButton() const { return m_lastButton; }
    const std::map<std::string, std::string>& getSettings() const { return m_settings; }
    // The pack's score lines when the window file names them ("gPagesScore",
    // as on the levels screen), else null.
    KCPages* getScorePages() const { return m_scorePages; }

  protected:
    void onLoad(const pugi::xml_node& element) override;
    void onSettings(const pugi::xml_node& element) override;
    void onShowBegin() override;
    void onHidden() override;
    void onButton(int widgetId) override;

  private:
    // Builds the score lines while they load.
    struct ScoreLines : KIPagesDelegate
    {
        KCPagesItem* createItem(const pugi::xml_node& node, int index) override;
    };

    int m_lastButton = 0;
    std::wstring m_template5;
    std::wstring m_template6;
    std::wstring m_template7;
    std::wstring m_template8;
    std::map<std::string, std::string> m_settings;
    // Where the file puts Play again beside the level list; alone, it
    // stands in the middle.
    float m_restartX = 0.0f;
    bool m_restartPlaced = false;
    ScoreLines m_scoreLines;
    // Added to the window's event objects, which own and delete it.
    KCPages* m_scorePages = nullptr;
};
