#pragma once

#include <memory>

class KCPageDots;
class KCPages;
class KCWindow;

namespace pugi
{
class xml_node;
}

// The paged list a window's "gPages" element describes, once loaded: it
// moves with the window (the window's transform is its parent), stands at
// ("pos_x", "pos_y") when both are given, and becomes an event object of the
// window the first time (attached remembers that).
void attachPagesToWindow(KCWindow& window, KCPages& pages, const pugi::xml_node& element, bool& attached);

// The page dots a window's settings element names ("page_number", the dots'
// texture, and "pos"), moving with the window and counting its pages; null
// without "page_number".
std::unique_ptr<KCPageDots> makeSettingsPageDots(KCWindow& window, const KCPages& pages,
                                                 const pugi::xml_node& element);
