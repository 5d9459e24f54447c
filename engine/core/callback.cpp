/*
 * Builds callbacks on the heap and runs them, telling a missing object from a missing function by
 * the result.
 */
#include "engine/core/callback.h"

KCCallback* KCCallback::create(Function function, const char* name, intptr_t userValue)
{
    KCCallback* callback = new KCCallback();
    if (name)
        callback->m_name = name;
    callback->m_function = function;
    callback->m_userValue = userValue;
    return callback;
}

int KCCallback::call(const KCCallback* callback, intptr_t argument)
{
    if (!callback)
        return kNullCallback;
    if (!callback->m_function)
        return 0;
    // An explicit 0 reaches the function only when the user value is 0 too.
    if (argument == 0)
        argument = callback->m_userValue;
    return callback->m_function(argument);
}
