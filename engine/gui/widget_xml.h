#pragma once

#include <cstdint>

class KCGuiRoot;
class KCStringTable;

namespace pugi
{
class xml_node;
}

namespace KES
{
class KC_GUI_OBJECT;
}

// Widget lists in XML: one element per widget, the element's name (compared
// without regard to case) naming its kind, its attributes and child
// elements (names compared exactly) giving its settings. An element that
// lacks a required key, or whose kind is unknown, is skipped.

// Clears the root (freeing the old tree), builds one widget per child
// element of the list and rebuilds the draw levels. Without a name the list
// is the node itself; with one, the first child whose "NAME" matches it
// without regard to case, else the node's first child.
void loadGuiFromXml(KCGuiRoot* root, const pugi::xml_node& node, const char* name = nullptr);
KES::KC_GUI_OBJECT* createWidgetFromXml(const pugi::xml_node& element);

KES::KC_GUI_OBJECT* createLabelFromXml(const pugi::xml_node& element);
KES::KC_GUI_OBJECT* createImageFromXml(const pugi::xml_node& element);
KES::KC_GUI_OBJECT* createButtonFromXml(const pugi::xml_node& element);
KES::KC_GUI_OBJECT* createCheckboxFromXml(const pugi::xml_node& element);
KES::KC_GUI_OBJECT* createCheckboxIosFromXml(const pugi::xml_node& element);
KES::KC_GUI_OBJECT* createPanelFromXml(const pugi::xml_node& element);
KES::KC_GUI_OBJECT* createPanel9FromXml(const pugi::xml_node& element);
KES::KC_GUI_OBJECT* createProgressBarFromXml(const pugi::xml_node& element);
KES::KC_GUI_OBJECT* createSimpleSliderFromXml(const pugi::xml_node& element);
KES::KC_GUI_OBJECT* createSlider13FromXml(const pugi::xml_node& element);
KES::KC_GUI_OBJECT* createLineboxFromXml(const pugi::xml_node& element);
KES::KC_GUI_OBJECT* createListboxFromXml(const pugi::xml_node& element);

// "ENABLE", "VISIBLE", "TRANSFORM", "SIZE", "POSITION", then the widgets
// under "CONTEXT" as children.
void applyCommonWidgetAttributes(KES::KC_GUI_OBJECT* widget, const pugi::xml_node& element);

// Replaces the text of every label in the subtree (the widget included) with
// its translation.
void localizeGui(KES::KC_GUI_OBJECT* widget, const KCStringTable* table);

// Only for a button with that id; anything else is left alone.
void enableButtonById(KCGuiRoot* root, int32_t id);
void disableButtonById(KCGuiRoot* root, int32_t id);
void showButtonById(KCGuiRoot* root, int32_t id);
void hideButtonById(KCGuiRoot* root, int32_t id);
