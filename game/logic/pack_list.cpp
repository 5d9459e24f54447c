/*
 * Finds the numbered pack folders, mounts them and turns each description into a gPackInfo, then
 * answers questions about the packs and the player's standing in them. scan has to run before a
 * lookup can find a pack. The current pack is held by name and searched for on each request, while
 * the level is a plain index into that pack. Progress is not kept here: it is fetched from a
 * player profile by pack name and list, and applyLevelWon writes what a win opens back to that
 * profile.
 */
#include "game/logic/pack_list.h"

#include <cstdio>
#include <sstream>

#include "engine/core/application.h"
#include "engine/core/text.h"
#include "engine/data/paths.h"
#include "engine/data/resource_manager.h"
#include "engine/gui/gui_object.h"
#include "engine/gui/widget_xml.h"
#include "game/logic/game_context.h"
#include "game/logic/player.h"
#include "game/logic/required_xml.h"

namespace
{
// A card without the isSpecial flag is not a target, and a level without a card gives 0.
int countTargets(const pugi::xml_node& level)
{
    int count = 0;
    for (pugi::xml_node card = level.child("card"); card; card = card.next_sibling())
    {
        if (card.type() == pugi::node_element && card.attribute("isSpecial").as_bool(false))
            ++count;
    }
    return count;
}
} // namespace

gPackInfo::gPackInfo(const pugi::xml_node& pack, const std::string& folder, int index)
    : m_folder(folder), m_index(index)
{
    m_name = pack.attribute("name").value();
    m_nameInGame = pack.attribute("name_in_game").value();
    m_background = pack.attribute("background").value();
    m_scoreToWin = parseIntC(pack.attribute("score_2_win").value());
    m_size = parseSize(pack.attribute("size").value());
    m_showLevelNumber = pack.attribute("show_lvl_number").as_bool(false);

    if (pugi::xml_node gui = pack.child("GUI"))
    {
        // The GUI tree has to be loaded before its texts can be localized, since localizeGui works
        // on the finished root.
        loadGuiFromXml(&m_gui, gui);
        localizeGui(m_gui.getRoot(), gGameContext::getStringTable());
    }

    const pugi::xml_node levels = pack.child("levels");
    if (!levels)
        return;
    // A deep copy, because scan releases the description once the pack is built while the levels
    // screen still reads this element later.
    m_levelsXml.append_copy(levels);
    for (pugi::xml_node child = levels.first_child(); child; child = child.next_sibling())
    {
        if (child.type() != pugi::node_element)
            continue;
        const std::string file = child.attribute("file").value();
        int targets = 0;
        if (!file.empty())
        {
            // Resource names are the folder, a space and the file, as in "Pack01 Description.xml".
            const std::string resourceName = folder + " " + file;
            targets = countTargets(requiredRoot(resourceName));
            // The level file was needed just for its target count, so it is let go at once instead
            // of staying loaded for each level of each pack.
            if (gResourceManager)
                gResourceManager->releaseByName(resourceName);
        }
        // An element without a file still gets an entry, with 0 targets, so level indices keep
        // matching the element order.
        m_levels.emplace_back(file, targets);
    }
}

const gPackLevel* gPackInfo::getLevel(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_levels.size())
        return nullptr;
    return &m_levels[static_cast<size_t>(index)];
}

int gPackInfo::getTotalTargetCount() const
{
    int total = 0;
    for (const gPackLevel& level : m_levels)
        total += level.m_targetCount;
    return total;
}

KES::KS_POINTf gPackInfo::parseSize(const std::string& text)
{
    std::istringstream in(text);
    // The classic locale keeps the decimal point a dot whatever the global locale is, so "1.5 2"
    // gives (1.5, 2) everywhere.
    in.imbue(std::locale::classic());
    float x = 0.0f;
    float y = 0.0f;
    if (!(in >> x >> y))
        return KES::KS_POINTf(0.0f, 0.0f);
    return KES::KS_POINTf(x, y);
}

// Undoes the mounts of scan: garbage is collected first, then the listed resources are unmounted,
// then the pack folders. Without a resource manager there is nothing to undo.
gPackList::~gPackList()
{
    if (!gResourceManager)
        return;
    gResourceManager->collectGarbage();
    for (const std::string& list : m_mountedLists)
        gResourceManager->unmount(list.c_str());
    for (const std::unique_ptr<gPackInfo>& pack : m_packs)
        gResourceManager->unmount(pack->getFolder().c_str());
}

std::string gPackList::folderName(int number)
{
    char buffer[32];
    // Two is a minimum width: 1 gives "Pack01", 12 gives "Pack12" and 100 gives "Pack100".
    std::snprintf(buffer, sizeof buffer, "Pack%0*i", 2, number);
    return buffer;
}

bool gPackList::scan(KCPaths* paths)
{
    KCPaths& folders = paths ? *paths : KCPaths::instance();
    for (int number = 1;; ++number)
    {
        const std::string folder = folderName(number);
        // The first missing number ends the search, so with Pack01 and Pack03 present but no
        // Pack02, just Pack01 is found.
        if (folders.getPathKind(folders.getResourcesDir() + folder) == 0)
            break;
        if (gResourceManager)
            gResourceManager->mount(folder.c_str());
        const std::string descriptionName = folder + " Description.xml";
        const pugi::xml_node root = requiredRoot(descriptionName);
        for (pugi::xml_node item = root.child("resource_list").first_child(); item;
             item = item.next_sibling())
        {
            if (item.type() != pugi::node_element)
                continue;
            const std::string list = item.attribute("value").value();
            // Remembered for the destructor. These lists are mounted before the gPackInfo is
            // built, because its constructor already loads the GUI and the level files.
            m_mountedLists.push_back(list);
            if (gResourceManager)
                gResourceManager->mount(list.c_str());
        }
        // Folder numbers start at 1 and pack indices at 0, so Pack01 becomes index 0. The index
        // equals the position in m_packs, which applyLevelWon relies on to find the next pack.
        m_packs.emplace_back(new gPackInfo(root.child("pack"), folder, number - 1));
        if (gResourceManager)
            gResourceManager->releaseByName(descriptionName);
    }
    return true;
}

gPackInfo* gPackList::getPack(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_packs.size())
        return nullptr;
    return m_packs[static_cast<size_t>(index)].get();
}

gPackInfo* gPackList::findPack(const std::string& name) const
{
    for (const std::unique_ptr<gPackInfo>& pack : m_packs)
        if (pack->getName() == name)
            return pack.get();
    return nullptr;
}

void gPackList::selectPack(int index)
{
    // An index out of range leaves the current selection as it was.
    if (const gPackInfo* pack = getPack(index))
        m_currentPackName = pack->getName();
}

int gPackList::getCurrentPackIndex() const
{
    const gPackInfo* pack = getCurrentPack();
    return pack ? pack->getIndex() : -1;
}

const gPackLevel* gPackList::getCurrentPackLevel() const
{
    const gPackInfo* pack = getCurrentPack();
    return pack ? pack->getLevel(m_currentLevel) : nullptr;
}

gPackProgress* gPackList::getCurrentPackProgress() const
{
    return findPackProgress(m_currentPackName, gPlayer_Solitaire::kListCurrent);
}

gLevelInfo* gPackList::getCurrentLevelInfo() const
{
    gPackProgress* record = getCurrentPackProgress();
    return record ? record->getLevel(m_currentLevel) : nullptr;
}

gPackProgress* gPackList::findPackProgress(const std::string& name, int list) const
{
    gPlayer_Solitaire* player = gGameContext::getCurrentPlayer();
    return player ? player->findPackProgress(name, list) : nullptr;
}

// Points still needed to win the pack: with 50 to win, a score of 42 gives 8 and a score of 55
// gives 0. An unknown pack or a missing record also gives 0, so 0 alone does not prove the pack is
// won.
int gPackList::getScoreMissing(const std::string& name, int list) const
{
    const gPackInfo* pack = findPack(name);
    const gPackProgress* record = findPackProgress(name, list);
    if (!pack || !record)
        return 0;
    const int score = record->getScore();
    return pack->getScoreToWin() >= score ? pack->getScoreToWin() - score : 0;
}

// A pack without a progress record counts as not won; with no packs at all the answer is true.
bool gPackList::areAllPacksWon(int list) const
{
    for (const std::unique_ptr<gPackInfo>& pack : m_packs)
    {
        const gPackProgress* record = findPackProgress(pack->getName(), list);
        if (!record || record->getScore() < pack->getScoreToWin())
            return false;
    }
    return true;
}

// The won level's result must be in its record before this call, because the score that opens the
// next pack is read from there. Nothing opens without a player, a current pack and a progress
// record for it.
void gPackList::applyLevelWon(gPlayer_Solitaire* player) const
{
    if (!player)
        player = gGameContext::getCurrentPlayer();
    const gPackInfo* pack = getCurrentPack();
    if (!player || !pack)
        return;
    const int list = gPlayer_Solitaire::kListCurrent;
    const gPackProgress* record = player->findPackProgress(pack->getName(), list);
    if (!record)
        return;
    const int level = m_currentLevel;
    // Winning a level again must not append a second record. With 10 levels, winning level 3 opens
    // level 4 if record 4 is absent, and winning level 9 opens none.
    if (level + 1 < pack->getLevelCount() && !record->getLevel(level + 1))
        player->openNextLevel(pack->getName(), list);
    player->setHardLastLevel(pack->getName(), level);
    const gPackInfo* next = getPack(pack->getIndex() + 1);
    if (next && record->getScore() >= pack->getScoreToWin())
        player->ensurePackProgress(next->getName(), list);
}
