#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/data/property_map.h"

namespace pugi
{
class xml_node;
}

// One item of the shop catalogue and the items nested under it. Its
// properties come from the element's attributes: "name" (the player counter
// it adds to), "price", "annotation", "image", "value" (offered only while
// the counter is below it) and "endless" (always offered).
class KCStoreItem : public KCPropertyMap
{
  public:
    explicit KCStoreItem(const pugi::xml_node& element);
    ~KCStoreItem() override = default;
    KCStoreItem(const KCStoreItem&) = delete;
    KCStoreItem& operator=(const KCStoreItem&) = delete;

    const std::string& getName() const { return get("name").getText(); }
    int getPrice() const { return get("price").getInt(); }
    const std::string& getAnnotation() const { return get("annotation").getText(); }
    const std::string& getImage() const { return get("image").getText(); }
    int getValue() const { return get("value").getInt(); }
    bool isEndless() const { return get("endless").getBool(); }

    // Depth first in file order: this item when it is named name and offered
    // for a counter at bound, else the first child that answers.
    KCStoreItem* find(const std::string& name, int bound);
    const std::vector<std::unique_ptr<KCStoreItem>>& children() const { return m_children; }

  private:
    std::vector<std::unique_ptr<KCStoreItem>> m_children;
};

typedef std::vector<std::unique_ptr<KCStoreItem>> KCStoreItemList;

// The elements from the first one named "item" on, whatever their names,
// each made into an item appended to items.
void readStoreItems(const pugi::xml_node& parent, KCStoreItemList& items);
// The first answer of the top-level items, in order; null when none.
KCStoreItem* findStoreItem(const KCStoreItemList& items, const std::string& name, int bound);
