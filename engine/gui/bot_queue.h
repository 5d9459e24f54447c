#pragma once

#include <cstddef>
#include <deque>
#include <vector>

namespace KES
{
class KC_BASE;
}

// Runs its objects one after another: only the front object is ticked, and
// the next one gets its first tick in the frame the front one finishes.
// Like KCBotContainer it tolerates being cleared from a callback of the
// object it is ticking: that object is deleted only after it has returned.
class KCBotQueue
{
  public:
    KCBotQueue() = default;
    KCBotQueue(const KCBotQueue&) = delete;
    KCBotQueue& operator=(const KCBotQueue&) = delete;
    ~KCBotQueue();

    // Appends at the back; the queue owns the object from now on.
    void add(KES::KC_BASE* object);
    // False when the queue was empty, true otherwise.
    bool update();
    // Deletes every queued object front to back and empties the queue.
    void clear();

    size_t size() const { return m_objects.size(); }
    bool empty() const { return m_objects.empty(); }
    KES::KC_BASE* front() const { return m_objects.empty() ? nullptr : m_objects.front(); }

  private:
    void sweep();

    std::deque<KES::KC_BASE*> m_objects;
    bool m_updating = false;
    // Objects cleared while the front object was being ticked.
    std::vector<KES::KC_BASE*> m_doomed;
};
