#include "tests/flow/flow_fixture.h"

#include <algorithm>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "engine/data/plist.h"
#include "engine/gui/button.h"
#include "engine/gui/pages.h"
#include "game/logic/game_board.h"
#include "game/logic/gameplay.h"
#include "game/logic/player.h"
#include "game/logic/player_list.h"
#include "game/screens/hud_base.h"

namespace
{

// One thing a player can press: a button of a window, an item of a paged
// list shown in a window, or, for a window with nothing else to press, the
// window's middle.
struct Press
{
    enum Kind
    {
        kButton,
        kItem,
        kMiddle
    };
    bool hud = false;
    std::string window;
    Kind kind = kButton;
    int id = 0;    // widget id, or item index
    int pages = 0; // for an item: which paged list of the window, in event-object order

    std::string text() const
    {
        std::ostringstream out;
        out << (hud ? "hud:" : "") << window;
        if (kind == kButton)
            out << "." << id;
        else if (kind == kItem)
            out << " list " << pages << " item " << id;
        else
            out << " middle";
        return out.str();
    }
};

struct Edge
{
    Press press;
    std::string to;
};

// Walks the screens as a curious player would: from the title, presses
// every button (and every item of a paged list) of the windows that take
// the pointer, follows each to the screen it leads to, does the same there,
// and comes back by the screens' own buttons. The buttons are found in the
// shown windows, not listed here, so a new screen is covered as soon as a
// button leads to it. A screen from which no button leads back towards the
// title fails the test.
class EveryButtonFlow : public FlowRun, public ::testing::WithParamInterface<std::string>
{
  protected:
    // Each edition lists windows of its own: the others play a copy of the
    // sample whose settings name them.
    void SetUp() override
    {
        if (GetParam() != "pairs")
        {
            char pattern[] = "/tmp/kes_edition_XXXXXX";
            ASSERT_NE(::mkdtemp(pattern), nullptr);
            m_copy = pattern;
            const std::string sample = std::string(KES_BINARY_DIR) + "/sample";
            ASSERT_EQ(std::system(("cp -r '" + sample + "/.' '" + m_copy + "'").c_str()), 0);
            const std::string settingsFile = m_copy + "/Resources/game.plist";
            std::ifstream in(settingsFile);
            std::string settings((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::string from = "<string>pairs</string>";
            const size_t at = settings.find(from);
            ASSERT_NE(at, std::string::npos);
            settings.replace(at, from.size(), "<string>" + GetParam() + "</string>");
            std::ofstream(settingsFile) << settings;
        }
        FlowRun::SetUp();
    }

    void TearDown() override
    {
        FlowRun::TearDown();
        if (!m_copy.empty())
            std::system(("rm -rf '" + m_copy + "'").c_str());
    }

    std::string dataFolder() const override { return m_copy.empty() ? FlowRun::dataFolder() : m_copy; }

    // The process plays the data folder of its first game only.
    bool playsTheEdition()
    {
        const KES::gPlist& edition = gGameContext::getEdition();
        const std::string name = GetParam();
        return edition.getBool("chain") == (name == "chain") &&
               edition.getBool("bowling") == (name == "bowling");
    }

    std::string m_copy;

    gcGameplay* gameplay() { return game() ? game()->getGameplay() : nullptr; }
    bool inLevel() { return gameplay() != nullptr && gameplay()->isLevelLoaded(); }

    // One frame. The exit question's yes ends the main loop: noted, and the
    // loop goes on so the walk can go on.
    bool step()
    {
        if (!app().m_running)
        {
            ++m_quits;
            app().m_running = true;
        }
        return app().frameStep() == 1;
    }

    static bool anyBusy(KCWindowManager& manager)
    {
        for (KCWindow* w : manager.getOpenWindows())
            if (w->isBusy())
                return true;
        return !manager.getShowQueue().empty();
    }

    bool idleNow()
    {
        if (anyBusy(*windows()) || gGameContext::isInputLocked())
            return false;
        if (inLevel() && (anyBusy(gameplay()->hud()) || gameplay()->board().flightsBusy()))
            return false;
        return true;
    }

    // The shown screens, by name, and whether a level is in play.
    std::string stateNow()
    {
        std::vector<std::string> names;
        for (KCWindow* w : windows()->getOpenWindows())
            if (w->isShown() && !w->isHidden())
                names.push_back(w->getName());
        std::sort(names.begin(), names.end());
        std::string out = inLevel() ? "[level]" : "";
        for (const std::string& name : names)
            out += (out.empty() ? "" : " ") + name;
        return out;
    }

    // Frames until nothing moves and the shown screens stay the same for a
    // while (a screen that hides and then shows the next one passes through
    // idle moments).
    bool settle()
    {
        std::string last = stateNow();
        int still = 0;
        for (int i = 0; i < 60 * 60; ++i)
        {
            if (!step())
                return false;
            const std::string now = stateNow();
            still = idleNow() && now == last ? still + 1 : 0;
            last = now;
            if (still >= 20)
                return true;
        }
        return false;
    }

    // Deleting the current profile on the players screen leaves none; the
    // walk goes on with a profile, as the players screen's next choice would.
    void keepAPlayer()
    {
        if (gGameContext::getCurrentPlayer() != nullptr)
            return;
        KCPlayerList* players = gGameContext::getPlayerList();
        gPlayer_Solitaire* profile = players->findByName(L"explorer");
        if (profile == nullptr)
            profile = game()->createPlayer(L"explorer");
        ASSERT_NE(profile, nullptr);
        game()->selectPlayer(profile);
        profile->m_passedTutorial = true;
    }

    static bool visibleUp(KES::KC_GUI_OBJECT* widget)
    {
        for (KES::KC_GUI_OBJECT* w = widget; w != nullptr; w = w->getParent())
            if (!w->isVisible())
                return false;
        return true;
    }

    static void buttonsOf(KES::KC_GUI_OBJECT* widget, std::vector<int>& ids)
    {
        if (auto* button = dynamic_cast<KES::KC_GUI_BUTTON5*>(widget))
            if (visibleUp(button) && button->isEnabled() &&
                button->getState() != KES::KC_GUI_BUTTON5::kDisabled)
                ids.push_back(button->getId());
        for (KES::KC_GUI_OBJECT* child : widget->getChildren())
            buttonsOf(child, ids);
    }

    // The HUD buttons that lead to a screen: those whose actions open a
    // window or go to the shop.
    static bool leadsOn(KCWindow* hudWindow, int id)
    {
        auto* hud = dynamic_cast<gcHUD_Base*>(hudWindow);
        if (hud == nullptr)
            return false;
        for (const std::string& action : hud->rules().actionsFor(id))
            if (action.rfind("level_open", 0) == 0 || action.rfind("buy", 0) == 0)
                return true;
        return false;
    }

    static std::vector<KCPages*> pagedListsOf(KCWindow* w)
    {
        std::vector<KCPages*> lists;
        KCBotContainer& objects = w->getEventObjects();
        for (size_t i = 0; i < objects.size(); ++i)
            if (auto* pages = dynamic_cast<KCPages*>(objects.at(i)))
                lists.push_back(pages);
        return lists;
    }

    void pressablesOf(KCWindow* w, bool hud, std::vector<Press>& out)
    {
        std::vector<int> ids;
        buttonsOf(w->getGuiRoot()->getRoot(), ids);
        bool any = false;
        for (int id : ids)
        {
            if (hud && !leadsOn(w, id))
                continue;
            out.push_back({hud, w->getName(), Press::kButton, id});
            any = true;
        }
        if (hud)
            return;
        const std::vector<KCPages*> lists = pagedListsOf(w);
        for (size_t list = 0; list < lists.size(); ++list)
        {
            KCPages* pages = lists[list];
            size_t first = 0, end = 0;
            pages->currentPageRange(first, end);
            for (size_t k = first; k < end; ++k)
            {
                KES::KC_GUI_OBJECT* top = pages->getItems()[k]->getTopWidget();
                if (top != nullptr && top->isVisible())
                {
                    out.push_back({false, w->getName(), Press::kItem, int(k), int(list)});
                    any = true;
                }
            }
        }
        if (!any && w->isModal())
            out.push_back({false, w->getName(), Press::kMiddle, 0});
    }

    // What takes the pointer now: the windows front to back down to the
    // first modal one; in a level with no modal screen up, the HUD too.
    std::vector<Press> discover()
    {
        std::vector<Press> out;
        for (KCWindow* w : windows()->getOpenWindows())
        {
            if (!w->isShown() || w->isHidden())
                continue;
            pressablesOf(w, false, out);
            if (w->isModal())
                return out;
        }
        if (inLevel())
            for (KCWindow* w : gameplay()->hud().getOpenWindows())
                if (w->isShown() && !w->isHidden())
                    pressablesOf(w, true, out);
        return out;
    }

    bool clickAtPoint(const KES::KS_POINT& p)
    {
        inject(plat::EventType::MouseMove, 0, p.x, p.y);
        bool ok = step();
        inject(plat::EventType::MouseMove, 0, p.x, p.y);
        for (int i = 0; i < 8; ++i)
            ok = ok && step();
        inject(plat::EventType::ButtonDown, 1, p.x, p.y);
        ok = ok && step();
        inject(plat::EventType::ButtonUp, 1, p.x, p.y);
        return ok && step() && step();
    }

    // False when what it names is not there to be pressed.
    bool press(const Press& press)
    {
        KCWindowManager& manager = press.hud ? gameplay()->hud() : *windows();
        KCWindow* w = manager.find(press.window);
        if (w == nullptr || !w->isShown() || w->isHidden())
            return false;
        KES::KS_POINT at;
        if (press.kind == Press::kButton)
        {
            KES::KC_GUI_OBJECT* widget = w->getGuiRoot()->findById(press.id);
            if (widget == nullptr || !visibleUp(widget))
                return false;
            at = centre(widget);
        }
        else if (press.kind == Press::kItem)
        {
            const std::vector<KCPages*> lists = pagedListsOf(w);
            if (size_t(press.pages) >= lists.size())
                return false;
            KCPages* pages = lists[size_t(press.pages)];
            if (size_t(press.id) >= pages->getItems().size())
                return false;
            at = centre(pages->getItems()[size_t(press.id)]->getTopWidget());
        }
        else
        {
            at = centre(w->getGuiRoot()->getRoot());
        }
        m_pressed.insert(press.text());
        return clickAtPoint(at);
    }

    bool pressAndSettle(const Press& p)
    {
        const bool pressed = press(p);
        const bool settled = settle();
        keepAPlayer();
        return pressed && settled;
    }

    // Presses along known edges from the current state to the nearest state
    // of the targets; false when no known route leads there.
    bool followKnownRoute(const std::set<std::string>& targets)
    {
        const std::string from = stateNow();
        std::map<std::string, std::pair<std::string, Press>> cameFrom;
        std::deque<std::string> open{from};
        cameFrom[from] = {"", Press()};
        std::string reached;
        while (!open.empty() && reached.empty())
        {
            const std::string s = open.front();
            open.pop_front();
            if (targets.count(s))
            {
                reached = s;
                break;
            }
            for (const Edge& e : m_edges[s])
                if (!cameFrom.count(e.to))
                {
                    cameFrom[e.to] = {s, e.press};
                    open.push_back(e.to);
                }
        }
        if (reached.empty() || reached == from)
            return !reached.empty();
        std::vector<Press> route;
        for (std::string s = reached; s != from; s = cameFrom[s].first)
            route.push_back(cameFrom[s].second);
        std::reverse(route.begin(), route.end());
        for (const Press& p : route)
            if (!pressAndSettle(p))
                return false;
        return true;
    }

    // Back to the path's state number target: replays the path from the
    // nearest state of it that the screens are in, or follows what is known
    // about the screens; a screen the walk does not know yet is left by
    // trying its buttons.
    bool goTo(const std::vector<std::string>& states, const std::vector<Press>& presses, size_t target)
    {
        for (int attempt = 0; attempt < 12; ++attempt)
        {
            const std::string here = stateNow();
            if (here == states[target])
                return true;
            auto at = std::find(states.begin(), states.begin() + long(target) + 1, here);
            if (at != states.begin() + long(target) + 1)
            {
                for (size_t k = size_t(at - states.begin()); k < target; ++k)
                    if (!pressAndSettle(presses[k]) || stateNow() != states[k + 1])
                        break;
                continue;
            }
            const std::set<std::string> path(states.begin(), states.begin() + long(target) + 1);
            if (followKnownRoute(path))
                continue;
            for (const Press& p : discover())
            {
                pressAndSettle(p);
                if (stateNow() != here)
                    break;
            }
        }
        return stateNow() == states[target];
    }

    // True when the known edges lead from the state to one of the targets.
    bool knownWayBack(const std::string& from, const std::set<std::string>& targets)
    {
        std::set<std::string> seen{from};
        std::deque<std::string> open{from};
        while (!open.empty())
        {
            const std::string s = open.front();
            open.pop_front();
            for (const Edge& e : m_edges[s])
            {
                if (targets.count(e.to))
                    return true;
                if (seen.insert(e.to).second)
                    open.push_back(e.to);
            }
        }
        return false;
    }

    void explore(std::vector<std::string>& states, std::vector<Press>& presses)
    {
        const std::string here = states.back();
        m_explored.insert(here);
        const std::vector<Press> pressables = discover();
        if (pressables.empty())
            ADD_FAILURE() << "nothing to press on [" << here << "]";
        for (const Press& p : pressables)
        {
            if (!goTo(states, presses, states.size() - 1))
            {
                // A press may take away the way in (the only profile deleted,
                // its Delete button disabled): that is no trap as long as the
                // screens still lead back to where this one was opened from.
                if (states.size() > 1 && goTo(states, presses, states.size() - 2))
                {
                    std::printf("[%s] cannot be opened again; its buttons from %s on are left\n",
                                here.c_str(), p.text().c_str());
                    return;
                }
                ADD_FAILURE() << "cannot come back to [" << here << "] from [" << stateNow() << "]";
                return;
            }
            const bool pressed = press(p);
            EXPECT_TRUE(settle()) << "the screens never settled after " << p.text();
            keepAPlayer();
            if (!pressed)
                continue;
            const std::string to = stateNow();
            m_edges[here].push_back({p, to});
            if (to == here || m_explored.count(to))
                continue;
            states.push_back(to);
            presses.push_back(p);
            explore(states, presses);
            states.pop_back();
            presses.pop_back();
            if (HasFatalFailure())
                return;
        }
        // Something pressed here must lead back towards the start.
        if (states.size() > 1)
        {
            const std::set<std::string> before(states.begin(), states.end() - 1);
            EXPECT_TRUE(knownWayBack(here, before)) << "no button leads back from [" << here << "]";
        }
    }

    std::map<std::string, std::vector<Edge>> m_edges;
    std::set<std::string> m_explored;
    std::set<std::string> m_pressed;
    int m_quits = 0;
};

TEST_P(EveryButtonFlow, EveryScreenReachedByAButtonCanBeLeftBackToTheTitle)
{
    load();
    if (!playsTheEdition())
        GTEST_SKIP() << "this process already plays another edition's data";
    ASSERT_TRUE(settle());
    const std::string title = stateNow();
    ASSERT_NE(title.find("title"), std::string::npos) << title;
    std::vector<std::string> states{title};
    std::vector<Press> presses;
    explore(states, presses);
    EXPECT_TRUE(goTo(states, presses, 0)) << "back at the title";

    // What the walk went through, for the log and the checks below.
    std::ostringstream map;
    for (const auto& from : m_edges)
        for (const Edge& e : from.second)
            if (e.to != from.first)
                map << "[" << from.first << "] --" << e.press.text() << "--> [" << e.to << "]\n";
    std::printf("%s", map.str().c_str());

    auto reached = [&](const std::string& name)
    {
        for (const std::string& s : m_explored)
            if ((" " + s + " ").find(" " + name + " ") != std::string::npos)
                return true;
        return false;
    };
    // The walk really went everywhere the menus lead: into a level and its
    // pause menu, and to every screen the title names.
    for (const char* name : {"mode_select", "packs", "levels", "gameplay_pause", "gameplay_menu_confirm",
                             "options", "trophy", "help", "player_list", "shop", "title_exit"})
        EXPECT_TRUE(reached(name)) << name << " was never reached";
    EXPECT_TRUE(std::any_of(m_explored.begin(), m_explored.end(),
                            [](const std::string& s) { return s.rfind("[level]", 0) == 0; }));
    EXPECT_GT(m_quits, 0) << "the exit question's yes ends the main loop";
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
}

INSTANTIATE_TEST_SUITE_P(Editions, EveryButtonFlow, ::testing::Values("pairs", "chain", "bowling"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
