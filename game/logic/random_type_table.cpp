/*
 * Loads weighted type names from XML and draws among them by walking the running sum of their
 * weights. Entry order decides which part of the range each type gets.
 */
#include "game/logic/random_type_table.h"

#include <pugixml.hpp>

#include "platform/os/clock.h"

void KCRandomTypeTable::load(const pugi::xml_node& element)
{
    m_entries.clear();
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
    {
        if (child.type() != pugi::node_element)
            continue;
        add(child.attribute("type").as_string(""), child.attribute("probability").as_float(0.0f));
    }
}

void KCRandomTypeTable::add(const std::string& type, float probability)
{
    m_entries.push_back(Entry{type, probability});
}

uint32_t KCRandomTypeTable::seedFromSeconds(int64_t seconds)
{
    // 5,000,000 seconds give 5,000,000,000, which wraps to 705,032,704.
    return static_cast<uint32_t>(static_cast<uint64_t>(seconds)) * 1000u;
}

void KCRandomTypeTable::setSeed(uint32_t seed)
{
    m_random.setSeed(seed);
    m_seeded = true;
}

std::string KCRandomTypeTable::pick()
{
    if (!m_seeded)
        setSeed(seedFromSeconds(plat::getCalendarSeconds()));
    return pickFor(m_random.nextFloat(0.0f, 1.0f));
}

std::string KCRandomTypeTable::pickFor(float r) const
{
    float sum = 0.0f;
    for (const Entry& entry : m_entries)
    {
        sum += entry.probability;
        // Weights 0.25 and 0.5 with r = 0.25 select the second entry, and 0.75 or more selects
        // none. The strict comparison keeps a zero weight from being picked.
        if (sum > r)
            return entry.type;
    }
    return "";
}
