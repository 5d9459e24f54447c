#pragma once

#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/value_types.h"
#include "engine/gui/gui_root.h"

class KCPaths;
class gLevelInfo;
class gPackProgress;
class gPlayer_Solitaire;

// One level of a pack: its file inside the pack folder and how many target
// cards it holds (the level is won when they are all gone).
class gPackLevel
{
  public:
    gPackLevel() = default;
    gPackLevel(const std::string& file, int targetCount) : m_file(file), m_targetCount(targetCount) {}

    const std::string& getFile() const { return m_file; }
    int getTargetCount() const { return m_targetCount; }

    std::string m_file;
    int m_targetCount = 0;
};

// One pack as its description file gives it.
class gPackInfo
{
  public:
    // Reads the description's "pack" element; level files are read through
    // the resource manager from the pack folder to count their targets.
    gPackInfo(const pugi::xml_node& pack, const std::string& folder, int index);
    gPackInfo(const gPackInfo&) = delete;
    gPackInfo& operator=(const gPackInfo&) = delete;

    KCGuiRoot& getGui() { return m_gui; }
    // The "levels" element as the description had it; the levels screen
    // builds its paged buttons from it.
    pugi::xml_node getLevelPagesXml() const { return m_levelsXml.first_child(); }
    const std::string& getName() const { return m_name; }
    const std::string& getNameInGame() const { return m_nameInGame; }
    const std::string& getFolder() const { return m_folder; }
    const std::string& getBackground() const { return m_background; }
    bool getShowLevelNumber() const { return m_showLevelNumber; }
    const KES::KS_POINTf& getSize() const { return m_size; }
    int getIndex() const { return m_index; }
    int getScoreToWin() const { return m_scoreToWin; }
    int getLevelCount() const { return static_cast<int>(m_levels.size()); }
    const gPackLevel* getLevel(int index) const;
    int getTotalTargetCount() const;

    // "a b" -> (a, b); fewer than two numbers -> (0, 0).
    static KES::KS_POINTf parseSize(const std::string& text);

  private:
    KCGuiRoot m_gui;
    pugi::xml_document m_levelsXml;
    std::vector<gPackLevel> m_levels;
    std::string m_name;
    std::string m_nameInGame;
    std::string m_folder;
    std::string m_background;
    bool m_showLevelNumber = false;
    KES::KS_POINTf m_size;
    int m_index = -1;
    int m_scoreToWin = 0;
};

// The game's level packs, found once at start-up, with the pack and level
// being played. Progress lookups go to the game context's current profile
// and find nothing while there is none.
class gPackList
{
  public:
    gPackList() = default;
    ~gPackList();
    gPackList(const gPackList&) = delete;
    gPackList& operator=(const gPackList&) = delete;

    // Mounts and reads "Pack01", "Pack02", ... until one is missing (a pack
    // may be a folder or a zip archive of that name). paths null: the
    // process's folders. Always true.
    bool scan(KCPaths* paths = nullptr);
    // "Pack%0*i" with width 2.
    static std::string folderName(int number);

    size_t getPackCount() const { return m_packs.size(); }
    gPackInfo* getPack(int index) const;
    gPackInfo* findPack(const std::string& name) const;
    void selectPack(int index);
    void setCurrentPackName(const std::string& name) { m_currentPackName = name; }
    const std::string& getCurrentPackName() const { return m_currentPackName; }
    void setCurrentLevel(int level) { m_currentLevel = level; }
    int getCurrentLevel() const { return m_currentLevel; }
    gPackInfo* getCurrentPack() const { return findPack(m_currentPackName); }
    int getCurrentPackIndex() const;
    const gPackLevel* getCurrentPackLevel() const;

    gPackProgress* getCurrentPackProgress() const;
    gLevelInfo* getCurrentLevelInfo() const;
    gPackProgress* findPackProgress(const std::string& name, int list) const;

    int getScoreMissing(const std::string& name, int list) const;
    bool areAllPacksWon(int list) const;

    // What winning the current level opens for the player: the next level
    // of the pack, the hard list's last level, and the next pack once the
    // pack's score reaches "score_2_win". player null: the current profile.
    void applyLevelWon(gPlayer_Solitaire* player = nullptr) const;

  private:
    std::vector<std::unique_ptr<gPackInfo>> m_packs;
    std::vector<std::string> m_mountedLists;
    std::string m_currentPackName;
    int m_currentLevel = -1;
};
