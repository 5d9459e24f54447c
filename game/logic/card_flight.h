#pragma once

#include <deque>
#include <vector>

#include "engine/core/value_types.h"
#include "game/logic/card.h"

namespace pugi
{
class xml_node;
}

// The timing of a card flight and the transforms it runs between.
struct gcFlyProperty
{
    float time = 0.0f;
    KES::KS_TRANSFORM3 start;
    KES::KS_TRANSFORM3 target;
    // Minimum and maximum start delay in seconds.
    KES::KS_POINTf delay;
    // Half turns added to the target rotation about x, y and z.
    KES::KS_VECTOR3f turnover;

    // "time", "turnover" (three numbers), "delayminmax" (two numbers; fewer
    // leave the range as it is).
    void loadFromXml(const pugi::xml_node& element);
    float randomDelay() const;
    void prepare(const KES::KS_TRANSFORM3& from, const KES::KS_TRANSFORM3& to);
    void prepareReverse(const KES::KS_TRANSFORM3& from, const KES::KS_TRANSFORM3& to);
    void prepareWith(const KES::KS_TRANSFORM3& from, const KES::KS_TRANSFORM3& to,
                     const KES::KS_VECTOR3f& turn);
};

// The cards flying to one destination. Its owner hears about every landing
// (the landing callback at the front of the FIFO) and about the last one
// (the group-done function). Each setCallbacks pushes one landing entry; the
// entry is popped when its group of flights is done.
class gcCardFlightGroup
{
  public:
    typedef void (*DoneFunction)(void* user);

    gcCardFlightGroup() = default;
    gcCardFlightGroup(const gcCardFlightGroup& other) = default;
    gcCardFlightGroup& operator=(const gcCardFlightGroup& other) = default;

    void setCallbacks(void* user, DoneFunction done, const gcCardCallback& landing);
    void add(gcCard* card, const gcFlyProperty& fly);
    // False while cards fly. Otherwise the group is done: the group-done
    // function runs, the front landing entry goes, and true.
    bool isIdle();
    void clear();
    void clearCards() { m_cards.clear(); }

    const std::vector<gcCard*>& getCards() const { return m_cards; }
    size_t pendingLandings() const { return m_landings.size(); }
    DoneFunction getDoneFunction() const { return m_done; }

  private:
    static void onLanded(void* group, gcCard* card);
    void finishGroup();

    void* m_user = nullptr;
    DoneFunction m_done = nullptr;
    std::deque<gcCardCallback> m_landings;
    std::vector<gcCard*> m_cards;
};
