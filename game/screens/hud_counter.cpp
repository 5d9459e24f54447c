/*
 * Shows gains of one watched value as texts that fly off a label, and a variant that also picks an
 * animation frame. Settings supply the watched name, path, time, colours and format; a rise of the
 * value then puts a formatted text into m_queue. The front of that queue is the text in flight:
 * startFirst launches it with a move and a colour fade, and onFlyEnded removes it and launches the
 * next. The label found in onGuiLoaded must be known before onSettings runs, or the fly-off stays
 * unconfigured.
 */
#include "game/screens/hud_counter.h"

#include <cstdlib>
#include <pugixml.hpp>

#include "engine/data/plist.h"
#include "engine/data/string_table.h"
#include "engine/graphics/animation.h"
#include "engine/gui/bot.h"
#include "engine/gui/bot_lerp.h"
#include "engine/gui/image.h"
#include "engine/gui/label.h"
#include "game/logic/game_context.h"

const char* const kHudEffectLink = "effect_link";
const char* const kHudEffectTime = "effect_time";
const char* const kHudEffectShift = "effect_shift";
const char* const kHudEffectColorStart = "effect_color_start";
const char* const kHudEffectColorEnd = "effect_color_end";
const char* const kHudEffectText = "effect_text";

namespace
{
// Packs to 0xAARRGGBB, the same channel order that parseColor reads. Channels are clamped to
// 0..255 and rounded: 0.5 gives 127.5 + 0.5 = 128, so white at half alpha becomes 0x80FFFFFF.
uint32_t packColor(const KES::KS_COLORf& c)
{
    auto channel = [](float v) -> uint32_t
    {
        if (v <= 0.0f)
            return 0;
        if (v >= 1.0f)
            return 255;
        return uint32_t(v * 255.0f + 0.5f);
    };
    return (channel(c.a) << 24) | (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}
} // namespace

KES::KS_COLORf gcHUD_Counter::parseColor(const std::string& text)
{
    return KES::KS_COLORf(uint32_t(std::strtoul(text.c_str(), nullptr, 16)));
}

// The type id is checked before the static cast; a missing or different widget 4 leaves the
// pointer null, which turns the fly-off off while values are still tracked.
void gcHUD_Counter::onGuiLoaded(const pugi::xml_node&)
{
    KES::KC_GUI_OBJECT* candidate = widget(4);
    m_flyLabel = candidate != nullptr && candidate->getTypeId() == KES::kGuiTypeLabel
                     ? static_cast<KES::KC_GUI_WLABEL*>(candidate)
                     : nullptr;
}

void gcHUD_Counter::onSettings(const pugi::xml_node& element)
{
    gcHUD_Base::onSettings(element);
    if (m_flyLabel == nullptr)
        return;
    // The label's position at load is the start of each flight, and the shift is relative to it: a
    // start of (100, 50) with a shift of (0, -30) ends at (100, 20). The depth stays the same.
    m_flyStart = m_flyLabel->getTransform()->position;
    const KES::KS_POINTf shift = m_properties.get(kHudEffectShift).m_point;
    m_flyEnd = KES::KS_VECTOR3f(m_flyStart.x + shift.x, m_flyStart.y + shift.y, m_flyStart.z);
    if (m_properties.has(kHudEffectTime))
        m_flyTime = m_properties.get(kHudEffectTime).getFloat();
    if (m_properties.has(kHudEffectColorStart))
        m_startColor = parseColor(m_properties.get(kHudEffectColorStart).getText());
    if (m_properties.has(kHudEffectColorEnd))
        m_endColor = parseColor(m_properties.get(kHudEffectColorEnd).getText());
    const KCStringTable* table = gGameContext::getStringTable();
    const std::string key = m_properties.get(kHudEffectText).getText();
    if (table != nullptr && !key.empty())
        table->getWideFromString(m_format, key);
    // Without a usable text from the string table, a gain of 30 shows as "+30".
    if (m_format.empty())
        m_format = L"+%i";
    m_flyLabel->setVisible(false);
}

void gcHUD_Counter::onShowBegin()
{
    if (m_flyLabel != nullptr)
        m_flyLabel->setVisible(false);
    m_queue.clear();
}

void gcHUD_Counter::onPropertyChanged(const std::string& name, KES::gPlist* dictionary)
{
    if (!m_shown || dictionary == nullptr || m_properties.get(kHudEffectLink).getText() != name)
        return;
    // The first nonzero value after 0 is only recorded, so a counter going from 0 to 500 does not
    // fly "+500"; 500 to 530 then flies "+30". Changes that arrive while the window is hidden
    // return above and leave m_last alone.
    const int value = dictionary->getInt(name);
    const int gain = value - m_last;
    if (gain > 0 && m_last != 0 && value != 0 && m_flyLabel != nullptr)
    {
        std::wstring text;
        formatWString(text, m_format, gain);
        m_queue.push_back(text);
        // A size of 1 means nothing was flying before this text. With more, onFlyEnded will reach
        // it in turn.
        if (m_queue.size() == 1)
            startFirst();
    }
    m_last = value;
}

void gcHUD_Counter::startFirst()
{
    if (m_queue.empty() || m_flyLabel == nullptr)
        return;
    m_flyLabel->setVisible(true);
    m_flyLabel->setColor(packColor(m_startColor));
    m_flyLabel->setText(m_queue.front());
    auto* move = new KCBot_Move(m_flyLabel->getTransform(), m_flyStart, m_flyEnd, m_flyTime, 0.0f);
    move->setFinishCallback(this, &gcHUD_Counter::onFlyEnded);
    m_bots.add(move);
    m_bots.add(new KCBot_LerpTick<KES::KS_COLORf>(m_flyTime, m_startColor, m_endColor, this,
                                                  &gcHUD_Counter::onFlyColor, 0.0f));
}

void gcHUD_Counter::onFlyColor(void* self, KES::KS_COLORf* color)
{
    auto* counter = static_cast<gcHUD_Counter*>(self);
    if (counter->m_flyLabel != nullptr)
        counter->m_flyLabel->setColor(packColor(*color));
}

void gcHUD_Counter::onFlyEnded(void* self)
{
    auto* counter = static_cast<gcHUD_Counter*>(self);
    if (counter->m_flyLabel != nullptr)
        counter->m_flyLabel->setVisible(false);
    // The text that just landed is still at the front, so it has to go before startFirst looks
    // there, or it would fly again.
    if (!counter->m_queue.empty())
        counter->m_queue.pop_front();
    counter->startFirst();
}

void gcHUD_Multipler::onOpen()
{
    auto* image = dynamic_cast<KES::KC_GUI_IMAGE*>(widget(1));
    m_animation = image != nullptr ? image->getAnimation() : nullptr;
    if (m_animation != nullptr)
        m_animation->setFrame(0);
}

void gcHUD_Multipler::onPropertyChanged(const std::string& name, KES::gPlist* dictionary)
{
    gcHUD_Counter::onPropertyChanged(name, dictionary);
    if (name != "multipler_percent" || m_animation == nullptr || dictionary == nullptr)
        return;
    // The value is a fraction of the animation: 10 frames at 0.35 give frame 3. At 1.0 the result
    // is 10, outside 0..9, and the current frame stays.
    const int frame = int(float(m_animation->m_frameCount) * dictionary->getFloat(name));
    if (frame >= 0 && frame < m_animation->m_frameCount)
        m_animation->setFrame(frame);
}
