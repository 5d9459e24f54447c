#pragma once

#include <string>
#include <vector>

#include "engine/core/listener.h"

class gcCard;
class KCTutorialStep;
namespace KES
{
class gPlist;
}

// The one dispatcher of numbered events. Listeners register themselves and
// stay registered for the dispatcher's life (it does not own them). An event
// without argument goes out at once or waits in the queue for the next
// flushQueued(); events with an argument always go out at once.
//
// Listeners added while a delivery runs wait in a pending list and join when
// the outermost delivery ends, so they never see the event being delivered.
class KCEventDispatcher
{
  public:
    KCEventDispatcher() = default;
    ~KCEventDispatcher() = default;
    KCEventDispatcher(const KCEventDispatcher&) = delete;
    KCEventDispatcher& operator=(const KCEventDispatcher&) = delete;

    // Null and already registered (or already pending) listeners are ignored.
    void addListener(KES::gListener* listener);

    // queued: append the id for the next flush; otherwise deliver at once.
    void send(int id, bool queued = false);

    // Rounds of delivery per flush at most: ids queued by handlers during a
    // flush go out in the same flush, unless this many rounds have run.
    static constexpr int kMaxFlushRounds = 16;

    // Delivers the queued ids in sending order, each to every listener before
    // the next. Ids that handlers queue meanwhile are appended and delivered
    // in the same flush, up to kMaxFlushRounds rounds (the ids queued before
    // the flush are the first round, those queued by its handlers the second,
    // ...); the rest waits for the next flush, so a handler that re-queues
    // its own event cannot hold the frame.
    void flushQueued();

    // Typed sends, always at once: an argument cannot wait in the queue, so
    // a queue flag from the caller is ignored.
    void sendNamePlist(int id, const std::string& name, KES::gPlist* plist, bool queued = false);
    void sendTutorialStep(int id, KCTutorialStep* step, bool queued = false);
    void sendIntVector(int id, std::vector<int>* values, bool queued = false);
    void sendCard(int id, gcCard* card, bool queued = false);
    void sendCardPair(int id, gcCard* first, gcCard* second, bool queued = false);
    void sendUnsigned(int id, unsigned value, bool queued = false);

    // Moves the pending listeners into the listener list.
    void applyPendingChanges();

    bool isDelivering() const { return m_deliveryDepth > 0; }
    const std::vector<int>& getQueue() const { return m_queue; }
    const std::vector<KES::gListener*>& getListeners() const { return m_listeners; }
    const std::vector<KES::gListener*>& getPendingAdditions() const { return m_pendingAdditions; }

  private:
    template <class... Args> void deliver(int id, Args... args);
    void beginDelivery();
    void endDelivery();

    std::vector<int> m_queue;
    std::vector<KES::gListener*> m_listeners;
    // A depth rather than a flag: a handler may send an event of its own, and
    // that inner delivery must not end the outer one's deferral of additions.
    int m_deliveryDepth = 0;
    std::vector<KES::gListener*> m_pendingAdditions;
};
