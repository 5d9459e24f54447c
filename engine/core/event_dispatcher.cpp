#include "engine/core/event_dispatcher.h"

#include <algorithm>

namespace
{

bool contains(const std::vector<KES::gListener*>& list, const KES::gListener* listener)
{
    return std::find(list.begin(), list.end(), listener) != list.end();
}

} // namespace

void KCEventDispatcher::addListener(KES::gListener* listener)
{
    if (!listener || contains(m_listeners, listener) || contains(m_pendingAdditions, listener))
        return;
    if (isDelivering())
        m_pendingAdditions.push_back(listener);
    else
        m_listeners.push_back(listener);
}

void KCEventDispatcher::beginDelivery()
{
    ++m_deliveryDepth;
}

void KCEventDispatcher::endDelivery()
{
    if (--m_deliveryDepth == 0)
        applyPendingChanges();
}

template <class... Args> void KCEventDispatcher::deliver(int id, Args... args)
{
    // By index against the current size: a handler may add listeners, and
    // those land in the pending list, so the size stays put during delivery.
    for (size_t i = 0; i < m_listeners.size(); ++i)
        m_listeners[i]->handleEventWith<Args...>(id, args...);
}

void KCEventDispatcher::send(int id, bool queued)
{
    if (queued)
    {
        m_queue.push_back(id);
        return;
    }
    beginDelivery();
    deliver<>(id);
    endDelivery();
}

void KCEventDispatcher::flushQueued()
{
    if (m_queue.empty())
        return;
    beginDelivery();
    // Round by round: the ids queued before the flush, then those their
    // handlers queued, and so on, all in sending order. The cap keeps a
    // handler that queues its own event again from holding the frame; what
    // is still queued after the last round goes out at the next flush.
    std::vector<int> batch;
    for (int round = 0; round < kMaxFlushRounds && !m_queue.empty(); ++round)
    {
        batch.clear();
        batch.swap(m_queue);
        for (size_t i = 0; i < batch.size(); ++i)
            deliver<>(batch[i]);
    }
    endDelivery();
}

void KCEventDispatcher::sendNamePlist(int id, const std::string& name, KES::gPlist* plist, bool)
{
    beginDelivery();
    deliver<const std::string&, KES::gPlist*>(id, name, plist);
    endDelivery();
}

void KCEventDispatcher::sendTutorialStep(int id, KCTutorialStep* step, bool)
{
    beginDelivery();
    deliver<KCTutorialStep*>(id, step);
    endDelivery();
}

void KCEventDispatcher::sendIntVector(int id, std::vector<int>* values, bool)
{
    beginDelivery();
    deliver<std::vector<int>*>(id, values);
    endDelivery();
}

void KCEventDispatcher::sendCard(int id, gcCard* card, bool)
{
    beginDelivery();
    deliver<gcCard*>(id, card);
    endDelivery();
}

void KCEventDispatcher::sendCardPair(int id, gcCard* first, gcCard* second, bool)
{
    beginDelivery();
    deliver<gcCard*, gcCard*>(id, first, second);
    endDelivery();
}

void KCEventDispatcher::sendUnsigned(int id, unsigned value, bool)
{
    beginDelivery();
    deliver<unsigned>(id, value);
    endDelivery();
}

void KCEventDispatcher::applyPendingChanges()
{
    m_listeners.insert(m_listeners.end(), m_pendingAdditions.begin(), m_pendingAdditions.end());
    m_pendingAdditions.clear();
}
