/*
 * Shows a finished level's results and turns the button pressed there into the next game action.
 * onShowBegin blocks level input, decides which buttons appear, and fills the score sheet and the
 * missing-points line. onButton stores the id and hides the window; the chosen action runs later,
 * in onHidden, which first unblocks input and finally closes the window. The result labels hold
 * templates, saved before their first overwrite so that later calls can format them again.
 */
#include "game/screens/finish_panel.h"

#include <pugixml.hpp>

#include "engine/core/application.h"
#include "engine/data/property_map.h"
#include "engine/gui/button.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/label.h"
#include "engine/gui/window_manager.h"
#include "game/logic/game_context.h"
#include "game/logic/pack_list.h"
#include "game/logic/player.h"
#include "game/screens/format_into_buffer.h"
#include "game/screens/game_action.h"
#include "game/screens/label_lookup.h"
#include "game/screens/levels_window.h"
#include "game/screens/screen_factory.h"
#include "game/screens/window_settings.h"

namespace
{

// Counts the terminating character, so a longer result is cut to 255.
constexpr size_t kResultBuffer = 256;

// The label's first text becomes its template the first time it is needed.
KES::KC_GUI_WLABEL* templated(KCGuiRoot* gui, int id, std::wstring& format)
{
    KES::KC_GUI_WLABEL* label = labelOf(gui, id);
    if (label && format.empty())
        format = label->getText();
    return label;
}

bool levelFromCommandLine()
{
    return gOptionsMap && gOptionsMap->has("level");
}

} // namespace

KCPagesItem* SG_FINISH_PANEL::ScoreLines::createItem(const pugi::xml_node& node, int index)
{
    return new gLevel_Score_Item(node, index, gGameContext::getStringTable());
}

void SG_FINISH_PANEL::onLoad(const pugi::xml_node& element)
{
    m_scorePages = gLevel_Score_Item::loadSheet(element, m_scoreLines, *this);
}

void SG_FINISH_PANEL::onSettings(const pugi::xml_node& element)
{
    readKeyValueSettings(element, m_settings);
}

void SG_FINISH_PANEL::setThrowResult(int kind, int count)
{
    static const char* const kKeys[] = {"word_strike", "word_spare", "word_other"};
    // A kind outside 0 to 2 leaves this empty and so clears the label.
    std::wstring word;
    if (kind >= 0 && kind <= 2)
    {
        word = localizedSetting(m_settings, kKeys[kind]);
        // A word without "%" is shown as it is. Otherwise the buffer gets 5 extra places: "%d up"
        // has 5 characters and gets 10, which leaves 6 for the number beside " up" and the
        // terminator.
        if (word.find(L'%') != std::wstring::npos)
            word = formatIntoBuffer(word.size() + 5, word, count);
    }
    if (KES::KC_GUI_WLABEL* label = labelOf(m_guiRoot, kWordLabel))
        label->setText(word);
}

void SG_FINISH_PANEL::setResultTexts(const std::wstring& first, const std::wstring& second)
{
    gPackList* packs = gGameContext::getPackList();
    // The current level counts from 0: level 4 shows as 5, and with no pack list the label shows
    // 1.
    if (KES::KC_GUI_WLABEL* label = templated(m_guiRoot, kLevelLabel, m_template5))
        label->setText(
            formatIntoBuffer(kResultBuffer, m_template5, (packs ? packs->getCurrentLevel() : 0) + 1));
    if (KES::KC_GUI_WLABEL* label = templated(m_guiRoot, kResultLabel, m_template6))
        label->setText(formatIntoBuffer(kResultBuffer, m_template6, first));
    if (KES::KC_GUI_WLABEL* label = templated(m_guiRoot, kSavedLabel, m_template7))
        label->setText(formatIntoBuffer(kResultBuffer, m_template7, second));
}

void SG_FINISH_PANEL::onShowBegin()
{
    doGameAction("level_block_input");
    // A level opened from the command line has no next level or level list
    // to go to: those buttons would do nothing, so they are not offered.
    const bool alone = levelFromCommandLine();
    for (int id : {kNextLevel, kLevels})
        showButton(m_guiRoot, id, !alone);
    if (KES::KC_GUI_OBJECT* restart = m_guiRoot->findById(kRestart))
        if (KES::KS_TRANSFORM3* place = restart->getTransform())
        {
            // Taken at the first show, before x is overwritten. Read again after a show with the
            // button alone, it would give 0 and the place from the file would be lost.
            if (!m_restartPlaced)
                m_restartX = place->position.x;
            m_restartPlaced = true;
            place->position.x = alone ? 0.0f : m_restartX;
        }
    gPackList* packs = gGameContext::getPackList();
    gPackInfo* pack = packs ? packs->getCurrentPack() : nullptr;
    // Without a pack, the score sheet, the missing-points label and the next button stay as they
    // were.
    if (!pack)
        return;
    // The sheet shows the pack's results with this level's just stored.
    gLevel_Score_Item::fillSheet(m_scorePages, packs->getCurrentPackProgress());
    KES::KC_GUI_WLABEL* missingLabel = templated(m_guiRoot, kMissingLabel, m_template8);
    auto* next = dynamic_cast<KES::KC_GUI_BUTTON5*>(m_guiRoot->findById(kNextLevel));
    if (!missingLabel && !next)
        return;
    bool showPoints = false;
    bool nextEnabled = true;
    // The next button can be held back on the pack's last level alone: with 10 levels that is
    // index 9, since 9 + 1 equals 10.
    if (packs->getCurrentLevel() + 1 == pack->getLevelCount())
    {
        const gPlayer_Solitaire* player = gGameContext::getCurrentPlayer();
        const int list = player ? player->getDifficulty() : gPlayer_Solitaire::kListCurrent;
        const int missing = packs->getScoreMissing(pack->getName(), list);
        if (missing != 0)
        {
            nextEnabled = false;
            showPoints = true;
            if (missingLabel)
                missingLabel->setText(formatIntoBuffer(kResultBuffer, m_template8, missing));
        }
    }
    // Label and button are set whether or not points are missing, so a state from an earlier show
    // does not remain.
    if (missingLabel)
        missingLabel->setVisible(showPoints);
    if (next)
        next->setEnabled(nextEnabled);
}

void SG_FINISH_PANEL::onButton(int widgetId)
{
    // Stored before hideScreen, because onHidden picks its action by this id.
    m_lastButton = widgetId;
    switch (widgetId)
    {
    case kNextLevel:
    case kLevels:
        // Matches onShowBegin, which does not offer these two buttons for such a level.
        if (levelFromCommandLine())
            return;
        hideScreen(m_name);
        return;
    case kRestart:
        hideScreen(m_name);
        return;
    default:
        return;
    }
}

void SG_FINISH_PANEL::onHidden()
{
    // Undoes the block from onShowBegin before an action restarts or leaves the level.
    doGameAction("level_unblock_input");
    switch (m_lastButton)
    {
    case kNextLevel:
        doGameAction("level_next_level");
        break;
    case kRestart:
        doGameAction("level_restart");
        break;
    case kLevels:
        // The resume no longer lowers the pause count twice: the count
        // stops at 0.
        doGameAction("level_resume");
        doGameAction("level_close_levels");
        break;
    default:
        break;
    }
    if (KCWindowManager* windows = screensWindows())
        windows->close(m_name);
}
