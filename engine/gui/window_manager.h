#pragma once

#include <deque>
#include <string>
#include <vector>

class KCStringTable;
class KCWindow;

namespace pugi
{
class xml_document;
}

namespace KES
{
class KC_GUI_OBJECT;
}

// Makes a new, unloaded window of a registered type.
typedef KCWindow* (*KCWindowCreator)();
// Makes a new window loaded from a window document, or null.
typedef KCWindow* (*KCWindowFactory)(const pugi::xml_document& document);

// The process-wide registry of window types, filled by static initialisers
// (the map is built on first use). A later registration of a name replaces
// the earlier one. Returns the creator.
KCWindowCreator registerWindowCreator(const std::string& typeName, KCWindowCreator creator);
// A new window of the type, or null when no creator has that name.
KCWindow* createRegisteredWindow(const std::string& typeName);

// Owns the windows of one screen set, keeps the shown ones in a stack by
// layer (front first), runs their updates, draws them back to front, offers
// them the pointer front to back, and reports what happens to them to one
// event callback: "open." + name, "close." + name, "click." + name + "." +
// widget id. Main thread only.
//
// Callbacks fired inside a pass (button handlers, end-of-effect callbacks)
// may show windows: those wait on the deferred list until the pass ends, so
// the list the pass walks never changes under it.
class KCWindowManager
{
  public:
    typedef void (*EventFunction)(void* user, const std::string& text);
    typedef void (*SoundFunction)(void* user, const std::string& soundName);
    typedef void (*AnswerFunction)(void* user, bool yes);
    typedef void (*ResultFunction)(void* user, int result);

    KCWindowManager(KCWindowFactory defaultFactory, KCStringTable* stringTable);
    ~KCWindowManager();
    KCWindowManager(const KCWindowManager&) = delete;
    KCWindowManager& operator=(const KCWindowManager&) = delete;

    // False without a default factory. Loads the "file" of every child of the
    // list's root (children without one are skipped). A missing or malformed
    // list or window document ends the program with the load-error box.
    bool loadWindowList(const std::string& listName);
    KCWindow* loadWindow(const std::string& resourceName);
    // A registered type's window loaded from the document's root element;
    // null for a type nobody registered.
    KCWindow* createWindowFromXml(const pugi::xml_document& document);
    // Replaces the text of every label in the subtree with its translation.
    void localizeLabels(KES::KC_GUI_OBJECT* widget);

    KCWindow* open(const std::string& name);
    void openAll();
    KCWindow* show(const std::string& name, bool instant = false);
    void showAll();
    KCWindow* hide(const std::string& name, bool instant = false);
    void hideAll(bool instant = false);
    KCWindow* close(const std::string& name);
    void closeAll(bool force = false);
    KCWindow* refresh(const std::string& name);
    void refreshAll();
    // Shows the window at once when nothing is queued; the next queued
    // window shows when the head of the queue leaves the open windows.
    KCWindow* enqueue(const std::string& name, bool instant = false);
    // Null, with no callback set, when the window is missing or not a
    // confirm window.
    KCWindow* showConfirm(const std::string& name, void* user, AnswerFunction function, bool instant = false);
    KCWindow* showConfirmWithResult(const std::string& name, void* user, ResultFunction function,
                                    bool instant = false);

    void update();
    void draw();
    // True when a window took the input.
    bool onPress(int button);
    bool onRelease(int button);
    bool onPointerMove();

    KCWindow* find(const std::string& name) const;
    KCWindow* findOpen(const std::string& name) const;
    // The named window (among all windows), or every open window when name
    // is null.
    void setInputLocked(bool locked, const char* name = nullptr);
    void setEventCallback(void* user, EventFunction function);
    // Handed to every window loaded after the call.
    void setSoundCallback(void* user, SoundFunction function);
    void deleteAll();

    const std::vector<KCWindow*>& getOpenWindows() const { return m_openWindows; }
    const std::vector<KCWindow*>& getAllWindows() const { return m_allWindows; }
    const std::deque<KCWindow*>& getShowQueue() const { return m_showQueue; }
    KCStringTable* getStringTable() const { return m_stringTable; }

  private:
    class PassScope;

    void showWindow(KCWindow* window, bool instant);
    void addOpenWindow(KCWindow* window);
    void flushDeferredOpens();
    void updateFocus();
    void report(const std::string& text);
    bool isListed(const KCWindow* window) const;

    KCStringTable* m_stringTable = nullptr;
    // Front first, by descending layer.
    std::vector<KCWindow*> m_openWindows;
    // Load order; owned.
    std::vector<KCWindow*> m_allWindows;
    std::deque<KCWindow*> m_showQueue;
    KCWindowFactory m_defaultFactory = nullptr;
    void* m_eventUser = nullptr;
    EventFunction m_eventFunction = nullptr;
    void* m_soundUser = nullptr;
    SoundFunction m_soundFunction = nullptr;
    // Nesting depth of the passes over the open windows.
    int m_passDepth = 0;
    std::vector<KCWindow*> m_deferredOpens;
};
