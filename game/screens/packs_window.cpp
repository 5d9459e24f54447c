/*
 * Shows the packs as a paged grid and takes the player from a clicked pack to its levels. The
 * window reads its gPages element in onLoad; the grid then walks the pack list and makes an item
 * per pack, which draws with the pack's own widget tree. When the window starts to show,
 * refreshItems brings scores and enabled states in line with the current player's progress. A
 * click selects the pack by index and leads either through the black screen to onCovered or to the
 * lock screen. Tutorial events arrive in static handlers, which get the window back through their
 * self pointer.
 */
#include "game/screens/packs_window.h"

#include <pugixml.hpp>

#include "engine/core/event_dispatcher.h"
#include "engine/core/text.h"
#include "engine/data/plist.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/label.h"
#include "engine/gui/page_number.h"
#include "engine/gui/tutorial_sequence.h"
#include "engine/gui/tutorial_step.h"
#include "game/logic/game.h"
#include "game/logic/game_context.h"
#include "game/logic/game_events.h"
#include "game/logic/pack_list.h"
#include "game/logic/pack_progress.h"
#include "game/logic/player.h"
#include "game/screens/screen_factory.h"
#include "game/screens/window_pages.h"

namespace
{
KCWindow* createPackWindow()
{
    return new gcWindow_Pack();
}
} // namespace

// Items ----------------------------------------------------------------------

gcPagesItem_Pack::gcPagesItem_Pack(gPackInfo* pack, int index) : KCPagesItem(index), m_pack(pack)
{
    m_name = "pack_item";
    if (m_pack)
    {
        borrowGui(&m_pack->getGui());
        // The pack's size is cut to whole units, so a width of 120.7 becomes 120.
        setSize(int(m_pack->getSize().x), int(m_pack->getSize().y));
    }
}

gcPagesItem_Pack::~gcPagesItem_Pack()
{
    // The tree belongs to the pack.
    releaseBorrowedGui();
}

int gcPagesItem_Pack::handleMessage(int message, float x, float y, float z, intptr_t data)
{
    // Width and height are read from the pack at the time of the call, with 0 when there is no
    // pack. Other messages go to the base class.
    if (message == KES::MSG_WIDTH)
        return m_pack ? int(m_pack->getSize().x) : 0;
    if (message == KES::MSG_HEIGHT)
        return m_pack ? int(m_pack->getSize().y) : 0;
    return KCPagesItem::handleMessage(message, x, y, z, data);
}

// Without a player or a pack the item keeps its last text and state. A score of 12 in a pack that
// needs 40 gives "12/40"; a pack without progress counts as 0 and gives "0/40".
void gcPagesItem_Pack::refresh()
{
    gPlayer_Solitaire* player = gGameContext::getCurrentPlayer();
    if (!player || !m_pack)
        return;
    gPackProgress* progress = player->findPackProgress(m_pack->getName(), gPlayer_Solitaire::kListCurrent);
    const bool played = progress != nullptr;
    const int score = progress ? progress->getScore() : 0;
    m_scoreText = std::to_wstring(score) + L"/" + std::to_wstring(m_pack->getScoreToWin());
    if (m_gui)
    {
        if (auto* label = dynamic_cast<KES::KC_GUI_WLABEL*>(m_gui->findById(kScoreLabel)))
        {
            // In a "chain" edition an unplayed pack gets an empty label, while m_scoreText still
            // holds "0/40" for getScoreText.
            const bool chain = gGameContext::getEdition().getBool("chain");
            label->setText(chain && !played ? std::wstring() : m_scoreText);
        }
        // Disabled items still answer clicks inside their area, so a locked
        // pack can tell why.
        m_gui->setEnabled(played);
    }
}

// Pages ----------------------------------------------------------------------

KCPagesItem* gcPages_Pack::createItem(const pugi::xml_node&, int)
{
    return nullptr;
}

// The list is walked until getPack returns null, so an empty list adds no items. loadFromFile also
// asks for the packs' widgets to join the grid's own tree; loadFromXml does not.
void gcPages_Pack::addPackItems(bool appendToTree)
{
    gPackList* packs = gGameContext::getPackList();
    if (!packs)
        return;
    for (int i = 0;; ++i)
    {
        gPackInfo* pack = packs->getPack(i);
        if (!pack)
            break;
        // A pack with a negative index takes its list position instead: index -1 at position 2
        // becomes 2. onItemClicked later passes the item's index to selectPack.
        auto* item = new gcPagesItem_Pack(pack, pack->getIndex() >= 0 ? pack->getIndex() : i);
        if (appendToTree && item->getTopWidget())
            m_guiRoot.addWidgetKeepTransform(item->getTopWidget());
        addItem(item);
    }
    m_guiRoot.rebuildDrawLevels();
}

void gcPages_Pack::loadFromXml(const pugi::xml_node& node, const KCStringTable* strings)
{
    KCPages::loadFromXml(node, strings);
    addPackItems(false);
}

void gcPages_Pack::loadFromFile(const std::string& resourceName)
{
    KCPages::loadFromFile(resourceName);
    addPackItems(true);
}

void gcPages_Pack::refreshPackItems()
{
    for (KCPagesItem* item : m_items)
        if (auto* pack = dynamic_cast<gcPagesItem_Pack*>(item))
            pack->refresh();
}

// Window ---------------------------------------------------------------------

KCWindowCreator gcWindow_Pack::registerType(const std::string& name)
{
    // screen_factory.cpp calls this from a static initialiser, so it must not depend on anything
    // that main sets up.
    return registerWindowCreator(name, &createPackWindow);
}

gcWindow_Pack::gcWindow_Pack()
{
    bindGameEvent<kEventTutorialStepStarted>(*this, this, &gcWindow_Pack::onTutorialStepStarted);
    bindGameEvent<kEventTutorialStepCompleted>(*this, this, &gcWindow_Pack::onTutorialStepCompleted);
    bindGameEvent<kEventTutorialFinished>(*this, this, &gcWindow_Pack::onTutorialFinished);
    if (KCEventDispatcher* dispatcher = gGameContext::getEventDispatcher())
        dispatcher->addListener(this);
}

// This body runs while m_pages is still alive. The member is destroyed next and the base class
// last, so the grid has to leave the window's event objects here.
gcWindow_Pack::~gcWindow_Pack()
{
    // The grid is a member: the window's event objects must not delete it.
    if (m_pagesAdded)
        removeEventObject(&m_pages);
}

KCPagesItem* gcWindow_Pack::createItem(const pugi::xml_node&, int)
{
    return nullptr;
}

void gcWindow_Pack::onLoad(const pugi::xml_node& element)
{
    const pugi::xml_node pages = element.child("gPages");
    if (!pages)
        return;
    m_pages.setDelegate(this);
    m_pages.loadFromXml(pages, nullptr);
    if (const pugi::xml_attribute gui = pages.attribute("gui"))
    {
        // The id is only remembered here and looked up in onGuiLoaded. The separate flag keeps 0
        // usable as an id.
        m_hasPageNumber = true;
        m_pageNumberId = gui.as_int();
    }
    attachPagesToWindow(*this, m_pages, pages, m_pagesAdded);
}

void gcWindow_Pack::onGuiLoaded(const pugi::xml_node&)
{
    if (m_hasPageNumber)
        m_pages.setPageNumberWidget(dynamic_cast<KCGUI_PageNumber*>(m_guiRoot->findById(m_pageNumberId)));
    m_pages.setSwipeEnabled(gGameContext::isMobilePlatform());
}

void gcWindow_Pack::refreshItems()
{
    m_pages.handleMessage(KES::MSG_REFRESH, 0, 0, 0, 0);
    m_pages.refreshPackItems();
}

void gcWindow_Pack::onShowBegin()
{
    gPlayer_Solitaire* player = gGameContext::getCurrentPlayer();
    if (!player)
        return;
    // The window's labels 2 and 3 are looked up in its own tree. The score label of a pack item is
    // also 3 but is looked up in the pack's tree, so the two do not clash.
    const bool hard = player->getDifficulty() == gPlayer_Solitaire::kListHard;
    if (KES::KC_GUI_OBJECT* label = m_guiRoot->findById(kHardLabel))
        label->setVisible(hard);
    if (KES::KC_GUI_OBJECT* label = m_guiRoot->findById(kEasyLabel))
        label->setVisible(!hard);
    refreshItems();
    // Paging stays off until the tutorial is passed; onTutorialFinished turns it on for a window
    // that is already open.
    m_pages.setPagingEnabled(player->m_passedTutorial);
    m_backToMenu = false;
}

void gcWindow_Pack::refresh()
{
    if (gGameContext::getCurrentPlayer())
        refreshItems();
}

void gcWindow_Pack::onShown()
{
    m_pages.setCurrentPageOnly(false);
}

void gcWindow_Pack::onHideBegin()
{
    // The grid stays in this mode from the start of a hide until onShown ends it after the next
    // show.
    m_pages.setCurrentPageOnly(true);
}

void gcWindow_Pack::onButton(int widgetId)
{
    m_backToMenu = false;
    if (widgetId != kBackButton)
        return;
    if (KCTutorialSequence* tutorial = gGameContext::getTutorial())
        tutorial->returnToCheckpoint();
    hideScreen(m_name);
    // onHidden reads this flag to tell the back button from a hide caused by a pack click, which
    // must lead to the levels and not to the main menu.
    m_backToMenu = true;
}

void gcWindow_Pack::onHidden()
{
    if (!m_backToMenu)
        return;
    if (gcGame* game = screensGame())
        game->showMainMenu(false);
}

void gcWindow_Pack::onItemClicked(KCPagesItem* item)
{
    gPackList* packs = gGameContext::getPackList();
    if (!packs || !item)
        return;
    // The selection comes before the progress check below, which asks about the current pack.
    packs->selectPack(item->getIndex());
    if (gcGame* game = screensGame())
        game->playSound("btnclick");
    if (packs->getCurrentPackProgress())
    {
        gGameContext::hideWindowWithBlackScreen(m_name, this, &gcWindow_Pack::onCovered);
        return;
    }
    gPlayer_Solitaire* player = gGameContext::getCurrentPlayer();
    // During the tutorial a click on a locked pack ends here: the pack is selected and the sound
    // played, but no lock screen opens.
    if (player && !player->m_passedTutorial)
        return;
    showScreen(gScreenNames::kPackLock);
}

// tutorialWidgets picks from the step's lists the entries that name this window. The widgets
// changed are remembered for restoreTutorialWidgets, which both the completed and the finished
// event call.
void gcWindow_Pack::onTutorialStepStarted(void* self, KCTutorialStep* step)
{
    auto* window = static_cast<gcWindow_Pack*>(self);
    if (step == nullptr)
        return;
    for (KES::KC_GUI_OBJECT* widget :
         tutorialWidgets(step->getDisableList(), window->m_name, window->m_guiRoot))
    {
        widget->setEnabled(false);
        window->m_disabledWidgets.push_back(widget);
    }
    for (KES::KC_GUI_OBJECT* widget : tutorialWidgets(step->getHideList(), window->m_name, window->m_guiRoot))
    {
        widget->setVisible(false);
        window->m_hiddenWidgets.push_back(widget);
    }
    if (step->isOpenEvent("open.packs"))
        window->m_pages.jumpToPage(0);
}

void gcWindow_Pack::restoreTutorialWidgets()
{
    for (KES::KC_GUI_OBJECT* widget : m_disabledWidgets)
        widget->setEnabled(true);
    for (KES::KC_GUI_OBJECT* widget : m_hiddenWidgets)
        widget->setVisible(true);
}

void gcWindow_Pack::onTutorialStepCompleted(void* self, KCTutorialStep*)
{
    static_cast<gcWindow_Pack*>(self)->restoreTutorialWidgets();
}

void gcWindow_Pack::onTutorialFinished(void* self)
{
    auto* window = static_cast<gcWindow_Pack*>(self);
    window->restoreTutorialWidgets();
    window->m_pages.setPagingEnabled(true);
}

void gcWindow_Pack::onCovered(void*, KCWindow*)
{
    if (KCWindowManager* windows = screensWindows())
    {
        // The levels screen is closed before it is shown again, while the black screen covers the
        // change. Without a window manager this is skipped, but the ad is still asked for.
        windows->close(gScreenNames::kLevels);
        windows->show(gScreenNames::kLevels);
        windows->hide(gScreenNames::kBackground);
    }
    askAdInFreeEditions("PacksScreenToLevelsScreen");
}
