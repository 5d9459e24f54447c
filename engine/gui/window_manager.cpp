#include "engine/gui/window_manager.h"

#include <algorithm>
#include <map>

#include <pugixml.hpp>

#include "engine/core/application.h"
#include "engine/core/text.h"
#include "engine/data/resource_manager.h"
#include "engine/gui/engine_object.h"
#include "engine/gui/gui_object.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/widget_xml.h"
#include "engine/gui/window.h"
#include "engine/gui/window_confirm.h"

namespace
{

std::map<std::string, KCWindowCreator>& creatorRegistry()
{
    // Built on first use: static initialisers of other files register here
    // before main, in no fixed order.
    static std::map<std::string, KCWindowCreator>* registry = new std::map<std::string, KCWindowCreator>;
    return *registry;
}

// The document when it has a root element; a missing file and a document
// that did not parse both come back as null from the resource manager.
const pugi::xml_document* usableDocument(const pugi::xml_document* document)
{
    return document && document->document_element() ? document : nullptr;
}

// Ends the program when the document is unusable. The box and the exit are
// safe from the loader thread: the box needs no parent window, and the
// exit stops and joins the other threads of ours before the process ends.
void requireDocument(pugi::xml_document* document, const std::string& resourceName)
{
    if (usableDocument(document))
        return;
    if (document && gResourceManager)
        gResourceManager->release(document);
    abortIfXmlMissing(nullptr, resourceName);
}

} // namespace

KCWindowCreator registerWindowCreator(const std::string& typeName, KCWindowCreator creator)
{
    creatorRegistry()[typeName] = creator;
    return creator;
}

KCWindow* createRegisteredWindow(const std::string& typeName)
{
    const auto& registry = creatorRegistry();
    const auto it = registry.find(typeName);
    if (it == registry.end() || !it->second)
        return nullptr;
    return it->second();
}

// Marks a pass over the open windows; the outermost one applies the
// deferred opens when it ends, if asked to.
class KCWindowManager::PassScope
{
  public:
    PassScope(KCWindowManager& manager, bool flush) : m_manager(manager), m_flush(flush)
    {
        ++m_manager.m_passDepth;
    }
    ~PassScope()
    {
        --m_manager.m_passDepth;
        if (m_flush && m_manager.m_passDepth == 0)
            m_manager.flushDeferredOpens();
    }
    PassScope(const PassScope&) = delete;
    PassScope& operator=(const PassScope&) = delete;

  private:
    KCWindowManager& m_manager;
    bool m_flush = false;
};

KCWindowManager::KCWindowManager(KCWindowFactory defaultFactory, KCStringTable* stringTable)
    : m_stringTable(stringTable), m_defaultFactory(defaultFactory)
{
}

KCWindowManager::~KCWindowManager()
{
    deleteAll();
}

bool KCWindowManager::loadWindowList(const std::string& listName)
{
    if (!m_defaultFactory)
        return false;
    pugi::xml_document* document = gResourceManager ? gResourceManager->getXml(listName) : nullptr;
    requireDocument(document, listName);
    for (pugi::xml_node child = document->document_element().first_child(); child;
         child = child.next_sibling())
    {
        if (child.type() != pugi::node_element)
            continue;
        const pugi::xml_attribute file = child.attribute("file");
        if (!file)
            continue;
        loadWindow(file.as_string());
    }
    gResourceManager->release(document);
    return true;
}

KCWindow* KCWindowManager::loadWindow(const std::string& resourceName)
{
    pugi::xml_document* document = gResourceManager ? gResourceManager->getXml(resourceName) : nullptr;
    requireDocument(document, resourceName);
    KCWindow* window = createWindowFromXml(*document);
    if (!window && m_defaultFactory)
        window = m_defaultFactory(*document);
    if (window)
    {
        window->setManager(this);
        window->setSoundCallback(m_soundUser, m_soundFunction);
        localizeLabels(window->getGuiRoot()->getRoot());
        m_allWindows.push_back(window);
    }
    gResourceManager->release(document);
    return window;
}

KCWindow* KCWindowManager::createWindowFromXml(const pugi::xml_document& document)
{
    const pugi::xml_node root = document.document_element();
    KCWindow* window = createRegisteredWindow(root.attribute("_type").as_string());
    if (window)
        window->load(root);
    return window;
}

void KCWindowManager::localizeLabels(KES::KC_GUI_OBJECT* widget)
{
    localizeGui(widget, m_stringTable);
}

KCWindow* KCWindowManager::find(const std::string& name) const
{
    for (KCWindow* window : m_allWindows)
        if (window->getName() == name)
            return window;
    return nullptr;
}

KCWindow* KCWindowManager::findOpen(const std::string& name) const
{
    for (KCWindow* window : m_openWindows)
        if (window->getName() == name)
            return window;
    return nullptr;
}

bool KCWindowManager::isListed(const KCWindow* window) const
{
    return std::find(m_openWindows.begin(), m_openWindows.end(), window) != m_openWindows.end();
}

KCWindow* KCWindowManager::open(const std::string& name)
{
    KCWindow* window = find(name);
    if (window)
        window->open();
    return window;
}

void KCWindowManager::openAll()
{
    for (KCWindow* window : m_allWindows)
        window->open();
}

KCWindow* KCWindowManager::show(const std::string& name, bool instant)
{
    KCWindow* window = find(name);
    if (window)
        showWindow(window, instant);
    return window;
}

void KCWindowManager::showWindow(KCWindow* window, bool instant)
{
    if (window->isShown())
        return;
    if (!window->isOpen())
        window->open();
    window->show(instant);
    if (m_passDepth > 0)
    {
        if (std::find(m_deferredOpens.begin(), m_deferredOpens.end(), window) == m_deferredOpens.end())
            m_deferredOpens.push_back(window);
    }
    else
    {
        addOpenWindow(window);
    }
}

void KCWindowManager::showAll()
{
    for (KCWindow* window : m_allWindows)
        showWindow(window, false);
}

KCWindow* KCWindowManager::hide(const std::string& name, bool instant)
{
    KCWindow* window = find(name);
    if (window && isListed(window))
        window->hide(instant);
    return window;
}

void KCWindowManager::hideAll(bool instant)
{
    // Windows shown by hide callbacks wait for the next update, press or
    // release pass.
    PassScope pass(*this, false);
    const std::vector<KCWindow*> windows = m_openWindows;
    for (KCWindow* window : windows)
        window->hide(instant);
}

KCWindow* KCWindowManager::close(const std::string& name)
{
    KCWindow* window = find(name);
    if (window)
        window->close(false);
    return window;
}

void KCWindowManager::closeAll(bool force)
{
    for (KCWindow* window : m_allWindows)
        if (window->isOpen())
            window->close(force);
    if (gResourceManager)
        gResourceManager->collectGarbage();
}

KCWindow* KCWindowManager::refresh(const std::string& name)
{
    KCWindow* window = find(name);
    if (window)
        window->refresh();
    return window;
}

void KCWindowManager::refreshAll()
{
    for (KCWindow* window : m_allWindows)
        window->refresh();
}

KCWindow* KCWindowManager::enqueue(const std::string& name, bool instant)
{
    KCWindow* window = find(name);
    if (!window)
        return nullptr;
    if (m_showQueue.empty())
        showWindow(window, instant);
    m_showQueue.push_back(window);
    return window;
}

KCWindow* KCWindowManager::showConfirm(const std::string& name, void* user, AnswerFunction function,
                                       bool instant)
{
    auto* confirm = dynamic_cast<KCWindow_Confirm*>(find(name));
    if (!confirm)
        return nullptr;
    showWindow(confirm, instant);
    confirm->setAnswerCallback(user, function);
    return confirm;
}

KCWindow* KCWindowManager::showConfirmWithResult(const std::string& name, void* user, ResultFunction function,
                                                 bool instant)
{
    auto* confirm = dynamic_cast<KCWindow_Confirm*>(find(name));
    if (!confirm)
        return nullptr;
    showWindow(confirm, instant);
    confirm->setResultCallback(user, function);
    return confirm;
}

void KCWindowManager::addOpenWindow(KCWindow* window)
{
    // A window shown again from its own hide-finished callback during an
    // update pass never left the list: listing it twice would update and
    // draw it twice and report it open twice.
    if (isListed(window))
        return;
    m_openWindows.insert(m_openWindows.begin(), window);
    if (window->isModal())
        updateFocus();
    // Stable, so the newest of equal layers stays in front.
    std::stable_sort(m_openWindows.begin(), m_openWindows.end(),
                     [](const KCWindow* a, const KCWindow* b) { return a->getLayer() > b->getLayer(); });
    report("open." + window->getName());
}

void KCWindowManager::flushDeferredOpens()
{
    // Opening one may defer nothing more (no pass runs now), but a callback
    // of "open." may show others, so take the list as it stands first.
    std::vector<KCWindow*> deferred;
    deferred.swap(m_deferredOpens);
    for (KCWindow* window : deferred)
        addOpenWindow(window);
}

void KCWindowManager::updateFocus()
{
    bool behindModal = false;
    for (KCWindow* window : m_openWindows)
    {
        if (behindModal)
        {
            window->loseFocus();
            continue;
        }
        window->gainFocus();
        if (window->isModal())
            behindModal = true;
    }
}

void KCWindowManager::report(const std::string& text)
{
    if (m_eventFunction)
        m_eventFunction(m_eventUser, text);
}

void KCWindowManager::update()
{
    PassScope pass(*this, true);
    const std::vector<KCWindow*> windows = m_openWindows;
    bool covered = false;
    for (KCWindow* window : windows)
    {
        if (!isListed(window))
            continue;
        window->setCovered(covered);
        covered = covered || window->isModal();
        const int result = window->update();
        if (result == 1)
            break;
        if (result != 0)
            continue;
        // One window leaves per pass; those behind it wait for the next frame.
        m_openWindows.erase(std::remove(m_openWindows.begin(), m_openWindows.end(), window),
                            m_openWindows.end());
        report("close." + window->getName());
        if (window->isModal())
            updateFocus();
        if (!m_showQueue.empty() && m_showQueue.front() == window)
        {
            m_showQueue.pop_front();
            if (!m_showQueue.empty())
                showWindow(m_showQueue.front(), false);
        }
        break;
    }
}

void KCWindowManager::draw()
{
    const std::vector<KCWindow*> windows = m_openWindows;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        (*it)->draw();
}

bool KCWindowManager::onPress(int button)
{
    PassScope pass(*this, true);
    const std::vector<KCWindow*> windows = m_openWindows;
    for (KCWindow* window : windows)
    {
        if (!isListed(window))
            continue;
        // A window still running its show or hide effect answers that it is
        // busy: unless it is modal, that does not take the press from the
        // windows behind it, which are already shown and lit under the
        // pointer (a banner fading in over the menu must not eat its clicks).
        const int result = window->onPress(button);
        if ((result != 0 && result != KES::RESULT_HANDLED) || window->isModal())
            return true;
    }
    return false;
}

bool KCWindowManager::onRelease(int button)
{
    PassScope pass(*this, true);
    const std::vector<KCWindow*> windows = m_openWindows;
    for (KCWindow* window : windows)
    {
        if (!isListed(window))
            continue;
        if (KES::KS_GUI_EVENT* hit = window->onRelease(button))
        {
            report("click." + window->getName() + "." + intToString(hit->id));
            return true;
        }
        if (window->isModal())
            return true;
    }
    return false;
}

bool KCWindowManager::onPointerMove()
{
    const std::vector<KCWindow*> windows = m_openWindows;
    for (KCWindow* window : windows)
    {
        if (!isListed(window))
            continue;
        if (window->onPointerMove() || window->isModal())
            return true;
    }
    return false;
}

void KCWindowManager::setInputLocked(bool locked, const char* name)
{
    if (name)
    {
        if (KCWindow* window = find(name))
            window->setInputLocked(locked);
        return;
    }
    for (KCWindow* window : m_openWindows)
        window->setInputLocked(locked);
}

void KCWindowManager::setEventCallback(void* user, EventFunction function)
{
    m_eventUser = user;
    m_eventFunction = function;
}

void KCWindowManager::setSoundCallback(void* user, SoundFunction function)
{
    m_soundUser = user;
    m_soundFunction = function;
}

void KCWindowManager::deleteAll()
{
    m_openWindows.clear();
    m_showQueue.clear();
    m_deferredOpens.clear();
    std::vector<KCWindow*> windows;
    windows.swap(m_allWindows);
    for (KCWindow* window : windows)
        delete window;
}
