#pragma once

#include <cstdint>
#include <string>

namespace KES
{

// Message numbers understood by ticked objects. A message carries three
// floats and one pointer-sized word, so data may hold an int or a pointer.
constexpr int MSG_UPDATE = 1;
constexpr int MSG_DRAW = 2;
constexpr int MSG_PLACE = 12;
constexpr int MSG_WIDTH = 23;
constexpr int MSG_HEIGHT = 24;
constexpr int MSG_PLACED = 25;
constexpr int MSG_SET_PARENT_TRANSFORM = 32;
constexpr int MSG_SET_FINISH_CALLBACK = 38;
constexpr int MSG_FINISH = 45;
constexpr int MSG_POINTER_PRESS = 47;
constexpr int MSG_POINTER_RELEASE = 48;
constexpr int MSG_POINTER_MOVE = 49;
constexpr int MSG_LOAD_RESOURCES = 50;
constexpr int MSG_RELEASE_RESOURCES = 51;
constexpr int MSG_REFRESH = 56;

// Results of handleMessage besides message-specific values.
constexpr int RESULT_NOTHING = 0;
// A pointer message was consumed; inside a container's update or draw pass
// it also ends the pass.
constexpr int RESULT_HANDLED = -109;
// The object is done: the container holding it deletes it.
constexpr int RESULT_FINISHED = -113;

// Priority of the engine's tween bots: ticked before everything else.
constexpr float kTopPriority = 3.4e38f;

// Base of everything that lives for a while and is ticked every frame
// (bots, timers, paged lists and their items). All traffic goes through
// the one message operation.
class KC_BASE
{
  public:
    KC_BASE() = default;
    KC_BASE(const KC_BASE&) = delete;
    KC_BASE& operator=(const KC_BASE&) = delete;
    virtual ~KC_BASE() = default;

    virtual int handleMessage(int message, float x, float y, float z, intptr_t data) = 0;

    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getLastName() const { return m_lastName; }
    void setLastName(const std::string& name) { m_lastName = name; }
    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    float getPriority() const { return m_priority; }
    void setPriority(float priority) { m_priority = priority; }
    uint8_t getUpdateLayer() const { return m_updateLayer; }
    void setUpdateLayer(uint8_t layer) { m_updateLayer = layer; }
    uint8_t getDrawLayer() const { return m_drawLayer; }
    void setDrawLayer(uint8_t layer) { m_drawLayer = layer; }

    // The default id: the bytes 'n', 'o', 'i', 'd' read as one int.
    static constexpr int kDefaultId = 0x64696F6E;

  protected:
    std::string m_name = "nonamed";
    // A second name, consulted only as a broadcast filter.
    std::string m_lastName = "nolastname";
    int m_id = kDefaultId;
    // Containers keep higher priorities first.
    float m_priority = 0.0f;
    uint8_t m_updateLayer = 1;
    uint8_t m_drawLayer = 1;
};

} // namespace KES
