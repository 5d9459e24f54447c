#pragma once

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
