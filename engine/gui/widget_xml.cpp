/*
 * Turns XML elements into widget trees. A list goes to loadGuiFromXml, which hands each child to
 * createWidgetFromXml; that finds the loader for the element's name, and the loader checks the
 * required keys, constructs the widget, applies the shared settings and then its own. Elements
 * under "CONTEXT" go back through the same dispatcher, so trees nest to any depth. A null result
 * means "skip this element" all along the way, and the callers add only what was built. The
 * functions at the end work on a finished tree: they translate labels and switch buttons by id.
 */
#include "engine/gui/widget_xml.h"

#include <strings.h>

#include <string>

#include <pugixml.hpp>

#include "engine/core/callback.h"
#include "engine/core/text.h"
#include "engine/core/value_types.h"
#include "engine/data/string_table.h"
#include "engine/gui/button.h"
#include "engine/gui/checkbox.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/image.h"
#include "engine/gui/label.h"
#include "engine/gui/line_box.h"
#include "engine/gui/list_box.h"
#include "engine/gui/page_number.h"
#include "engine/gui/panel.h"
#include "engine/gui/progress_bar.h"
#include "engine/gui/simple_slider.h"
#include "engine/gui/step_slider.h"

using KES::KC_GUI_OBJECT;

namespace
{

// Both pointers must be non-null. The callers can rely on pugixml here, which gives an empty
// string for a missing name or attribute.
bool sameName(const char* a, const char* b)
{
    return strcasecmp(a, b) == 0;
}

typedef KC_GUI_OBJECT* (*Loader)(const pugi::xml_node&);

// One row of the dispatch table. A new kind needs a row and a loader that returns null for an
// element it can't build. Rows are tried in order and the first match wins, so a second row with
// the same name would not be reached.
struct LoaderEntry
{
    const char* name;
    Loader loader;
};

// The kinds this engine builds from widget lists.
const LoaderEntry kLoaders[] = {
    {"WLABEL", &createLabelFromXml},
    {"IMAGE", &createImageFromXml},
    {"BUTTON5", &createButtonFromXml},
    {"CHECKBOX", &createCheckboxFromXml},
    {"CHECKBOX_IOS", &createCheckboxIosFromXml},
    {"PANEL", &createPanelFromXml},
    {"PANEL9", &createPanel9FromXml},
    {"PAGE_NUMBER", &createPageNumberFromXml},
    {"LINEBOX", &createLineboxFromXml},
    {"LISTBOX", &createListboxFromXml},
    {"PROGRESS_BAR", &createProgressBarFromXml},
    {"SIMPLESLIDER", &createSimpleSliderFromXml},
    {"SLIDER13", &createSlider13FromXml},
};

// Tests presence only: an attribute that is there but empty passes, and the loader then works with
// the empty value.
bool hasAll(const pugi::xml_node& element, std::initializer_list<const char*> keys)
{
    for (const char* key : keys)
        if (!element.attribute(key))
            return false;
    return true;
}

// "A R G B" as four decimal numbers; false unless all four are there.
bool readArgb(const pugi::xml_attribute& attribute, KES::KS_COLOR& color)
{
    // An absent attribute reads as empty text, which yields no numbers and so ends in false;
    // callers need no check of their own.
    const std::deque<std::string> parts = splitString(attribute.as_string(), ' ');
    int v[4] = {};
    int n = 0;
    for (const std::string& part : parts)
    {
        // Two spaces in a row produce an empty part, which must not count as a number.
        if (part.empty())
            continue;
        // Anything after the fourth number is ignored.
        if (n == 4)
            break;
        v[n++] = parseIntC(part.c_str());
    }
    // The caller's colour is still untouched here, so a failed read leaves its old value.
    if (n < 4)
        return false;
    // Packs alpha into the top byte, then red, green and blue: "255 128 0 64" becomes 0xFF800040.
    // Only the low eight bits of each number survive, so 256 turns into 0 and -1 into 255. The
    // casts come before the shifts because shifting a large signed value into the top bit would
    // overflow.
    color = KES::KS_COLOR((uint32_t(v[0] & 0xFF) << 24) | (uint32_t(v[1] & 0xFF) << 16) |
                          (uint32_t(v[2] & 0xFF) << 8) | uint32_t(v[3] & 0xFF));
    return true;
}

} // namespace

KC_GUI_OBJECT* createWidgetFromXml(const pugi::xml_node& element)
{
    // Callers walk child nodes of every type, so text and comments between elements arrive here
    // too and are dropped.
    if (element.type() != pugi::node_element)
        return nullptr;
    for (const LoaderEntry& entry : kLoaders)
        if (sameName(element.name(), entry.name))
            return entry.loader(element);
    return nullptr;
}

// Loaders call this right after construction, so settings they make afterwards have the last word.
// A missing attribute or child leaves what the constructor set.
void applyCommonWidgetAttributes(KC_GUI_OBJECT* widget, const pugi::xml_node& element)
{
    if (!widget)
        return;
    if (const pugi::xml_attribute enable = element.attribute("ENABLE"))
        widget->setEnabled(enable.as_bool());
    if (const pugi::xml_attribute visible = element.attribute("VISIBLE"))
        widget->setVisible(visible.as_bool());
    // The transform text is read before size and position, so those two win wherever they touch
    // the same values.
    if (const pugi::xml_node transform = element.child("TRANSFORM"))
        widget->getTransform()->setFromText(transform.text().as_string());
    if (const pugi::xml_node size = element.child("SIZE"))
    {
        KES::KS_POINT wh;
        wh.setFromText(size.text().as_string());
        widget->setSize(wh.x, wh.y);
    }
    if (const pugi::xml_node position = element.child("POSITION"))
    {
        KES::KS_POINT xy;
        xy.setFromText(position.text().as_string());
        // Text gives x and y only; z is set to 0.
        widget->setPosition(float(xy.x), float(xy.y), 0.0f);
    }
    // Each nested element is built completely, its own children included, before it is added to
    // this widget.
    if (const pugi::xml_node context = element.child("CONTEXT"))
    {
        for (pugi::xml_node child = context.first_child(); child; child = child.next_sibling())
            if (KC_GUI_OBJECT* nested = createWidgetFromXml(child))
                widget->addChild(nested);
    }
}

KC_GUI_OBJECT* createLabelFromXml(const pugi::xml_node& element)
{
    if (!hasAll(element, {"ID", "FONT", "FONT_TEXTURE"}))
        return nullptr;
    auto* label =
        new KES::KC_GUI_WLABEL(element.attribute("ID").as_int(), element.attribute("FONT").as_string(),
                               element.attribute("FONT_TEXTURE").as_string(), std::wstring());
    // The constructor got an empty text because the XML holds UTF-8, which this setter takes
    // directly. Without a "TEXT" attribute the label stays empty.
    label->setTextUtf8(element.attribute("TEXT").as_string());
    if (const pugi::xml_attribute lineHeight = element.attribute("LINE_HEIGHT"))
        label->setLineHeight(lineHeight.as_uint());
    if (const pugi::xml_attribute hotSpot = element.attribute("HOT_SPOT"))
        label->setHotSpot(hotSpot.as_int());
    if (const pugi::xml_attribute color = element.attribute("FONT_COLOR"))
    {
        // Labels read "FONT_COLOR" as hex text, whereas line boxes and list boxes expect four
        // decimal numbers under the same key.
        KES::KS_COLOR c;
        c.setFromHex(color.as_string());
        label->setColor(c.toUint32());
    }
    applyCommonWidgetAttributes(label, element);
    return label;
}

KC_GUI_OBJECT* createImageFromXml(const pugi::xml_node& element)
{
    if (!element.attribute("ID"))
        return nullptr;
    // The image's constructor takes the whole element, so only the id is checked here.
    auto* image = new KES::KC_GUI_IMAGE(element);
    applyCommonWidgetAttributes(image, element);
    return image;
}

KC_GUI_OBJECT* createButtonFromXml(const pugi::xml_node& element)
{
    if (!hasAll(element, {"ID", "TEXTURE"}))
        return nullptr;
    auto* button =
        new KES::KC_GUI_BUTTON5(element.attribute("ID").as_int(), element.attribute("TEXTURE").as_string());
    applyCommonWidgetAttributes(button, element);
    // A missing attribute also reads as false, so its presence must be tested first, or every
    // button without "ENABLE" would end up disabled. The common attributes have already cleared
    // the enabled flag; this adds the disabled state on top.
    const pugi::xml_attribute enable = element.attribute("ENABLE");
    if (enable && !enable.as_bool())
        button->setDisabledState();
    return button;
}

KC_GUI_OBJECT* createCheckboxFromXml(const pugi::xml_node& element)
{
    if (!hasAll(element, {"ID", "TEXTURE"}))
        return nullptr;
    auto* box =
        new KES::KC_GUI_CHECKBOX5(element.attribute("ID").as_int(), element.attribute("TEXTURE").as_string());
    applyCommonWidgetAttributes(box, element);
    return box;
}

KC_GUI_OBJECT* createCheckboxIosFromXml(const pugi::xml_node& element)
{
    if (!hasAll(element, {"ID", "TX_PANEL", "TX_BTN"}))
        return nullptr;
    auto* box = new KES::KC_GUI_CHECKBOX_IOS(element.attribute("ID").as_int(),
                                             element.attribute("TX_PANEL").as_string(),
                                             element.attribute("TX_BTN").as_string());
    applyCommonWidgetAttributes(box, element);
    return box;
}

KC_GUI_OBJECT* createProgressBarFromXml(const pugi::xml_node& element)
{
    // The bar reads its settings from the element itself, before the id is checked. One without an
    // id is deleted again, since nobody else holds it yet.
    auto* bar = new KES::KC_GUI_PROGRESS_BAR();
    bar->loadXml(element);
    if (!element.attribute("ID"))
    {
        delete bar;
        return nullptr;
    }
    applyCommonWidgetAttributes(bar, element);
    return bar;
}

KC_GUI_OBJECT* createSimpleSliderFromXml(const pugi::xml_node& element)
{
    if (!hasAll(element, {"PROGRESS", "RUNNER", "ID"}))
        return nullptr;
    auto* slider = new KES::KC_GUI_SIMPLE_SLIDER(element.attribute("ID").as_int(),
                                                 element.attribute("PROGRESS").as_string(),
                                                 element.attribute("RUNNER").as_string());
    applyCommonWidgetAttributes(slider, element);
    return slider;
}

KC_GUI_OBJECT* createSlider13FromXml(const pugi::xml_node& element)
{
    if (!hasAll(element, {"ID", "TEXTURE", "START", "END"}))
        return nullptr;
    // Only the id, the texture and the two end points are required. The rest fall back to the
    // values given here: with none of them present the slider runs from 0 to 100 in steps of 5 and
    // starts at 0.
    auto* slider = new KES::KC_GUI_SLIDER13(
        element.attribute("ID").as_int(), element.attribute("TEXTURE").as_string(),
        KES::KS_POINTf(element.attribute("START").as_string()),
        KES::KS_POINTf(element.attribute("END").as_string()), element.attribute("RADIUS").as_float(20.0f),
        element.attribute("BTN_DISTANCE").as_float(1.5f), element.attribute("MIN").as_float(0.0f),
        element.attribute("MAX").as_float(100.0f), element.attribute("STEP").as_float(5.0f),
        element.attribute("VALUE").as_float(0.0f));
    applyCommonWidgetAttributes(slider, element);
    // Without "SCRIPTS" pugixml returns an empty node whose first child is empty as well, so the
    // loop body doesn't run.
    for (pugi::xml_node script = element.child("SCRIPTS").first_child(); script;
         script = script.next_sibling())
    {
        // The event name must match exactly, case included. The callback carries the slider's
        // address as an integer, which is why scripts are read after construction and why that
        // value is good only while the slider lives.
        const pugi::xml_attribute event = script.attribute("EVENT");
        if (event && std::string(event.as_string()) == "VALUE_CHANGED")
            slider->setValueChangedCallback(
                KCCallback::create(nullptr, script.text().as_string(), reinterpret_cast<intptr_t>(slider)));
    }
    return slider;
}

KC_GUI_OBJECT* createPanelFromXml(const pugi::xml_node& element)
{
    if (!hasAll(element, {"ID", "TEXTURE"}))
        return nullptr;
    auto* panel =
        new KES::KC_GUI_PANEL(element.attribute("ID").as_int(), element.attribute("TEXTURE").as_string());
    // A plain panel can be dragged unless the XML says otherwise; the nine-piece panel has the
    // opposite default.
    panel->setMovable(element.attribute("MOVABLE").as_bool(true));
    applyCommonWidgetAttributes(panel, element);
    for (pugi::xml_node script = element.child("SCRIPTS").first_child(); script;
         script = script.next_sibling())
    {
        const pugi::xml_attribute event = script.attribute("EVENT");
        if (!event || std::string(event.as_string()) != "GRAB")
            continue;
        // A "GRAB" entry with empty text installs no callback, so the panel keeps the drag
        // callback it had.
        const char* text = script.text().as_string();
        if (*text)
            panel->setDragCallback(KCCallback::create(nullptr, text, reinterpret_cast<intptr_t>(panel)));
    }
    return panel;
}

KC_GUI_OBJECT* createPanel9FromXml(const pugi::xml_node& element)
{
    if (!element.attribute("ID"))
        return nullptr;
    // Keys run row by row, and their order fixes the index of each piece: "TX_1_1" is 0, "TX_2_3"
    // is 5, "TX_3_3" is 8. Should kPieceCount grow, add keys to match, as entries left out would
    // be null pointers handed to attribute().
    static const char* const kKeys[KES::KC_GUI_PANEL9::kPieceCount] = {
        "TX_1_1", "TX_1_2", "TX_1_3", "TX_2_1", "TX_2_2", "TX_2_3", "TX_3_1", "TX_3_2", "TX_3_3"};
    std::string names[KES::KC_GUI_PANEL9::kPieceCount];
    // Pieces are optional: a missing key gives an empty name at its index, and the others keep
    // their places.
    for (int i = 0; i < KES::KC_GUI_PANEL9::kPieceCount; ++i)
        names[i] = element.attribute(kKeys[i]).as_string();
    auto* panel = new KES::KC_GUI_PANEL9(element.attribute("ID").as_int(), names);
    panel->setMovable(element.attribute("MOVABLE").as_bool(false));
    applyCommonWidgetAttributes(panel, element);
    return panel;
}

KC_GUI_OBJECT* createLineboxFromXml(const pugi::xml_node& element)
{
    if (!hasAll(element, {"ID", "TEXTURE", "FONT", "FONT_TEXTURE"}))
        return nullptr;
    // The font texture comes before the font here, the reverse of the label's constructor. Both
    // are strings, so the compiler won't notice a swap.
    auto* box = new KES::KC_GUI_LINEBOX(
        element.attribute("ID").as_int(), element.attribute("TEXTURE").as_string(),
        element.attribute("FONT_TEXTURE").as_string(), element.attribute("FONT").as_string());
    applyCommonWidgetAttributes(box, element);
    // Both limits go in before the text, so they are already in place when setText runs.
    if (const pugi::xml_attribute a = element.attribute("MAXLEN"))
        box->setMaxLength(a.as_int());
    if (const pugi::xml_attribute a = element.attribute("MAXLENPIX"))
        box->setMaxWidth(a.as_int());
    if (const pugi::xml_attribute a = element.attribute("TEXT"))
        box->setText(utf8ToWide(a.as_string()));
    if (const pugi::xml_attribute a = element.attribute("CARRY_BLINK_TIME"))
        box->setBlinkPeriod(a.as_float());
    KES::KS_COLOR color;
    if (readArgb(element.attribute("FONT_COLOR"), color))
        box->setFontColor(color);
    if (const pugi::xml_attribute a = element.attribute("ALIGNMENT"))
    {
        const std::string value = a.as_string();
        // Values are compared exactly: "RIGHT" gives 5, "CENTER" gives 4, and anything else,
        // "right" included, gives 3.
        box->setAlignment(value == "RIGHT" ? 5 : value == "CENTER" ? 4 : 3);
    }
    if (const pugi::xml_node area = element.child("INPUT_AREA"))
    {
        // Takes effect only with four numbers. "8 4 8" leaves the box's own area alone, and a
        // fifth number is ignored.
        const std::deque<std::string> parts = splitString(area.text().as_string(), ' ');
        float v[4] = {4.0f, 4.0f, 4.0f, 4.0f};
        int n = 0;
        for (const std::string& part : parts)
            if (!part.empty() && n < 4)
                v[n++] = float(parseDoubleC(part.c_str()));
        if (n == 4)
            box->setInputArea(v[0], v[1], v[2], v[3]);
    }
    return box;
}

KC_GUI_OBJECT* createListboxFromXml(const pugi::xml_node& element)
{
    if (!hasAll(element, {"ID", "LIST_TEXTURE", "PANEL_TEXTURE", "SLIDER12_TEXTURE", "FONT", "FONT_TEXTURE"}))
        return nullptr;
    // As with the line box, the font texture is passed before the font.
    auto* list = new KES::KC_GUI_LISTBOX(
        element.attribute("ID").as_int(), element.attribute("LIST_TEXTURE").as_string(),
        element.attribute("PANEL_TEXTURE").as_string(), element.attribute("SLIDER12_TEXTURE").as_string(),
        element.attribute("FONT_TEXTURE").as_string(), element.attribute("FONT").as_string(),
        element.attribute("SLIDER_BTN_DIST").as_float(1.5f));
    applyCommonWidgetAttributes(list, element);
    // Only elements become rows. An empty element still adds an empty row, while comments and
    // loose text add none.
    for (pugi::xml_node item = element.child("ITEMS").first_child(); item; item = item.next_sibling())
        if (item.type() == pugi::node_element)
            list->addRowUtf8(item.text().as_string());
    if (const pugi::xml_attribute a = element.attribute("VISIBLE_COUNT"))
        list->setVisibleCount(int32_t(a.as_uint()));
    if (const pugi::xml_attribute a = element.attribute("LEFT_MARGIN"))
        list->setLeftMargin(a.as_int());
    if (const pugi::xml_attribute a = element.attribute("UPPER_MARGIN"))
        list->setUpperMargin(a.as_int());
    // Shared by both reads below. That is harmless because each setter runs only when its own
    // attribute gave a full colour.
    KES::KS_COLOR color;
    if (readArgb(element.attribute("FONT_COLOR"), color))
        list->setFontColor(color);
    if (readArgb(element.attribute("FONT_SELECTED_COLOR"), color))
        list->setSelectedColor(color);
    // These two belong together; with just one of them present the row texture is not set at all.
    const pugi::xml_attribute rowTexture = element.attribute("ROW_TEXTURE");
    const pugi::xml_attribute drawCount = element.attribute("DRAW_COUNT");
    if (rowTexture && drawCount)
        list->setRowTexture(rowTexture.as_string(), drawCount.as_int());
    if (const pugi::xml_attribute a = element.attribute("MAX_ROW"))
        list->setMaxRows(a.as_uint());
    return list;
}

void loadGuiFromXml(KCGuiRoot* root, const pugi::xml_node& node, const char* name)
{
    if (!root)
        return;
    pugi::xml_node list = node;
    // The first child is taken up front as the fallback, and the search replaces it only on a
    // match. If the node has no children, the list stays empty and the root is left cleared.
    if (name)
    {
        list = node.first_child();
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        {
            if (sameName(child.attribute("NAME").as_string(), name))
            {
                list = child;
                break;
            }
        }
    }
    // Old widgets are freed here, so pointers into the tree from before this call are dead
    // afterwards.
    root->clear();
    for (pugi::xml_node child = list.first_child(); child; child = child.next_sibling())
        if (KC_GUI_OBJECT* widget = createWidgetFromXml(child))
            root->addWidget(widget);
    // Must follow the last addWidget, so that the levels cover the whole new tree.
    root->rebuildDrawLevels();
}

// Works down the tree depth first; a null widget or table ends the call with nothing changed.
void localizeGui(KC_GUI_OBJECT* widget, const KCStringTable* table)
{
    if (!widget || !table)
        return;
    if (widget->getTypeId() == KES::kGuiTypeLabel)
    {
        // The type id test just above is what makes this unchecked cast valid. The label's current
        // text serves as the lookup key, so a second pass looks up the translated text, not the
        // original.
        auto* label = static_cast<KES::KC_GUI_WLABEL*>(widget);
        label->setText(utf8ToWide(table->find(wideToUtf8(label->getText()))));
    }
    for (KC_GUI_OBJECT* child : widget->getChildren())
        localizeGui(child, table);
}

static KES::KC_GUI_BUTTON5* findButton(KCGuiRoot* root, int32_t id)
{
    if (!root)
        return nullptr;
    KC_GUI_OBJECT* widget = root->findById(id);
    // The cast gives null both for an unknown id and for a widget of another kind, so callers need
    // a single test.
    return dynamic_cast<KES::KC_GUI_BUTTON5*>(widget);
}

// Leaves visibility alone: a hidden button becomes enabled but stays hidden.
void enableButtonById(KCGuiRoot* root, int32_t id)
{
    if (KES::KC_GUI_BUTTON5* button = findButton(root, id))
        button->setEnabled(true);
}

void disableButtonById(KCGuiRoot* root, int32_t id)
{
    if (KES::KC_GUI_BUTTON5* button = findButton(root, id))
        button->setEnabled(false);
}

// Enables as well as shows, so a button that was disabled before it was hidden comes back enabled.
void showButtonById(KCGuiRoot* root, int32_t id)
{
    if (KES::KC_GUI_BUTTON5* button = findButton(root, id))
    {
        button->setVisible(true);
        button->setEnabled(true);
    }
}

// Also disables the button, so undoing this takes showButtonById; enableButtonById alone would not
// make it visible.
void hideButtonById(KCGuiRoot* root, int32_t id)
{
    if (KES::KC_GUI_BUTTON5* button = findButton(root, id))
    {
        button->setVisible(false);
        button->setEnabled(false);
    }
}
