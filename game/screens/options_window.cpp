/*
 * Edits the current profile in place while the window is open and keeps a copy for Cancel. The
 * card lists are read in onLoad, tied to their page indicators in onGuiLoaded, and filled from the
 * profile with the other widgets in onShowBegin. Pointer input goes to the base window first and
 * then to the lists; a change is written to the profile or the game context and then announced by
 * an event. A visit to help or credits hides the window and shows it again without renewing the
 * copy.
 */
#include "game/screens/options_window.h"

#include <pugixml.hpp>

#include "engine/core/app_window.h"
#include "engine/core/event_dispatcher.h"
#include "engine/gui/gui_interfaces.h"
#include "engine/gui/gui_object.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/page_number.h"
#include "engine/gui/simple_slider.h"
#include "engine/gui/window_manager.h"
#include "game/logic/game.h"
#include "game/logic/game_context.h"
#include "game/logic/game_events.h"
#include "game/logic/player.h"
#include "game/logic/player_list.h"

namespace
{

// Below this desktop the game cannot run in a window.
constexpr int kSmallestWindowedWidth = 1024;
constexpr int kSmallestWindowedHeight = 768;

KES::KC_GUI_CHECKBOX_INTERFACE* checkBox(KCGuiRoot* gui, int id)
{
    // A missing id and a widget of another type both give null, so callers treat a control the
    // layout lacks as absent.
    return dynamic_cast<KES::KC_GUI_CHECKBOX_INTERFACE*>(gui ? gui->findById(id) : nullptr);
}

KES::KC_GUI_SIMPLE_SLIDER* slider(KCGuiRoot* gui, int id)
{
    return dynamic_cast<KES::KC_GUI_SIMPLE_SLIDER*>(gui ? gui->findById(id) : nullptr);
}

void setChecked(KCGuiRoot* gui, int id, bool checked)
{
    if (KES::KC_GUI_CHECKBOX_INTERFACE* box = checkBox(gui, id))
        box->setChecked(checked, true);
}

bool isChecked(KCGuiRoot* gui, int id, bool& checked)
{
    KES::KC_GUI_CHECKBOX_INTERFACE* box = checkBox(gui, id);
    // The return value tells whether the box exists, not its state; without a box the caller's
    // variable is left as it was.
    if (!box)
        return false;
    checked = box->isChecked();
    return true;
}

bool smallDesktop()
{
    const KES::KS_POINT desktop = getDesktopSize();
    // An unmeasured desktop (no display) is not a small one.
    if (desktop.x <= 0 || desktop.y <= 0)
        return false;
    // Either side is enough: 1280 by 720 counts as small because 720 is below 768, while exactly
    // 1024 by 768 does not.
    return desktop.x < kSmallestWindowedWidth || desktop.y < kSmallestWindowedHeight;
}

} // namespace

SG_WINDOW_OPTIONS::SG_WINDOW_OPTIONS() = default;

SG_WINDOW_OPTIONS::~SG_WINDOW_OPTIONS() = default;

void SG_WINDOW_OPTIONS::loadPages(gOptionsPages& pages, const pugi::xml_node& element, int& pageNumberId)
{
    pageNumberId = element.attribute("gui").as_int(0);
    pages.loadFromFile(element.attribute("file").as_string());
    pages.setParentTransform(m_currentTransform);
    const pugi::xml_attribute x = element.attribute("pos_x");
    const pugi::xml_attribute y = element.attribute("pos_y");
    // A position is applied only when both coordinates are given; one alone is ignored.
    if (x && y)
        pages.setPosition(float(x.as_int()), float(y.as_int()));
    // The first item is the starting choice. It stays if the profile later holds an id outside the
    // list, since selectById then changes nothing.
    pages.selectById(0);
}

void SG_WINDOW_OPTIONS::onLoad(const pugi::xml_node& element)
{
    const pugi::xml_node faces = element.child("gPages");
    if (!faces || !faces.attribute("file"))
        return;
    loadPages(m_cardFaces, faces, m_pageNumberIds[0]);
    // Only the element directly after the faces list is considered for the backs. With anything
    // else there, m_hasCardBacks stays false and the later steps skip that list.
    const pugi::xml_node backs = faces.next_sibling();
    if (backs && std::string(backs.name()) == "gPages" && backs.attribute("file"))
    {
        loadPages(m_cardBacks, backs, m_pageNumberIds[1]);
        m_hasCardBacks = true;
    }
}

void SG_WINDOW_OPTIONS::onGuiLoaded(const pugi::xml_node&)
{
    // These are starting values only; a show with a current profile overwrites the volumes.
    for (int id : {kSoundVolume, kMusicVolume})
        if (KES::KC_GUI_SIMPLE_SLIDER* s = slider(m_guiRoot, id))
            s->setValue(0.5f);
    setChecked(m_guiRoot, kFullscreen, false);
    setChecked(m_guiRoot, kGameCursor, true);

    // A list longer than a page turns with the page indicator its "gui"
    // names, as the pack screen's does.
    gOptionsPages* lists[] = {&m_cardFaces, &m_cardBacks};
    // Index 0 is the faces list and 1 the backs, matching the ids that onLoad stored, so onLoad
    // must have run before this.
    for (int i = 0; i < 2; ++i)
    {
        if (m_pageNumberIds[i] != 0)
            lists[i]->setPageNumberWidget(
                dynamic_cast<KCGUI_PageNumber*>(m_guiRoot->findById(m_pageNumberIds[i])));
        lists[i]->setSwipeEnabled(gGameContext::isMobilePlatform());
    }
}

void SG_WINDOW_OPTIONS::onShowBegin()
{
    KCPlayerList* players = gGameContext::getPlayerList();
    gPlayer_Solitaire* profile = players ? players->getCurrent() : nullptr;
    // Back from help or credits the copy taken at the first show stays, so
    // that Cancel still undoes everything since then.
    const bool returning = m_returningFromDetour && profile == m_profile && m_savedProfile;
    // Cleared on each show, after it has been read, so a detour counts for one return only.
    m_returningFromDetour = false;
    // Assigned after the comparison above, which needs the profile of the previous show. If the
    // profile has changed, a new copy is taken; otherwise Cancel would write one player's settings
    // into another's profile.
    m_profile = profile;
    if (!m_profile)
        return;
    if (!returning)
    {
        // The copy is a separate object, so the edits made through m_profile do not reach it.
        m_savedProfile.reset(new gPlayer_Solitaire(*m_profile));
        m_savedFullscreen = gGameContext::isFullscreen();
    }
    if (KES::KC_GUI_SIMPLE_SLIDER* s = slider(m_guiRoot, kMusicVolume))
        s->setValue(m_profile->getMusicVolume());
    if (KES::KC_GUI_SIMPLE_SLIDER* s = slider(m_guiRoot, kSoundVolume))
        s->setValue(m_profile->getSoundVolume());
    m_cardFaces.selectById(m_profile->getProperty("player_faces_id"));
    if (m_hasCardBacks)
        m_cardBacks.selectById(m_profile->getProperty("player_back_id"));
    // The cursor and window mode boxes are filled on desktop platforms only.
    if (gGameContext::isMobilePlatform())
        return;
    setChecked(m_guiRoot, kGameCursor, m_profile->m_gameCursor);
    if (smallDesktop())
    {
        if (KES::KC_GUI_OBJECT* label = m_guiRoot->findById(kWindowModeLabel))
            label->setVisible(false);
        if (KES::KC_GUI_OBJECT* box = m_guiRoot->findById(kFullscreen))
        {
            // The window mode cannot be chosen on a small desktop, so its box is disabled as well
            // as hidden, along with its label.
            box->setEnabled(false);
            box->setVisible(false);
        }
        return;
    }
    setChecked(m_guiRoot, kFullscreen, gGameContext::isFullscreen());
}

void SG_WINDOW_OPTIONS::sendOptionEvent(int event)
{
    if (KCEventDispatcher* dispatcher = gGameContext::getEventDispatcher())
        dispatcher->send(event);
}

void SG_WINDOW_OPTIONS::writeVolume(int widgetId)
{
    KES::KC_GUI_SIMPLE_SLIDER* s = slider(m_guiRoot, widgetId);
    if (!m_profile || !s)
        return;
    // Any id other than kSoundVolume is treated as music, so callers must pass one of the two
    // slider ids.
    if (widgetId == kSoundVolume)
    {
        // The profile is written before the event goes out, so a listener that reads the volume
        // from it finds the new value.
        m_profile->setSoundVolume(s->getValue());
        sendOptionEvent(kEventSoundVolume);
    }
    else
    {
        m_profile->setMusicVolume(s->getValue());
        sendOptionEvent(kEventMusicVolume);
    }
}

void SG_WINDOW_OPTIONS::onButton(int widgetId)
{
    bool checked = false;
    switch (widgetId)
    {
    case kOk:
        // The changes are already in the profile, so OK has nothing to copy and only saves.
        if (gcGame* game = screensGame())
            game->save();
        hideScreen(m_name);
        return;
    case kCancel:
        // Restoring comes before the hide, so that the screen onHidden returns to meets the old
        // settings.
        restore();
        hideScreen(m_name);
        return;
    case kHelp:
        leaveFor(gScreenNames::kHelp);
        return;
    case kCredits:
        leaveFor(gScreenNames::kCredits);
        return;
    case kFullscreen:
        if (!m_profile || !isChecked(m_guiRoot, kFullscreen, checked))
            return;
        // The box's present state is applied rather than the current mode being flipped, so the
        // box and the mode cannot drift apart through this path.
        gGameContext::setFullscreen(checked);
        sendOptionEvent(kEventWindowMode);
        return;
    case kGameCursor:
        if (!m_profile || !isChecked(m_guiRoot, kGameCursor, checked))
            return;
        m_profile->m_gameCursor = checked;
        sendOptionEvent(kEventCursor);
        return;
    case kSoundVolume:
    case kMusicVolume:
        writeVolume(widgetId);
        return;
    default:
        return;
    }
}

void SG_WINDOW_OPTIONS::restore()
{
    // Without a profile or a copy there is nothing to go back to, and Cancel merely hides the
    // window.
    if (!m_profile || !m_savedProfile)
        return;
    // Values are put back one by one, so other changes made to the profile since the copy remain.
    // A new option needs its own line here, or Cancel will keep it.
    m_profile->m_gameCursor = m_savedProfile->m_gameCursor;
    m_profile->setMusicVolume(m_savedProfile->getMusicVolume());
    m_profile->setSoundVolume(m_savedProfile->getSoundVolume());
    m_profile->setProperty("player_faces_id", m_savedProfile->getProperty("player_faces_id"));
    m_profile->setProperty("player_back_id", m_savedProfile->getProperty("player_back_id"));
    gGameContext::setFullscreen(m_savedFullscreen);
    // The profile object stays the same; selecting it again has the game take up the restored
    // values.
    if (gcGame* game = screensGame())
        game->selectPlayer(m_profile);
}

void SG_WINDOW_OPTIONS::leaveFor(const char* name)
{
    // Hiding for help pops this entry, so the one below it (the screen
    // that opened the options) waits for the final OK or Cancel.
    pushReturnEntry(gReturnEntry{});
    hideScreen(m_name);
    KCWindow* other = showScreen(name);
    // If the other screen could not be shown, no callback is set and the flag stays false, so the
    // next show takes a new copy.
    m_returningFromDetour = other != nullptr;
    if (other)
        other->setPhaseCallback(kPhaseHidden, this, &SG_WINDOW_OPTIONS::reshow);
}

void SG_WINDOW_OPTIONS::reshow(void* window, KCWindow* hidden)
{
    // The way back is this one visit's: help opened later from the title
    // must not bring the options up.
    if (hidden)
        hidden->setPhaseCallback(kPhaseHidden, nullptr, nullptr);
    // The callback is static and gets the window as the untyped pointer that leaveFor registered,
    // so this window must still exist when the other one hides.
    auto* self = static_cast<SG_WINDOW_OPTIONS*>(window);
    if (KCWindowManager* manager = self->getManager())
        manager->show(self->getName());
}

void SG_WINDOW_OPTIONS::onHidden()
{
    // Each hide consumes one entry. With the opener's entry A, a detour goes from [A] to [A,
    // empty] and back to [A], and the closing hide then runs A.
    m_returns.popAndRun();
}

void SG_WINDOW_OPTIONS::onOpen()
{
    m_cardFaces.loadResources();
    if (m_hasCardBacks)
        m_cardBacks.loadResources();
}

void SG_WINDOW_OPTIONS::onClose()
{
    // Counterpart of onOpen: the lists' resources are held only between open and close, and
    // m_hasCardBacks must give the same answer in both.
    m_cardFaces.releaseResources();
    if (m_hasCardBacks)
        m_cardBacks.releaseResources();
}

void SG_WINDOW_OPTIONS::onUpdate()
{
    m_cardFaces.update();
    if (m_hasCardBacks)
        m_cardBacks.update();
}

void SG_WINDOW_OPTIONS::draw()
{
    KCWindow::draw();
    // The lists are drawn after the window's own widgets and so lie on top of them.
    m_cardFaces.draw();
    if (m_hasCardBacks)
        m_cardBacks.draw();
}

int SG_WINDOW_OPTIONS::onPress(int button)
{
    const int result = KCWindow::onPress(button);
    // Asked after the base call, so a window that the base handling has just left busy or locked
    // passes nothing on to its lists.
    if (!ownsInput())
        return result;
    // The lists are asked in turn: an answer from the faces keeps the press from the backs, and an
    // answer from either replaces the base result.
    const int faces = m_cardFaces.handleMessage(KES::MSG_POINTER_PRESS, 0, 0, 0, button);
    if (faces != 0)
        return faces;
    const int backs = m_hasCardBacks ? m_cardBacks.handleMessage(KES::MSG_POINTER_PRESS, 0, 0, 0, button) : 0;
    return backs != 0 ? backs : result;
}

KES::KS_GUI_EVENT* SG_WINDOW_OPTIONS::onPointerMove()
{
    KES::KS_GUI_EVENT* hit = KCWindow::onPointerMove();
    if (!ownsInput())
        return hit;
    // Dragging a volume slider changes the sound as it goes.
    if (hit && hit->code != KES::kGuiEventNone && (hit->id == kSoundVolume || hit->id == kMusicVolume))
        writeVolume(hit->id);
    // Unlike a press, a move goes to both lists whatever the first one answers, so each can follow
    // the pointer as it leaves.
    m_cardFaces.handleMessage(KES::MSG_POINTER_MOVE, 0, 0, 0, 0);
    if (m_hasCardBacks)
        m_cardBacks.handleMessage(KES::MSG_POINTER_MOVE, 0, 0, 0, 0);
    return hit;
}

KES::KS_GUI_EVENT* SG_WINDOW_OPTIONS::onRelease(int button)
{
    KES::KS_GUI_EVENT* hit = KCWindow::onRelease(button);
    if (!ownsInput())
        return hit;
    // A nonzero answer from the faces ends the search, so one release changes at most one of the
    // two lists.
    if (m_cardFaces.handleMessage(KES::MSG_POINTER_RELEASE, 0, 0, 0, button) != 0)
    {
        if (m_profile)
        {
            // The new id is stored first, so both the reload of the faces and the event's
            // listeners run with it already in the profile.
            m_profile->setProperty("player_faces_id", m_cardFaces.getSelectedId());
            m_profile->loadCardFaces();
            sendOptionEvent(kEventCardFaces);
        }
    }
    else if (m_hasCardBacks && m_cardBacks.handleMessage(KES::MSG_POINTER_RELEASE, 0, 0, 0, button) != 0)
    {
        if (m_profile)
        {
            m_profile->setProperty("player_back_id", m_cardBacks.getSelectedId());
            sendOptionEvent(kEventCardBack);
        }
    }
    // The lists' answers are not reported to the caller, which gets the base window's event even
    // when a card choice was made.
    return hit;
}
