/*
 * Checks what a KCCallback answers and passes on when its object, function, argument or name is
 * absent. recordArgument notes what reached it in globals, which the fixture clears before each
 * test.
 */
#include "engine/core/callback.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

intptr_t g_lastArgument = 0;
int g_calls = 0;

int recordArgument(intptr_t argument)
{
    g_lastArgument = argument;
    ++g_calls;
    return 42;
}

class CallbackTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_lastArgument = 0;
        g_calls = 0;
    }
};

} // namespace

TEST_F(CallbackTest, NullObjectAndNullFunctionResults)
{
    EXPECT_EQ(KCCallback::call(nullptr, 7), -108);
    EXPECT_EQ(g_calls, 0);

    std::unique_ptr<KCCallback> noFunction(KCCallback::create(nullptr, "idle", 5));
    EXPECT_EQ(KCCallback::call(noFunction.get(), 7), 0);
}

TEST_F(CallbackTest, ZeroArgumentIsReplacedByUserValue)
{
    std::unique_ptr<KCCallback> cb(KCCallback::create(recordArgument, "click", 1234));
    struct Case
    {
        intptr_t argument;
        intptr_t expected;
    };
    // An argument of 0 counts as none given, so the callback receives its user value 1234 instead.
    // Other values, negative ones included, arrive unchanged.
    for (const Case& c : {Case{0, 1234}, Case{1, 1}, Case{-5, -5}, Case{99, 99}})
    {
        EXPECT_EQ(KCCallback::call(cb.get(), c.argument), 42);
        EXPECT_EQ(g_lastArgument, c.expected) << "argument " << c.argument;
    }
    EXPECT_EQ(g_calls, 4);
}

TEST_F(CallbackTest, NameIsCopiedOrEmpty)
{
    std::string name = "onPlay";
    std::unique_ptr<KCCallback> named(KCCallback::create(recordArgument, name.c_str(), 0));
    // Changing the source after creation shows that the callback holds its own copy of the name.
    name[0] = 'X';
    EXPECT_EQ(named->getName(), "onPlay");

    std::unique_ptr<KCCallback> unnamed(KCCallback::create(recordArgument, nullptr, 0));
    EXPECT_TRUE(unnamed->getName().empty());
    unnamed->setName("later");
    EXPECT_EQ(unnamed->getName(), "later");
}
