/*
 * Shows the levels of the current pack and starts the one the player clicks. onShowBegin takes the
 * pack's grid from gridFor, which builds it once and keeps it in m_grids, loads its resources and
 * puts it among the window's event objects; the level items then work out from the saved progress
 * whether they are open. A click goes to gPages_Level::onItemClicked, which checks the rules again
 * before it plays the level. The score sheet is a second set of pages, loaded once in onLoad and
 * refilled at each show. Leaving runs through the black screen, and onCovered swaps the screens
 * behind it.
 */
#include "game/screens/levels_window.h"

#include <pugixml.hpp>

#include "engine/core/application.h"
#include "engine/core/text.h"
#include "engine/data/plist.h"
#include "engine/data/string_table.h"
#include "engine/graphics/sprite.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/label.h"
#include "engine/gui/page_number.h"
#include "engine/gui/tutorial_sequence.h"
#include "engine/gui/window_manager.h"
#include "game/logic/game.h"
#include "game/logic/game_context.h"
#include "game/logic/level_info.h"
#include "game/logic/pack_list.h"
#include "game/logic/pack_progress.h"
#include "game/logic/player.h"
#include "game/logic/scoring.h"
#include "game/screens/label_lookup.h"
#include "game/screens/localized_text.h"
#include "game/screens/screen_factory.h"

namespace
{

// A layout may lack the label or the whole widget tree; the text is then dropped silently, so
// callers need not check.
void setLabel(KCGuiRoot* gui, int id, const std::wstring& text)
{
    if (KES::KC_GUI_WLABEL* label = labelOf(gui, id))
        label->setText(text);
}

// Without a current player the answer is false, so the normal rules apply.
bool hardMode()
{
    const gPlayer_Solitaire* player = gGameContext::getCurrentPlayer();
    return player && player->getDifficulty() == gPlayer_Solitaire::kListHard;
}

bool bowlingEdition()
{
    return gGameContext::getEdition().getBool("bowling");
}

} // namespace

// Level items ----------------------------------------------------------------

gLevel_Item::gLevel_Item(const pugi::xml_node& node, int index, const KCStringTable* strings)
    : KCPagesItem(node, index, strings)
{
    m_name = "level_item";
    m_separator = utf8ToWide(node.attribute("spaces").as_string());
    // Items count from 0 and players from 1: index 0 shows "1".
    m_numberText = std::to_wstring(index + 1);
    setLabel(m_gui, kNumberLabel, m_numberText);
    setLabel(m_gui, kProgressLabel, std::wstring());
}

int gLevel_Item::handleMessage(int message, float x, float y, float z, intptr_t data)
{
    return KCPagesItem::handleMessage(message, x, y, z, data);
}

void gLevel_Item::loadResources()
{
    KCPagesItem::loadResources();
    // An item is loaded again on later shows, so the old result is cleared first; a level without
    // a record would otherwise keep stale text.
    m_progressText.clear();
    // Without a pack list or a current progress the item stays open.
    m_open = true;
    gPackList* packs = gGameContext::getPackList();
    gPackProgress* progress = packs ? packs->getCurrentPackProgress() : nullptr;
    if (progress)
    {
        const gLevelInfo* record = progress->getLevel(m_id);
        // A level is open when the progress holds a record for it. Hard mode can only narrow this:
        // with a last level of 4, item 5 stays open if it has a record, item 0 keeps its state and
        // the others close. A last level of -1 turns the narrowing off.
        m_open = record != nullptr;
        const gPackInfo* pack = packs->getCurrentPack();
        const gPackLevel* level = pack ? pack->getLevel(m_id) : nullptr;
        if (record)
            gcScoring::formatProgressValues(m_progressText, record->getValues(),
                                            level ? level->getTargetCount() : 0, m_separator,
                                            bowlingEdition());
        // In hard mode only the level after the last one played is open.
        if (hardMode() && m_id != 0 && progress->getLastLevel() != -1)
            m_open = m_open && m_id == progress->getLastLevel() + 1;
    }
    setLabel(m_gui, kProgressLabel, m_progressText);
    // A closed level hides its number unless the pack asks for numbers, which createItem passes on
    // through setShowNumber.
    setLabel(m_gui, kNumberLabel, m_showNumber || m_open ? m_numberText : std::wstring());
    if (m_gui)
        m_gui->setEnabled(m_open);
}

// Score lines ----------------------------------------------------------------

gLevel_Score_Item::gLevel_Score_Item(const pugi::xml_node& node, int index, const KCStringTable* strings)
    : KCPagesItem(node, index, strings)
{
    m_name = "level_score_item";
    // Without "level" the line stands for no level and finds no record.
    m_levelNumber = node.attribute("level").as_int();
    m_separator = utf8ToWide(node.attribute("spaces").as_string());
}

// The result has the same length as the input. "9/1" becomes "9 1", "9//" becomes "9 /" and "7/"
// stays as it is, because its only slash is the last character.
std::wstring gLevel_Score_Item::blankSeparators(const std::wstring& throws)
{
    std::wstring out = throws;
    // Written as i + 1 < size() because size() - 1 would wrap round for an empty string.
    for (size_t i = 1; i + 1 < out.size(); i += 2)
        if (out[i] == L'/')
            out[i] = L' ';
    return out;
}

// Without a record the three labels keep what they showed before.
void gLevel_Score_Item::fill(const gPackProgress* record)
{
    if (!record)
        return;
    setLabel(m_gui, 1, std::to_wstring(m_levelNumber));
    const gLevelInfo* level = m_levelNumber >= 1 ? record->getLevel(m_levelNumber - 1) : nullptr;
    std::wstring throws;
    if (level)
        gcScoring::formatProgressValues(throws, level->getValues(), 0, m_separator, bowlingEdition());
    setLabel(m_gui, 2, blankSeparators(throws));
    std::wstring score;
    // In the bowling edition the score is a running total up to this level, otherwise the level's
    // own sum, or "-" without a record. A missing level leaves throws empty and gives "0", so
    // getScoreUpTo is not called with the -1 that level number 0 would produce.
    if (bowlingEdition())
        score = throws.empty() ? L"0" : std::to_wstring(record->getScoreUpTo(m_levelNumber - 1));
    else
        score = level ? std::to_wstring(level->getSum()) : L"-";
    setLabel(m_gui, 3, score);
}

KCPages* gLevel_Score_Item::loadSheet(const pugi::xml_node& windowElement, KIPagesDelegate& delegate,
                                      KCWindow& window)
{
    const pugi::xml_node score = windowElement.child("gPagesScore");
    if (!score)
        return nullptr;
    auto* sheet = new KCPages();
    // The delegate has to be set before loading, since it creates the items during the load. It is
    // taken away afterwards so that the sheet keeps no pointer to it.
    sheet->setDelegate(&delegate);
    sheet->loadFromFile(score.attribute("file").as_string());
    sheet->setDelegate(nullptr);
    sheet->setParentTransform(window.getCurrentTransform());
    window.addEventObject(sheet);
    return sheet;
}

void gLevel_Score_Item::fillSheet(KCPages* sheet, const gPackProgress* record)
{
    if (!sheet || !record)
        return;
    // The sheet may hold items of other types; the cast passes over them.
    for (KCPagesItem* item : sheet->getItems())
        if (auto* line = dynamic_cast<gLevel_Score_Item*>(item))
            line->fill(record);
}

// Level grid -----------------------------------------------------------------

KCPagesItem* gPages_Level::createItem(const pugi::xml_node& node, int index)
{
    auto* item = new gLevel_Item(node, index, gGameContext::getStringTable());
    item->setShowNumber(m_pack && m_pack->getShowLevelNumber());
    return item;
}

// Repeats the opening rules at the moment of the click instead of relying on the button's state,
// then either plays the level, asks for confirmation or does nothing.
void gPages_Level::onItemClicked(KCPagesItem* item)
{
    // Remembered because the confirmation answers later, through a static callback that gets only
    // the grid.
    m_chosen = item;
    gPackList* packs = gGameContext::getPackList();
    gPlayer_Solitaire* player = gGameContext::getCurrentPlayer();
    gcGame* game = screensGame();
    if (!item || !packs || !player)
        return;
    const int index = item->getIndex();
    if (!player->getLevelInfo(packs->getCurrentPackName(), index, gPlayer_Solitaire::kListCurrent))
        return;
    if (hardMode())
    {
        gPackProgress* progress = packs->getCurrentPackProgress();
        // In hard mode a last level of 3 lets only index 4 be played on. Index 0 means starting
        // over: once the progress has a record for the second level, the player is asked first,
        // because a yes resets that progress.
        if (index != 0)
        {
            if (!progress || index != progress->getLastLevel() + 1)
                return;
        }
        else if (progress && progress->getLevel(1))
        {
            if (KCWindowManager* windows = screensWindows())
                windows->showConfirm(gScreenNames::kLevelsConfirmFromBegin, this,
                                     &gPages_Level::onRestartAnswer);
            return;
        }
    }
    if (game)
    {
        game->playSound("btnclick");
        game->playLevel(index, std::string());
    }
}

// Called with the grid that was passed to showConfirm. On a yes the progress is reset before the
// level starts, so that the new run does not begin on the old progress; on a no nothing changes.
void gPages_Level::onRestartAnswer(void* self, bool yes)
{
    auto* grid = static_cast<gPages_Level*>(self);
    gPackList* packs = gGameContext::getPackList();
    if (!yes || !packs || !grid->m_chosen)
        return;
    if (gPackProgress* progress = packs->getCurrentPackProgress())
        progress->reset();
    if (gcGame* game = screensGame())
        game->playLevel(grid->m_chosen->getIndex(), std::string());
}

// Window ---------------------------------------------------------------------

SG_WINDOW_LEVEL::~SG_WINDOW_LEVEL()
{
    // The grids are this window's own (m_grids); the event objects must not
    // delete the one on show.
    if (m_shownGrid)
        removeEventObject(m_shownGrid);
    m_shownGrid = nullptr;
}

KCPagesItem* SG_WINDOW_LEVEL::createItem(const pugi::xml_node& node, int index)
{
    return new gLevel_Score_Item(node, index, gGameContext::getStringTable());
}

gPages_Level* SG_WINDOW_LEVEL::gridFor(gPackInfo* pack)
{
    if (!pack)
        return nullptr;
    // The lookup inserts an empty entry for a new pack, and the reference lets the new grid be
    // stored straight into it. Later calls for that pack return the same grid, so its pointer
    // holds for the window's lifetime.
    std::unique_ptr<gPages_Level>& grid = m_grids[pack];
    if (!grid)
    {
        grid = std::make_unique<gPages_Level>(pack);
        grid->loadFromXml(pack->getLevelPagesXml(), gGameContext::getStringTable());
    }
    return grid.get();
}

void SG_WINDOW_LEVEL::onLoad(const pugi::xml_node& element)
{
    m_scorePages = gLevel_Score_Item::loadSheet(element, *this, *this);
}

void SG_WINDOW_LEVEL::onShowBegin()
{
    gPackList* packs = gGameContext::getPackList();
    gPackInfo* pack = packs ? packs->getCurrentPack() : nullptr;
    if (!pack)
        return;
    // The grid of the previous show is still among the event objects, even when the pack is the
    // same, so it leaves before one is added below.
    if (m_shownGrid)
        removeEventObject(m_shownGrid);
    m_shownGrid = gridFor(pack);
    m_shownGrid->setParentTransform(m_currentTransform);
    // Loading at each show is what brings open states and results up to date after a level was
    // played; onHidden sends the matching release.
    m_shownGrid->handleMessage(KES::MSG_LOAD_RESOURCES, 0, 0, 0, 0);
    // A pack longer than one page turns its pages by the window's page
    // indicator and by a drag inside the grid's slide area; without them
    // its later levels could never be reached.
    m_shownGrid->setPageNumberWidget(dynamic_cast<KCGUI_PageNumber*>(m_guiRoot->findById(kPageNumber)));
    m_shownGrid->setSwipeEnabled(true);
    addEventObject(m_shownGrid);

    const gPackProgress* record = packs->findPackProgress(pack->getName(), gPlayer_Solitaire::kListCurrent);
    gLevel_Score_Item::fillSheet(m_scorePages, record);

    const KES::KS_POINT size = gApplication ? gApplication->m_windowSize : KES::KS_POINT(1024, 768);
    // The sprite is kept and given the pack's picture: a colour tween of the
    // window's show may hold its mesh.
    if (!m_background)
        m_background = new KES::G_SPRITE(pack->getBackground());
    else
        m_background->setTextureName(pack->getBackground());
    m_background->setHotSpot(4);
    // The middle of the window: 512 by 384 for the fallback size of 1024 by 768.
    m_background->getTransform()->setPosition(float(size.x) * 0.5f, float(size.y) * 0.5f, 0.0f);
    m_background->acquireTexture();
    m_background->setHotSpot(4);

    setLabel(m_guiRoot, kPackNameLabel, localizedOrKey(pack->getNameInGame()));
    if (record)
        setLabel(m_guiRoot, kPackScoreLabel, std::to_wstring(record->getScore()));
}

void SG_WINDOW_LEVEL::onShown()
{
    // The cover is lifted only once this window is fully shown.
    hideScreen(gScreenNames::kBlackScreen);
}

void SG_WINDOW_LEVEL::onHidden()
{
    if (m_shownGrid)
        m_shownGrid->handleMessage(KES::MSG_RELEASE_RESOURCES, 0, 0, 0, 0);
}

void SG_WINDOW_LEVEL::onButton(int widgetId)
{
    if (widgetId != kBackButton)
        return;
    // The tutorial goes back to its checkpoint before the window starts to leave.
    if (KCTutorialSequence* tutorial = gGameContext::getTutorial())
        tutorial->returnToCheckpoint();
    gGameContext::hideWindowWithBlackScreen(m_name, this, &SG_WINDOW_LEVEL::onCovered);
}

// Runs when the black screen covers the window. The background and the pack list are shown before
// the cover is lifted, so the change of screens stays hidden.
void SG_WINDOW_LEVEL::onCovered(void*, KCWindow*)
{
    showScreen(gScreenNames::kBackground);
    showScreen(gScreenNames::kPacks);
    hideScreen(gScreenNames::kBlackScreen);
    askAdInFreeEditions("LevelsScreenToPacksScreen");
}
