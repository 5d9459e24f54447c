#include "engine/gui/bot_queue.h"

#include "engine/gui/engine_object.h"

KCBotQueue::~KCBotQueue()
{
    clear();
    sweep();
}

void KCBotQueue::add(KES::KC_BASE* object)
{
    if (object)
        m_objects.push_back(object);
}

void KCBotQueue::clear()
{
    std::deque<KES::KC_BASE*> objects;
    objects.swap(m_objects);
    if (m_updating)
    {
        m_doomed.insert(m_doomed.end(), objects.begin(), objects.end());
        return;
    }
    for (KES::KC_BASE* object : objects)
        delete object;
}

void KCBotQueue::sweep()
{
    while (!m_doomed.empty())
    {
        std::vector<KES::KC_BASE*> doomed;
        doomed.swap(m_doomed);
        for (KES::KC_BASE* object : doomed)
            delete object;
    }
}

bool KCBotQueue::update()
{
    if (m_objects.empty())
        return false;
    // A loop rather than the recursion of "tick the next one at once": a
    // long run of objects finishing in their first tick cannot grow the stack.
    while (!m_objects.empty())
    {
        KES::KC_BASE* object = m_objects.front();
        const bool outer = !m_updating;
        m_updating = true;
        const int result = object->handleMessage(KES::MSG_UPDATE, 0.0f, 0.0f, 0.0f, 0);
        if (outer)
            m_updating = false;
        if (result != KES::RESULT_FINISHED)
        {
            if (outer)
                sweep();
            return true;
        }
        // Cleared meanwhile: the object is parked and goes with the sweep.
        if (!m_objects.empty() && m_objects.front() == object)
        {
            m_objects.pop_front();
            if (outer)
                delete object;
            else
                m_doomed.push_back(object);
        }
        if (outer)
            sweep();
    }
    return true;
}
