/*
 * Checks how trophies are read from XML, how a condition compares a value with its target, and how
 * a manager finds, updates and resets trophies by name. A table drives the comparison rules: a row
 * is turned into a one-condition trophy and a matching value, and the answer of check() is
 * compared with the expected one. The remaining tests cover state and structure: achievement
 * sticks until a reset, and only a trophy with exactly one usable, unnamed condition can be earned
 * here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <pugixml.hpp>

#include "game/logic/trophy.h"

namespace
{

struct ConditionCase
{
    const char* label;
    const char* type;
    const char* target;
    const char* op;
    // The value handed in: the field of the type is set from these.
    bool flag;
    double number;
    bool met;
};

// Fills the field of every type, so the condition's type alone decides which one counts. The int
// field truncates: -0.5 becomes 0, and only the float field still shows it as negative.
KS_TROPHY_VALUE valueOf(const ConditionCase& c)
{
    KS_TROPHY_VALUE value;
    value.boolValue = c.flag;
    value.floatValue = float(c.number);
    value.intValue = int(c.number);
    // Converting a negative double to unsigned is undefined in C++, so negatives become 0 first.
    value.uintValue = c.number < 0 ? 0u : unsigned(c.number);
    return value;
}

// The operator goes in unescaped because pugixml accepts a raw < or > inside an attribute value.
// The condition's name is left empty to match the unnamed values these tests pass.
std::string trophyXml(const ConditionCase& c)
{
    return std::string("<trophy name=\"t\"><condition name=\"\" value_type=\"") + c.type + "\" value=\"" +
           c.target + "\" operator=\"" + c.op + "\"/></trophy>";
}

// For numbers "==" behaves as at least, so 25 meets a target of 10, and so does an operator that
// is not recognised. Targets of 0 have rows of their own because no ratio to 0 exists: 0 meets ">=
// 0" and -1 does not. For bools ">=" means equal, so false meets a target of false.
const ConditionCase kConditions[] = {
    {"int_at_least_below", "int", "10", ">=", false, 9, false},
    {"int_at_least_reached", "int", "10", ">=", false, 10, true},
    {"int_equal_means_at_least", "int", "10", "==", false, 25, true},
    {"int_equal_below", "int", "10", "==", false, 7, false},
    {"int_greater", "int", "0", ">", false, 1, true},
    {"int_greater_equal_value", "int", "3", ">", false, 3, false},
    {"int_less", "int", "5", "<", false, 4, true},
    {"int_less_or_equal_above", "int", "3", "<=", false, 7, false},
    {"int_less_or_equal_equal", "int", "3", "<=", false, 3, true},
    {"int_not_equal", "int", "0", "!=", false, 2, true},
    {"int_not_equal_same", "int", "2", "!=", false, 2, false},
    {"int_zero_target_at_least", "int", "0", ">=", false, 0, true},
    {"int_zero_target_equal", "int", "0", "==", false, 5, true},
    {"int_zero_target_negative", "int", "0", ">=", false, -1, false},
    {"unknown_operator_is_at_least", "int", "10", "=>", false, 10, true},
    {"unknown_operator_below", "int", "10", "about", false, 9, false},
    {"unreadable_int_target_is_0", "int", "lots", ">=", false, 0, true},
    {"float_ratio_below", "float", "2.0", ">=", false, 1.5, false},
    {"float_ratio_reached", "float", "2.0", ">=", false, 2.5, true},
    {"float_zero_target", "float", "0", "==", false, 0, true},
    {"float_zero_target_negative", "float", "0", ">=", false, -0.5, false},
    {"float_less_or_equal", "float", "1.5", "<=", false, 1.5, true},
    {"uint_at_least", "uint", "4", ">=", false, 8, true},
    {"uint_at_least_below", "uint", "4", ">=", false, 3, false},
    {"uint_zero_target", "uint", "0", "==", false, 0, true},
    {"uint_greater", "uint", "1", ">", false, 2, true},
    {"bool_equal_true", "bool", "true", "==", true, 0, true},
    {"bool_equal_false_value", "bool", "true", "==", false, 0, false},
    {"bool_at_least_is_equal", "bool", "false", ">=", false, 0, true},
    {"bool_not_equal", "bool", "false", "!=", true, 0, true},
    {"unknown_type_is_bool", "boolean", "true", "==", true, 0, true},
};

class TrophyCondition : public ::testing::TestWithParam<ConditionCase>
{
};

TEST_P(TrophyCondition, MeetsItsTargetAsTheOperatorSays)
{
    const ConditionCase& c = GetParam();
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(trophyXml(c).c_str()));
    // A new trophy for each row, since one that is already achieved would answer false whatever
    // the value.
    KES::G_TROPHY trophy;
    trophy.readXml(document.document_element());
    ASSERT_EQ(trophy.getConditions().size(), 1u);
    EXPECT_EQ(trophy.check(valueOf(c)), c.met);
    // After a first check the stored state and the answer agree; they part only on later calls.
    EXPECT_EQ(trophy.isAchieved(), c.met);
}

INSTANTIATE_TEST_SUITE_P(Table, TrophyCondition, ::testing::ValuesIn(kConditions),
                         [](const ::testing::TestParamInfo<ConditionCase>& info)
                         { return std::string(info.param.label); });

// check() reports the moment of earning and not the state: 9 is short of 10, 10 earns it, and 20
// answers false because nothing new happened. Code that needs the state has to ask isAchieved().
TEST(Trophy, IsAchievedOnceAndAnsweringTrueOnlyThen)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(
        "<trophy name=\"t\"><condition value_type=\"int\" value=\"10\" operator=\"&gt;=\"/></trophy>"));
    KES::G_TROPHY trophy;
    trophy.readXml(document.document_element());
    KS_TROPHY_VALUE value;
    value.setCount(9);
    EXPECT_FALSE(trophy.check(value));
    value.setCount(10);
    EXPECT_TRUE(trophy.check(value));
    value.setCount(20);
    EXPECT_FALSE(trophy.check(value)) << "already achieved";
    EXPECT_TRUE(trophy.isAchieved());
}

TEST(Trophy, ConditionsThatCannotCountLeaveTheTrophyUnreachable)
{
    const char* const documents[] = {
        // Two conditions.
        "<trophy><condition value_type=\"int\" value=\"1\" operator=\"&gt;=\"/>"
        "<condition value_type=\"int\" value=\"2\" operator=\"&gt;=\"/></trophy>",
        // Missing "operator", "value", "value_type": all skipped.
        "<trophy><condition value_type=\"int\" value=\"1\"/><condition value_type=\"int\" operator=\"&gt;\"/>"
        "<condition value=\"1\" operator=\"&gt;\"/></trophy>",
        // None at all.
        "<trophy name=\"empty\"/>",
        // A named condition never matches the game's unnamed values.
        "<trophy><condition name=\"money\" value_type=\"int\" value=\"1\" operator=\"&gt;=\"/></trophy>",
    };
    for (const char* text : documents)
    {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(text));
        KES::G_TROPHY trophy;
        trophy.readXml(document.document_element());
        KS_TROPHY_VALUE value;
        // 1000 and true would satisfy any one of these conditions on its own, so a false answer
        // comes from how the conditions are made up and not from the value.
        value.setCount(1000);
        value.boolValue = true;
        EXPECT_FALSE(trophy.check(value)) << text;
    }
}

TEST(Trophy, ConditionsFollowTheFirstConditionWhateverTheirNames)
{
    pugi::xml_document document;
    // The note stands before the first condition and is passed over although its attributes are
    // complete. The rule after it counts as a condition despite its element name, which gives two.
    ASSERT_TRUE(document.load_string("<trophy name=\"n\" gc_id=\"g\" desc=\"d\" bonus=\"75\" "
                                     "image_open=\"gui open.png\" image_close=\"gui closed.png\">"
                                     "<note value_type=\"int\" value=\"1\" operator=\"&gt;\"/>"
                                     "<condition value_type=\"uint\" value=\"7\" operator=\"&lt;\"/>"
                                     "<rule value_type=\"float\" value=\"1.5\" operator=\"!=\"/></trophy>"));
    KES::G_TROPHY trophy;
    trophy.readXml(document.document_element());
    EXPECT_EQ(trophy.name, "n");
    EXPECT_EQ(trophy.gc_id, "g");
    EXPECT_EQ(trophy.desc, "d");
    EXPECT_EQ(trophy.bonus, 75);
    EXPECT_EQ(trophy.getImageOpen().getTextureName(), "gui open.png");
    EXPECT_EQ(trophy.getImageClose().getTextureName(), "gui closed.png");
    ASSERT_EQ(trophy.getConditions().size(), 2u) << "the element before the first condition is not one";
    EXPECT_EQ(trophy.getConditions()[0].valueType, KS_TROPHY_CONDITION::kUnsigned);
    EXPECT_EQ(trophy.getConditions()[0].uintTarget, 7u);
    EXPECT_EQ(trophy.getConditions()[0].op, KS_TROPHY_CONDITION::kLess);
    EXPECT_EQ(trophy.getConditions()[1].valueType, KS_TROPHY_CONDITION::kFloat);
    EXPECT_FLOAT_EQ(trophy.getConditions()[1].floatTarget, 1.5f);
    EXPECT_EQ(trophy.getConditions()[1].intTarget, 0) << "only the field of the type is set";
}

// With a float target 7 / 10 gives 0.7. With an int target the same count gives 0, so an int
// condition shows no partial progress: 9 of 10 is still 0, and 10 of 10 is the first to reach 1.
TEST(Trophy, ProgressOfAtLeastIsTheRatio)
{
    KS_TROPHY_CONDITION condition;
    condition.op = KS_TROPHY_CONDITION::kGreaterOrEqual;
    condition.valueType = KS_TROPHY_CONDITION::kFloat;
    condition.floatTarget = 10.0f;
    KS_TROPHY_VALUE value;
    value.setCount(7);
    EXPECT_FLOAT_EQ(trophyConditionProgress(condition, value), 0.7f);
    condition.valueType = KS_TROPHY_CONDITION::kInt;
    condition.intTarget = 10;
    EXPECT_FLOAT_EQ(trophyConditionProgress(condition, value), 0.0f) << "integer division drops the fraction";
}

TEST(TrophyManager, LoadsEveryChildAndUpdatesByName)
{
    // The second child is not called trophy and is loaded all the same; only its name attribute
    // matters for the lookup.
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(
        "<trophies><trophy name=\"a\"><condition value_type=\"int\" value=\"2\" operator=\"&gt;=\"/></trophy>"
        "<anything name=\"b\"><condition value_type=\"bool\" value=\"true\" operator=\"==\"/></anything>"
        "</trophies>"));
    KCTrophyManager manager;
    EXPECT_FALSE(manager.load(pugi::xml_node()));
    ASSERT_TRUE(manager.load(document.document_element()));
    ASSERT_EQ(manager.trophies().size(), 2u);
    // The lookup hands out the manager's own object, and "B" finds nothing because names are
    // matched with their case.
    EXPECT_EQ(manager.findTrophy("b"), manager.trophies()[1].get());
    EXPECT_EQ(manager.findTrophy("B"), nullptr);

    KS_TROPHY_VALUE value;
    value.setCount(3);
    // An unknown name answers false, just as a trophy that is already earned does below, so the
    // result alone does not tell the two apart.
    EXPECT_FALSE(manager.update("missing", value));
    EXPECT_TRUE(manager.update("a", value));
    EXPECT_FALSE(manager.update("a", value));
    value.boolValue = true;
    EXPECT_TRUE(manager.update("b", value));
    manager.resetAll();
    EXPECT_FALSE(manager.findTrophy("a")->isAchieved());
    EXPECT_FALSE(manager.findTrophy("b")->isAchieved());
    // The value still holds the count 3 from above, which is at least 2, so only the cleared state
    // makes this true again.
    EXPECT_TRUE(manager.update("a", value)) << "earned again after the reset";
}

} // namespace
