/*
 * Walks one list of owned objects for update, draw and broadcast while their handlers may change
 * that list. Each walk holds a PassGuard, which counts nesting in m_passDepth; remove and clear
 * use the count to choose between erasing at once and leaving a null entry. When the outermost
 * walk ends, sweep drops the nulls and deletes the objects parked in m_doomed. update also counts
 * priority disorders and sorts after its pass.
 */
#include "engine/gui/bot_container.h"

#include <algorithm>

#include "engine/gui/engine_object.h"

// Ties the depth count to a scope, so a walk left by break still lowers it; a count left high
// would keep sweep from running.
class KCBotContainer::PassGuard
{
  public:
    explicit PassGuard(KCBotContainer& container) : m_container(container) { ++m_container.m_passDepth; }
    PassGuard(const PassGuard&) = delete;
    PassGuard& operator=(const PassGuard&) = delete;
    ~PassGuard()
    {
        if (--m_container.m_passDepth == 0)
            m_container.sweep();
    }
    bool outermost() const { return m_container.m_passDepth == 1; }

  private:
    KCBotContainer& m_container;
};

KCBotContainer::~KCBotContainer()
{
    clear();
    sweep();
}

void KCBotContainer::add(KES::KC_BASE* object)
{
    if (object)
        m_objects.push_back(object);
}

bool KCBotContainer::remove(KES::KC_BASE* object)
{
    if (!object)
        return false;
    auto it = std::find(m_objects.begin(), m_objects.end(), object);
    if (it == m_objects.end())
        return false;
    // Blanking keeps the indexes of running walks valid. The object is not parked in m_doomed,
    // since the caller owns it again and the sweep must not delete it.
    if (m_passDepth > 0)
    {
        *it = nullptr;
        m_hasHoles = true;
    }
    else
    {
        m_objects.erase(it);
    }
    return true;
}

void KCBotContainer::clear()
{
    if (m_passDepth > 0)
    {
        for (KES::KC_BASE*& object : m_objects)
        {
            if (object)
            {
                // Parked because the handler that called clear may belong to this very object and
                // still has to return.
                m_doomed.push_back(object);
                object = nullptr;
            }
        }
        m_hasHoles = true;
        return;
    }
    // Take the list first: a destructor that reaches back into this
    // container then sees it empty rather than half torn down.
    std::deque<KES::KC_BASE*> objects;
    objects.swap(m_objects);
    for (KES::KC_BASE* object : objects)
        delete object;
}

void KCBotContainer::sweep()
{
    if (m_hasHoles)
    {
        m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), nullptr), m_objects.end());
        m_hasHoles = false;
    }
    // Deleting may run destructors that add to this container again; loop
    // until nothing is left parked.
    while (!m_doomed.empty())
    {
        std::vector<KES::KC_BASE*> doomed;
        doomed.swap(m_doomed);
        for (KES::KC_BASE* object : doomed)
            delete object;
    }
}

void KCBotContainer::sortByPriority()
{
    // Stable, so objects of equal priority keep their insertion order.
    std::stable_sort(m_objects.begin(), m_objects.end(),
                     [](const KES::KC_BASE* a, const KES::KC_BASE* b)
                     { return a->getPriority() > b->getPriority(); });
}

bool KCBotContainer::passesFilter(int32_t mode, uint8_t filterValue, uint8_t layer)
{
    switch (mode)
    {
    case FILTER_LESS_EQUAL:
        return layer <= filterValue;
    case FILTER_EQUAL:
        return layer == filterValue;
    // With the default mode and value 1, layer 0 is skipped and layers 1 to 255 pass.
    case FILTER_GREATER_EQUAL:
        return layer >= filterValue;
    case FILTER_NOT_EQUAL:
        return layer != filterValue;
    default:
        return true;
    }
}

void KCBotContainer::update()
{
    if (empty())
        return;
    bool ranToEnd = true;
    {
        PassGuard guard(*this);
        // The priority of the object visited last (not one deleted in this
        // pass); kept by value, as a callback may remove and free that object.
        bool hasPrevious = false;
        float previousPriority = 0.0f;
        // By index, and re-reading the size each step: objects appended by
        // callbacks are ticked in this same pass.
        size_t index = 0;
        while (index < m_objects.size())
        {
            KES::KC_BASE* object = m_objects[index];
            if (!object)
            {
                ++index;
                continue;
            }
            // Priorities 5, 3, 4 count one disorder, at the 4; the sort below then gives 5, 4, 3.
            if (hasPrevious && previousPriority < object->getPriority())
                ++m_outOfOrder;
            if (!passesFilter(m_updateFilterMode, m_updateFilterValue, object->getUpdateLayer()))
            {
                hasPrevious = true;
                previousPriority = object->getPriority();
                ++index;
                continue;
            }
            const int result = object->handleMessage(KES::MSG_UPDATE, 0.0f, 0.0f, 0.0f, 0);
            // The object's callbacks may have cleared or removed it meanwhile;
            // only an entry that still holds it may delete it.
            const bool stillHeld = index < m_objects.size() && m_objects[index] == object;
            if (result == KES::RESULT_FINISHED)
            {
                if (stillHeld)
                {
                    // No outer walk holds an index here, so the entry goes at once, and index
                    // stays put because the next object slides into this slot. A nested pass parks
                    // the object, as an outer walk may still be inside its handler.
                    if (guard.outermost())
                    {
                        m_objects.erase(m_objects.begin() + static_cast<std::ptrdiff_t>(index));
                        delete object;
                    }
                    else
                    {
                        m_objects[index] = nullptr;
                        m_hasHoles = true;
                        m_doomed.push_back(object);
                        ++index;
                    }
                }
                else
                {
                    // A callback took the object out of this slot, so deleting it here could free
                    // it twice.
                    ++index;
                }
                continue;
            }
            // Ends the pass before the remaining objects and puts off the sort; m_outOfOrder keeps
            // its count for a later pass.
            if (result == KES::RESULT_HANDLED)
            {
                ranToEnd = false;
                break;
            }
            // A removed object may already be freed, so its priority is read only while the slot
            // holds it.
            if (stillHeld)
            {
                hasPrevious = true;
                previousPriority = object->getPriority();
            }
            ++index;
        }
    }
    // Placed after the guard's scope so that sweep has dropped the nulls, which the sort's
    // comparison would dereference. In a nested pass the sort waits, since moving entries would
    // upset the outer walk's index.
    if (ranToEnd && m_outOfOrder > 0 && m_passDepth == 0)
    {
        sortByPriority();
        m_outOfOrder = 0;
    }
}

void KCBotContainer::draw()
{
    PassGuard guard(*this);
    // Goes from the back, so the highest priority draws last. Objects added while drawing wait for
    // the next draw.
    for (size_t index = m_objects.size(); index-- > 0;)
    {
        if (index >= m_objects.size())
            continue;
        KES::KC_BASE* object = m_objects[index];
        if (!object || !passesFilter(m_drawFilterMode, m_drawFilterValue, object->getDrawLayer()))
            continue;
        if (object->handleMessage(KES::MSG_DRAW, 0.0f, 0.0f, 0.0f, 0) == KES::RESULT_HANDLED)
            break;
    }
}

int KCBotContainer::broadcast(int message, float x, float y, float z, intptr_t data, const char* name,
                              const char* lastName, int id)
{
    PassGuard guard(*this);
    int result = 0;
    // The size is read again at each step, so a matching object added by a handler gets this
    // message too.
    for (size_t index = 0; index < m_objects.size(); ++index)
    {
        KES::KC_BASE* object = m_objects[index];
        if (!object)
            continue;
        if (name && object->getName() != name)
            continue;
        if (lastName && object->getLastName() != lastName)
            continue;
        if (id != 0 && object->getId() != id)
            continue;
        result = object->handleMessage(message, x, y, z, data);
    }
    return result;
}

void KCBotContainer::setUpdateFilter(int32_t mode, uint8_t value)
{
    m_updateFilterMode = mode;
    m_updateFilterValue = value;
}

void KCBotContainer::setDrawFilter(int32_t mode, uint8_t value)
{
    m_drawFilterMode = mode;
    m_drawFilterValue = value;
}

size_t KCBotContainer::size() const
{
    return static_cast<size_t>(std::count_if(m_objects.begin(), m_objects.end(),
                                             [](const KES::KC_BASE* object) { return object != nullptr; }));
}

KES::KC_BASE* KCBotContainer::at(size_t index) const
{
    // For the entries A, null, B, at(1) skips the blank and gives B, and at(2) gives null.
    for (KES::KC_BASE* object : m_objects)
    {
        if (!object)
            continue;
        if (index == 0)
            return object;
        --index;
    }
    return nullptr;
}

bool KCBotContainer::contains(const KES::KC_BASE* object) const
{
    // Null is ruled out first, since a blanked entry would match it.
    return object && std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}
