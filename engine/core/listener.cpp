/*
 * Finds handlers by event id; handleEvent is the empty-argument case of handleEventWith.
 */
#include "engine/core/listener.h"

namespace KES
{

const boost::any* gListener::findHandler(int id) const
{
    HandlerMap::const_iterator it = m_handlers.find(id);
    return it == m_handlers.end() ? nullptr : &it->second;
}

void gListener::handleEvent(int id) const
{
    handleEventWith<>(id);
}

} // namespace KES
