#pragma once

#include <utility>

// A delegate of one fixed signature: an object pointer and a function that
// takes that object first, then the signature's arguments. Events with an
// argument are bound to a Closure of that argument's type, so the exact
// instantiation is what a delivery checks before calling.
template <class Signature> struct Closure;

template <class... Args> struct Closure<void(Args...)>
{
    typedef void (*Function)(void* object, Args... args);

    void* object = nullptr;
    Function function = nullptr;

    Closure() = default;
    Closure(void* target, Function fn) : object(target), function(fn) {}

    // A closure without a function does nothing when called.
    void operator()(Args... args) const
    {
        if (function)
            function(object, std::forward<Args>(args)...);
    }

    bool isBound() const { return function != nullptr; }

    // Binds a member function: Closure<void(int)>::bind<gcFoo, &gcFoo::onValue>(foo).
    template <class T, void (T::*Method)(Args...)> static Closure bind(T* target)
    {
        return Closure(static_cast<void*>(target), &memberThunk<T, Method>);
    }

  private:
    template <class T, void (T::*Method)(Args...)> static void memberThunk(void* target, Args... args)
    {
        (static_cast<T*>(target)->*Method)(std::forward<Args>(args)...);
    }
};
