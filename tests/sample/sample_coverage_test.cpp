#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "tests/sample/sample_files.h"

// The sample set is the only game a player of this project gets, so it should
// show every widget kind, window setting, effect and HUD rule the engine reads.
// Each table below names what the loaders understand; the test fails when a
// name appears in none of the sample's windows, HUDs and pack descriptions.
// What the sample cannot use yet is listed, with the reason, in the
// "not used by the sample yet" tables, so the next gap is plain to see; a name
// listed there that the sample has started to use fails the test too, so the
// lists shrink as the sample grows.
namespace
{

std::string sampleFolder()
{
    return std::string(KES_SOURCE_DIR) + "/sample/Resources";
}

std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Every name found in the sample, by what it is.
struct Found
{
    std::set<std::string> widgetKinds;      // element names under a widget list, upper case
    std::set<std::string> widgetSettings;   // attribute and child names of widget elements
    std::set<std::string> windowAttributes; // attributes of window roots
    std::set<std::string> windowElements;   // child elements of window roots
    std::set<std::string> effects;          // values of "_typeOpen" and "_typeClose"
    std::set<std::string> positionTypes;    // values of "_typePos"
    std::set<std::string> botTypes;         // "type" values of window bot descriptions
    std::set<std::string> hudRules;         // rule keys of HUD elements
    std::set<std::string> hudTypes;         // "_type" values of windows
    int windows = 0;
    int packs = 0;
};

void collectWidgets(const pugi::xml_node& list, Found& found)
{
    for (pugi::xml_node widget : list.children())
    {
        if (widget.type() != pugi::node_element)
            continue;
        found.widgetKinds.insert(upper(widget.name()));
        for (pugi::xml_attribute a : widget.attributes())
            found.widgetSettings.insert(a.name());
        for (pugi::xml_node child : widget.children())
            if (child.type() == pugi::node_element)
                found.widgetSettings.insert(child.name());
        if (pugi::xml_node context = widget.child("CONTEXT"))
            collectWidgets(context, found);
    }
}

// Widget lists may sit at any depth of a pack description (the pack's own
// panel, every level's page item): every "GUI" element is one.
void collectAllGuis(const pugi::xml_node& node, Found& found)
{
    for (pugi::xml_node child : node.children())
    {
        if (child.type() != pugi::node_element)
            continue;
        if (std::string(child.name()) == "GUI")
            collectWidgets(child, found);
        else
            collectAllGuis(child, found);
    }
}

void collectWindow(const pugi::xml_node& root, Found& found)
{
    ++found.windows;
    for (pugi::xml_attribute a : root.attributes())
        found.windowAttributes.insert(a.name());
    found.hudTypes.insert(root.attribute("_type").as_string());
    for (const char* key : {"_typeOpen", "_typeClose"})
        if (pugi::xml_attribute a = root.attribute(key))
            found.effects.insert(a.as_string());
    if (pugi::xml_attribute a = root.attribute("_typePos"))
        found.positionTypes.insert(a.as_string());
    for (pugi::xml_node child : root.children())
        if (child.type() == pugi::node_element)
            found.windowElements.insert(child.name());
    collectAllGuis(root, found);
    for (pugi::xml_node bot : root.child("bots").children())
        for (pugi::xml_node pair : bot.children())
            if (std::string(pair.attribute("key").as_string()) == "type")
                found.botTypes.insert(pair.attribute("value").as_string());
    for (pugi::xml_node element : root.child("settings").child("elements").children())
        for (pugi::xml_node pair : element.children())
            if (pugi::xml_attribute key = pair.attribute("key"))
                found.hudRules.insert(key.as_string());
}

// Windows and HUDs are the documents whose root names a window class;
// packs are the "Description.xml" of each pack folder.
Found scanSample()
{
    Found found;
    const std::string root = sampleFolder();
    for (const std::string& file : sampletest::listFiles(root))
    {
        if (!endsWith(file, ".xml"))
            continue;
        pugi::xml_document doc;
        if (!doc.load_file((root + "/" + file).c_str()))
        {
            ADD_FAILURE() << file << " is not well-formed";
            continue;
        }
        const pugi::xml_node top = doc.document_element();
        if (endsWith(file, "/Description.xml"))
        {
            ++found.packs;
            collectAllGuis(top, found);
        }
        else if (top.attribute("_type"))
            collectWindow(top, found);
    }
    return found;
}

const Found& sample()
{
    static const Found found = scanSample();
    return found;
}

struct Coverage
{
    const char* what;
    const std::set<std::string> Found::*names;
    std::vector<std::string> known;
    // Names the sample does not use yet, each with the reason.
    std::map<std::string, std::string> notUsedYet;
};

const std::vector<Coverage>& coverageTable()
{
    static const std::vector<Coverage> table = {
        {"widget kind",
         &Found::widgetKinds,
         {"WLABEL", "IMAGE", "BUTTON5", "CHECKBOX", "CHECKBOX_IOS", "PANEL", "PANEL9", "PAGE_NUMBER",
          "LINEBOX", "LISTBOX", "PROGRESS_BAR", "SIMPLESLIDER", "SLIDER13"},
         {{"SLIDER13", "no setting of the sample takes one of a few steps"}}},
        {"widget setting",
         &Found::widgetSettings,
         {"ENABLE", "VISIBLE", "TRANSFORM", "SIZE", "POSITION", "CONTEXT", "LINE_HEIGHT", "HOT_SPOT",
          "FONT_COLOR", "MOVABLE"},
         {}},
        {"window attribute",
         &Found::windowAttributes,
         {"_type", "_name", "_typeOpen", "_typeClose", "_typePos", "_timeShow", "_timeHide", "_delayHide",
          "_delayShow", "_modal", "layer", "_layer", "_position"},
         {}},
        {"window element", &Found::windowElements, {"GUI", "background", "bots", "sounds", "settings"}, {}},
        {"effect type",
         &Found::effects,
         {"SH_MOMENTAL", "SH_FADE", "SH_MOVE_UP", "SH_MOVE_DOWN", "SH_MOVE_LEFT", "SH_MOVE_RIGHT"},
         {}},
        {"position type", &Found::positionTypes, {"POS_MIDDLE_SCREEN", "POS_IN_PIX"}, {}},
        {"window bot type", &Found::botTypes, {"move", "move_loop", "animation", "show", "hide"}, {}},
        {"HUD rule",
         &Found::hudRules,
         {"link", "enable", "disable", "show", "hide", "action"},
         {{"disable", "the one candidate, the draw button on an empty add pile, is how the player starts the "
                      "next pass or ends the deal"}}},
        {"HUD class",
         &Found::hudTypes,
         {"SG_HUD_BASE", "SG_HUD_LEVEL_PROGRESS", "HUD_MULTIPLER", "SG_HUD_LEVEL_PROGRESS_BOWLING",
          "HUD_LEVEL_PROGRESS_BONUS", "HUD_COUNTER"},
         {}},
    };
    return table;
}

TEST(SampleCoverage, FindsTheWindowsAndPacks)
{
    EXPECT_GE(sample().windows, 30);
    EXPECT_GE(sample().packs, 3);
}

TEST(SampleCoverage, EveryNameIsUsedOrListedAsNotYetUsed)
{
    for (const Coverage& c : coverageTable())
    {
        const std::set<std::string>& found = sample().*c.names;
        for (const std::string& name : c.known)
        {
            const bool used = found.count(name) != 0;
            const auto reason = c.notUsedYet.find(name);
            if (reason == c.notUsedYet.end())
                EXPECT_TRUE(used) << c.what << " \"" << name
                                  << "\" appears in no window, HUD or pack of the sample";
            else
                EXPECT_FALSE(used) << c.what << " \"" << name << "\" is used now (" << reason->second
                                   << " no longer holds): take it off the not-yet-used list";
        }
        for (const auto& entry : c.notUsedYet)
            EXPECT_NE(std::find(c.known.begin(), c.known.end(), entry.first), c.known.end())
                << c.what << " \"" << entry.first << "\" is listed as not used yet but is no known name";
    }
}

// Names outside the tables are typing mistakes the loaders would silently
// skip (element names compare without case, so those are upper-cased).
TEST(SampleCoverage, UsesNoUnknownWidgetKindOrEffect)
{
    for (const Coverage& c : coverageTable())
    {
        const std::string what = c.what;
        if (what != "widget kind" && what != "effect type" && what != "window bot type" && what != "HUD rule")
            continue;
        for (const std::string& name : sample().*c.names)
            EXPECT_NE(std::find(c.known.begin(), c.known.end(), name), c.known.end())
                << c.what << " \"" << name << "\" in the sample is not one the loaders know";
    }
}

} // namespace
