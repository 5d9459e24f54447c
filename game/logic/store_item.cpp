/*
 * Builds a tree of store items from nested XML and searches it by name. The constructor and
 * readStoreItems call each other, one level per nesting, and the two find functions walk the tree
 * the same way, parents before children.
 */
#include "game/logic/store_item.h"

#include <pugixml.hpp>

KCStoreItem::KCStoreItem(const pugi::xml_node& element)
{
    for (const char* key : {"name", "price", "annotation", "image", "value"})
        setText(key, element.attribute(key).value());
    setBool("endless", element.attribute("endless").as_bool(false));
    readStoreItems(element, m_children);
}

KCStoreItem* KCStoreItem::find(const std::string& name, int bound)
{
    // An item that isn't endless matches only below its value: value 3 accepts bound 2 but not 3.
    if (getName() == name && (isEndless() || bound < getValue()))
        return this;
    return findStoreItem(m_children, name, bound);
}

void readStoreItems(const pugi::xml_node& parent, KCStoreItemList& items)
{
    for (pugi::xml_node node = parent.child("item"); node; node = node.next_sibling())
        if (node.type() == pugi::node_element)
            items.emplace_back(new KCStoreItem(node));
}

KCStoreItem* findStoreItem(const KCStoreItemList& items, const std::string& name, int bound)
{
    for (const auto& item : items)
        if (KCStoreItem* found = item->find(name, bound))
            return found;
    return nullptr;
}
