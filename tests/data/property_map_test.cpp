/*
 * Checks that one property value can be read back as int, unsigned, float, text and point
 * whichever setter wrote it, and that the map stores, reports, copies and loads such values. Each
 * test fills a map through its setters or from XML, then compares all the forms through
 * expectForms or looks at single getters. Change reports are gathered in a ChangeLog whose address
 * travels through the map as an untyped user pointer, so the log has to outlive every setter call
 * that may report to it.
 */
#include "engine/data/property_map.h"

#include <gtest/gtest.h>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

namespace
{
struct ChangeLog
{
    std::vector<std::pair<std::string, std::string>> calls;

    // Static so that it fits a plain function pointer. The log comes back from the user pointer,
    // which therefore has to be a ChangeLog, and the text is copied at call time, so later changes
    // don't alter what was logged.
    static void record(void* user, const std::string& key, KS_PROPERTY& property)
    {
        static_cast<ChangeLog*>(user)->calls.emplace_back(key, property.getText());
    }
};

struct Forms
{
    int i;
    unsigned u;
    float f;
    std::string text;
    float px;
    float py;
};

// Uses EXPECT throughout, so one wrong form doesn't hide the others, and the label tells which
// case failed.
void expectForms(const KS_PROPERTY& p, const Forms& want, const std::string& label)
{
    SCOPED_TRACE(label);
    EXPECT_EQ(p.getInt(), want.i);
    EXPECT_EQ(p.getUint(), want.u);
    EXPECT_FLOAT_EQ(p.getFloat(), want.f);
    EXPECT_EQ(p.getText(), want.text);
    EXPECT_FLOAT_EQ(p.m_point.x, want.px);
    EXPECT_FLOAT_EQ(p.m_point.y, want.py);
}
} // namespace

TEST(PropertyForms, EverySetterFillsAllForms)
{
    KCPropertyMap map;
    map.setText("pair", "12 34");
    map.setText("letters", "abc");
    map.setText("lead", "7px");
    map.setInt("negative", -5);
    map.setInt("minusOne", -1);
    map.setPoint("point", KES::KS_POINTf(1.5f, 2.0f));
    map.setBool("yes", true);
    map.setBool("no", false);

    expectForms(map.get("pair"), {12, 12u, 12.0f, "12 34", 12.0f, 34.0f}, "two numbers");
    expectForms(map.get("letters"), {0, 0u, 0.0f, "abc", 0.0f, 0.0f}, "letters");
    // Only the leading digits count for the numbers, and with no second number the point stays at
    // zero.
    expectForms(map.get("lead"), {7, 7u, 7.0f, "7px", 0.0f, 0.0f}, "leading number");
    // The float form follows the unsigned value, not the signed one: -5 wraps to 4294967296 - 5 =
    // 4294967291.
    expectForms(map.get("negative"), {-5, 4294967291u, 4294967291.0f, "-5", 0.0f, 0.0f}, "negative int");
    expectForms(map.get("minusOne"), {-1, 4294967295u, 4294967295.0f, "-1", 0.0f, 0.0f}, "minus one");
    // A point writes its text with three decimals and leaves the number forms at zero, although
    // the text starts with 1.5.
    expectForms(map.get("point"), {0, 0u, 0.0f, "1.500 2.000", 1.5f, 2.0f}, "point");
    expectForms(map.get("yes"), {1, 1u, 1.0f, "1", 0.0f, 0.0f}, "true");
    expectForms(map.get("no"), {0, 0u, 0.0f, "0", 0.0f, 0.0f}, "false");
    EXPECT_TRUE(map.get("yes").getBool());
    EXPECT_FALSE(map.get("no").getBool());
}

TEST(PropertyForms, LaterSetterReplacesEveryEarlierForm)
{
    KCPropertyMap map;
    map.setText("k", "3 4");
    // "3 4" had set the point to (3, 4), so the zeros expected next prove that setInt clears it.
    map.setInt("k", 9);
    expectForms(map.get("k"), {9, 9u, 9.0f, "9", 0.0f, 0.0f}, "int over text");
    map.setPoint("k", KES::KS_POINTf(-1.0f, 0.25f));
    expectForms(map.get("k"), {0, 0u, 0.0f, "-1.000 0.250", -1.0f, 0.25f}, "point over int");
    map.setTextCopy("k", "5");
    expectForms(map.get("k"), {5, 5u, 5.0f, "5", 0.0f, 0.0f}, "text copy over point");
}

TEST(PropertyMap, MissingKeyGivesEmptyPropertyWithoutStoringIt)
{
    KCPropertyMap map;
    EXPECT_FALSE(map.has("absent"));
    KS_PROPERTY& scratch = map.get("absent");
    expectForms(scratch, {0, 0u, 0.0f, "", 0.0f, 0.0f}, "missing");
    // Writing through the reference got for a missing key must neither add the key nor show in the
    // next lookup.
    scratch.setInt(4);
    EXPECT_FALSE(map.has("absent"));
    expectForms(map.get("absent"), {0, 0u, 0.0f, "", 0.0f, 0.0f}, "scratch is reset");
    map.setInt("a", 1);
    map.clear();
    EXPECT_FALSE(map.has("a"));
}

TEST(PropertyMap, ChangeCallbackFollowsTheSetterRules)
{
    KCPropertyMap map;
    ChangeLog log;
    map.setCallback(&log, &ChangeLog::record);

    map.setInt("a", 1);
    map.setText("b", "x");
    map.setPoint("c", KES::KS_POINTf(1.0f, 1.0f));
    map.setBool("d", true);
    EXPECT_TRUE(log.calls.empty()) << "new keys are stored silently";

    map.setInt("a", 2);
    map.setText("b", "y");
    map.setTextCopy("b", "z");
    map.setPoint("c", KES::KS_POINTf(2.0f, 3.0f));
    // Changing a known key through setBool is not reported, so "d" has no place in the expected
    // list.
    map.setBool("d", false);
    // A property taken from the map still reports under its key when it is set directly.
    map.get("a").setInt(7);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"a", "2"}, {"b", "y"}, {"b", "z"}, {"c", "2.000 3.000"}, {"a", "7"}};
    EXPECT_EQ(log.calls, expected);
}

TEST(PropertyMap, CopiesReportToTheirOwnMap)
{
    ChangeLog sourceLog;
    // Held on the heap so that it can be destroyed before the copy is used. Copied properties that
    // still pointed at the source map would then reach freed memory.
    auto source = std::make_unique<KCPropertyMap>();
    source->setCallback(&sourceLog, &ChangeLog::record);
    source->setInt("k", 1);

    KCPropertyMap copy(*source);
    ChangeLog copyLog;
    copy.setCallback(&copyLog, &ChangeLog::record);
    source.reset();

    copy.setInt("k", 5);
    EXPECT_TRUE(sourceLog.calls.empty());
    ASSERT_EQ(copyLog.calls.size(), 1u);
    EXPECT_EQ(copyLog.calls[0].first, "k");

    KCPropertyMap assigned;
    assigned = copy;
    copyLog.calls.clear();
    // No callback was set on this map. The report lands in copyLog because assignment carried over
    // both the function and its user pointer.
    assigned.setInt("k", 6);
    EXPECT_EQ(copyLog.calls.size(), 1u) << "the change function is copied too";
    EXPECT_EQ(copy.get("k").getInt(), 5);
}

TEST(PropertyMap, LoadsKeyValueChildrenFromXml)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<settings>"
                                "<p key='speed' value='2.5'/>"
                                "<p key='on' value='true'/>"
                                "<p key='off' value='false'/>"
                                "<p key='caps' value='TRUE'/>"
                                "<!-- comment -->"
                                "<p key='speed' value='4'/>"
                                "<p value='nameless'/>"
                                "<p key='valueless'/>"
                                "</settings>"));
    KCPropertyMap map;
    map.loadFromXml(doc.child("settings"));

    EXPECT_EQ(map.get("speed").getText(), "4");
    EXPECT_TRUE(map.get("on").getBool());
    EXPECT_EQ(map.get("on").getText(), "1");
    EXPECT_FALSE(map.get("off").getBool());
    EXPECT_EQ(map.get("caps").getText(), "TRUE");
    EXPECT_FALSE(map.get("caps").getBool());
    EXPECT_EQ(map.get("").getText(), "nameless");
    ASSERT_TRUE(map.has("valueless"));
    EXPECT_EQ(map.get("valueless").getText(), "");
    // Seven elements give six keys: the second "speed" overwrites the first, and the element
    // without a key is stored under the empty name.
    EXPECT_EQ(map.size(), 6u);
}
