#pragma once

#include <boost/any.hpp>
#include <map>

#include "engine/core/closure.h"

namespace KES
{

// Base of every object that receives numbered events: one Closure per event
// id, held in boost::any so listeners of different argument shapes share one
// map. The holder keeps the Closure's exact type; the dispatcher calls an
// entry only when that type is the one its send delivers.
class gListener
{
  public:
    typedef std::map<int, boost::any> HandlerMap;

    gListener() = default;
    virtual ~gListener() = default;
    gListener(const gListener&) = delete;
    gListener& operator=(const gListener&) = delete;

    // Registering again for the same id replaces the earlier Closure.
    template <class... Args> void setHandler(int id, const Closure<void(Args...)>& closure)
    {
        m_handlers[id] = closure;
    }

    template <class... Args> void setHandler(int id, void* object, void (*function)(void*, Args...))
    {
        m_handlers[id] = Closure<void(Args...)>(object, function);
    }

    // Only when the id has no entry yet: lets a base class offer defaults
    // that a derived class may have bound first.
    template <class... Args> bool setHandlerIfUnbound(int id, void* object, void (*function)(void*, Args...))
    {
        if (m_handlers.count(id))
            return false;
        m_handlers[id] = Closure<void(Args...)>(object, function);
        return true;
    }

    // The entry registered for id, or null.
    const boost::any* findHandler(int id) const;

    bool hasHandler(int id) const { return findHandler(id) != nullptr; }

    // The Closure of exactly this signature registered for id, or null when
    // the id has none or has one of another signature.
    template <class... Args> const Closure<void(Args...)>* findClosure(int id) const
    {
        const boost::any* entry = findHandler(id);
        return entry ? boost::any_cast<Closure<void(Args...)>>(entry) : nullptr;
    }

    // Runs the argument-less Closure registered for id, when there is one.
    void handleEvent(int id) const;

    // Runs the Closure of this argument shape registered for id; returns
    // whether one was found and called.
    template <class... Args> bool handleEventWith(int id, Args... args) const
    {
        const Closure<void(Args...)>* closure = findClosure<Args...>(id);
        if (!closure)
            return false;
        (*closure)(args...);
        return true;
    }

    const HandlerMap& getHandlers() const { return m_handlers; }

  protected:
    HandlerMap m_handlers;
};

} // namespace KES
