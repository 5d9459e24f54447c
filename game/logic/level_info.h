#pragma once

#include <cstddef>
#include <iosfwd>
#include <vector>

namespace pugi
{
class xml_node;
}

// One level's progress inside a pack record: whether the player may play it
// and the best result the gameplay stored for it (empty until it is won).
class gLevelInfo
{
  public:
    gLevelInfo() = default;
    virtual ~gLevelInfo() = default;

    bool isOpen() const { return m_isOpen; }
    void setOpen(bool open) { m_isOpen = open; }
    const std::vector<int>& getValues() const { return m_values; }
    void setValues(const std::vector<int>& values) { m_values = values; }
    // 0 past the last value, so bonus balls of a frame not thrown yet read 0.
    int getValue(size_t index) const { return index < m_values.size() ? m_values[index] : 0; }
    int getSum() const;

    // False for an absent element. "is_open" is taken only when present;
    // the values are replaced by the "progress" children.
    bool readXml(const pugi::xml_node& element);
    void writeXml(pugi::xml_node element) const;
    // False, record left partly read, when the stream ends early.
    bool readStream(std::istream& in);
    void writeStream(std::ostream& out) const;

    bool m_isOpen = false;
    std::vector<int> m_values;
};
