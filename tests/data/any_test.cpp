/*
 * Checks a value holder that stores content of any type together with an optional function that
 * turns it into text. The tests follow both parts through construction, typed access, copying,
 * assignment and moving, because text output depends on the function as well as on the content.
 * Typed access hands out pointers into the holder, which the nested container test uses to walk
 * from a dictionary to an array to raw bytes.
 */
#include "engine/data/any.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using KES::gAny;

TEST(Any, ToTextFunctions)
{
    struct Case
    {
        gAny value;
        std::string text;
    };
    // fromInt, fromUnsigned and fromStringWithFormat attach a function, while fromString,
    // fromDouble and fromBool do not. Floats print with six significant digits, so 1234567 becomes
    // 1.23457e+06. The last row pairs a double with the int function: the mismatch gives empty
    // text and no conversion.
    const std::vector<Case> cases = {
        {gAny::fromInt(5), "5"},
        {gAny::fromInt(-12), "-12"},
        {gAny::fromUnsigned(4294967295u), "4294967295"},
        {gAny(true, KES::formatBool), "1"},
        {gAny(false, KES::formatBool), "0"},
        {gAny(0.1f, KES::formatFloat), "0.1"},
        {gAny(1234567.0f, KES::formatFloat), "1.23457e+06"},
        {gAny(2.5, KES::formatDouble), "2.5"},
        {gAny::fromStringWithFormat("hello"), "hello"},
        // Values without a function print as "".
        {gAny::fromString("hello"), ""},
        {gAny::fromDouble(3.5), ""},
        {gAny::fromBool(true), ""},
        {gAny(), ""},
        // A function that does not fit the content prints "".
        {gAny(7.0, KES::formatInt), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.toString(), c.text) << c.value.typeName();
}

TEST(Any, KindsAreExact)
{
    const gAny i = gAny::fromInt(3);
    EXPECT_TRUE(i.is<int>());
    EXPECT_FALSE(i.is<unsigned>());
    EXPECT_FALSE(i.is<float>());
    // A request for another type gets a null pointer, and valueOr returns its fallback, even where
    // a number could be converted.
    EXPECT_EQ(i.get<float>(), nullptr);
    EXPECT_EQ(i.valueOr<float>(-1.0f), -1.0f);
    EXPECT_EQ(i.valueOr<int>(0), 3);

    const gAny d = gAny::fromDouble(1.5);
    EXPECT_EQ(d.get<float>(), nullptr);
    // The assertion stops the test before the next line would dereference a null pointer.
    ASSERT_NE(d.get<double>(), nullptr);
    EXPECT_EQ(*d.get<double>(), 1.5);
    EXPECT_TRUE(gAny().empty());
    EXPECT_EQ(gAny().typeName(), "void");
    EXPECT_EQ(gAny::fromUnsigned(1).typeName(), "unsigned int");
}

TEST(Any, CopyAndAssignKeepContentAndFunction)
{
    const gAny original = gAny::fromInt(77);
    gAny copy(original);
    EXPECT_EQ(copy.toString(), "77");
    EXPECT_EQ(*copy.get<int>(), 77);
    *copy.get<int>() = 1;
    EXPECT_EQ(*original.get<int>(), 77); // the content was cloned

    gAny target = gAny::fromStringWithFormat("before");
    // Assignment replaces the function along with the content. The float therefore prints through
    // formatFloat, and the plain string assigned next prints as empty text although its content is
    // there.
    target.assign(gAny(0.5f, KES::formatFloat));
    EXPECT_EQ(target.toString(), "0.5");
    target = gAny::fromString("plain");
    EXPECT_EQ(target.toString(), "");
    EXPECT_EQ(*target.get<std::string>(), "plain");
    // Assigning a value to itself must not release the content before it is copied.
    target.assign(target);
    EXPECT_EQ(*target.get<std::string>(), "plain");

    // The moved value carries the 1 written through the pointer above, as well as the int
    // function.
    gAny moved(std::move(copy));
    EXPECT_EQ(moved.toString(), "1");
}

TEST(Any, ContainersHoldNestedValues)
{
    KES::gAnyDict dict;
    dict["b"] = gAny::fromInt(2);
    dict["a"] = gAny::fromArray({gAny::fromString("x"), gAny::fromData({1, 2, 3})});
    dict["\xC3\xA9"] = gAny::fromBool(true);
    dict["B"] = gAny::fromDate(KES::PlistDate());
    const gAny value = gAny::fromDict(dict);
    // The pointer leads into value, which has to stay alive and unchanged while held is in use.
    const KES::gAnyDict* held = value.get<KES::gAnyDict>();
    ASSERT_NE(held, nullptr);
    // Byte order of the keys: upper case before lower case, bytes >= 0x80 last.
    std::vector<std::string> keys;
    for (const auto& entry : *held)
        keys.push_back(entry.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"B", "a", "b", "\xC3\xA9"}));
    const auto* array = held->at("a").get<KES::gAnyArray>();
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->size(), 2u);
    EXPECT_EQ(*(*array)[1].get<KES::gAnyData>(), (KES::gAnyData{1, 2, 3}));
}
