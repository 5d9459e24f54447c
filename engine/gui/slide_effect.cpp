/*
 * Carries a page strip from page to page: pointer drags shift the target transform directly, and a
 * transform bot takes it to a stored page position. The update message advances the clock and the
 * bots, press and move do the dragging, and release picks a page and starts the slide. The target
 * page changes as soon as a slide starts, the arrived page only when the bot's finish callback
 * reports back, so a release is judged from the last page reached. Page positions and margins are
 * derived data, rebuilt by the setters they depend on.
 */
#include "engine/gui/slide_effect.h"

#include <cmath>

#include "engine/core/input.h"
#include "engine/core/lifecycle.h"
#include "engine/gui/tween_bots.h"

namespace
{

KES::KS_POINT pointerNow()
{
    return gInput ? gInput->m_pointer : KES::KS_POINT();
}

} // namespace

KCSlideEffect::KCSlideEffect()
{
    m_name = "slide_effect";
    m_arrivalCallback.m_function = &KCSlideEffect::onArrivedThunk;
    // The callback carries this object's address, so the object must not move while a bot may
    // still finish.
    m_arrivalCallback.m_userValue = reinterpret_cast<intptr_t>(this);
    recomputeMargins();
}

int KCSlideEffect::onArrivedThunk(intptr_t self)
{
    reinterpret_cast<KCSlideEffect*>(self)->onArrived();
    return 1;
}

void KCSlideEffect::onArrived()
{
    m_arrivedPage = m_targetPage;
    if (m_delegate)
        m_delegate->onPageArrived(m_arrivedPage);
}

void KCSlideEffect::setTurnType(int type)
{
    m_turnType = type;
    recomputeMargins();
}

void KCSlideEffect::setPageCount(int count)
{
    m_pageCount = count < 0 ? 0 : count;
    rebuildPagePositions();
}

void KCSlideEffect::setPageStep(const KES::KS_POINTf& step)
{
    m_pageStep = step;
    rebuildPagePositions();
}

void KCSlideEffect::setDragArea(const KES::KS_RECTf& area)
{
    m_dragArea = area;
    recomputeMargins();
}

void KCSlideEffect::setTarget(KES::KS_TRANSFORM3* target)
{
    m_target = target;
    if (m_target)
        m_home = m_target->getPositionXY();
    rebuildPagePositions();
}

void KCSlideEffect::rebuildPagePositions()
{
    m_pagePositions.clear();
    for (int i = 0; i < m_pageCount; ++i)
    {
        KES::KS_TRANSFORM3 position;
        if (m_target)
            position = *m_target;
        position.parent = nullptr;
        // Counted from the stored home rather than from where the strip is now, so a rebuild in
        // mid-slide doesn't shift the pages. With home x at 0 and a step of 1024, page 2 puts the
        // strip at -2048.
        position.setPositionXY(m_home.x - float(i) * m_pageStep.x, m_home.y);
        m_pagePositions.push_back(position);
    }
}

void KCSlideEffect::recomputeMargins()
{
    const KES::KS_RECTf& a = m_dragArea;
    const float quarter = std::fabs(a.p0.x - a.p1.x) * 0.25f;
    switch (m_turnType)
    {
    case kHorizontal:
        m_leftMargin = KES::KS_POINTf(a.p0.x + quarter, a.p0.y);
        m_rightMargin = KES::KS_POINTf(a.p1.x - quarter, a.p1.y);
        break;
    case kVertical:
        m_leftMargin = KES::KS_POINTf(a.p0.x, a.p0.y + quarter);
        m_rightMargin = KES::KS_POINTf(a.p1.x, a.p1.y - quarter);
        break;
    default:
        m_leftMargin = KES::KS_POINTf();
        m_rightMargin = KES::KS_POINTf();
        break;
    }
}

bool KCSlideEffect::slideTo(int page, bool instantly)
{
    if (page < 0 || page >= m_pageCount || size_t(page) >= m_pagePositions.size())
        return false;
    m_targetPage = page;
    const KES::KS_TRANSFORM3& destination = m_pagePositions[size_t(page)];
    float distance = 0.0f;
    if (m_target)
    {
        // Other turn types leave the distance at 0, so their slides get no duration. At the
        // default speed of 1500 a horizontal step of 1024 takes about 0.68 seconds.
        if (m_turnType == kHorizontal)
            distance = std::fabs(destination.position.x - m_target->position.x);
        else if (m_turnType == kVertical)
            distance = std::fabs(destination.position.y - m_target->position.y);
    }
    // A zero speed or distance arrives at once rather than dividing by zero.
    float duration = 0.0f;
    if (!instantly && m_turnSpeed > 0.0f && distance > 0.0f)
        duration = distance / m_turnSpeed;
    m_bots.clear();
    KES::KC_BOT_TRANSFORM* bot = createBotTransform(m_target, destination, duration, 0.0f);
    bot->setFinishCallback(&m_arrivalCallback);
    m_bots.add(bot);
    return true;
}

bool KCSlideEffect::goToPage(int page)
{
    return slideTo(page, false);
}

bool KCSlideEffect::jumpToPage(int page)
{
    return slideTo(page, true);
}

void KCSlideEffect::press()
{
    // Checked only when a drag starts: disabling the effect in mid-drag still lets move and
    // release finish it.
    if (!m_enabled || m_turnType == kMomental)
        return;
    const KES::KS_POINT p = pointerNow();
    if (!isPointStrictlyInside(KES::KS_POINTf(float(p.x), float(p.y)), m_dragArea.p0.x, m_dragArea.p0.y,
                               m_dragArea.p1.x, m_dragArea.p1.y))
        return;
    m_dragging = true;
    m_lastPointer = p;
    m_pressTime = m_clock;
    // A slide still running would fight the pointer over the target's position.
    m_bots.clear();
    if (m_delegate)
        m_delegate->onSlideStarted();
}

void KCSlideEffect::pointerMove()
{
    if (!m_dragging || !m_target)
        return;
    const KES::KS_POINT p = pointerNow();
    if (m_turnType == kHorizontal)
        m_target->position.x += float(p.x - m_lastPointer.x);
    else
        m_target->position.y += float(p.y - m_lastPointer.y);
    m_lastPointer = p;
}

int KCSlideEffect::release()
{
    if (!m_dragging)
        return 0;
    m_dragging = false;
    // A slide started by goToPage or jumpToPage during the drag keeps its own destination.
    if (!m_bots.empty() || !m_target)
        return 0;
    KES::KS_POINTf d;
    if (size_t(m_arrivedPage) < m_pagePositions.size())
    {
        const KES::KS_VECTOR3f& home = m_pagePositions[size_t(m_arrivedPage)].position;
        // Measured from the arrived page, not from the press, so the part of an interrupted slide
        // already covered counts too.
        d = KES::KS_POINTf(m_target->position.x - home.x, m_target->position.y - home.y);
    }
    const KES::KS_POINTf ad = d.abs();
    int page = m_arrivedPage;
    if (m_turnType == kHorizontal && ad.x >= kTurnDistance)
    {
        // A drag of -150 within 0.3 seconds goes to the next page wherever the pointer is. A
        // slower one turns only if the pointer ends beyond a margin: with the default area, x 450
        // goes on, 600 goes back and 500 stays.
        if (m_clock - m_pressTime <= kQuickDrag)
            page += d.x < 0.0f ? 1 : -1;
        else
        {
            const float x = float(pointerNow().x);
            if (x < m_leftMargin.x)
                ++page;
            else if (x > m_rightMargin.x)
                --page;
        }
    }
    // Turning past the first or last page is refused, and the strip then slides back to the page
    // it came from.
    if (!goToPage(page))
        goToPage(m_arrivedPage);
    const float along = m_turnType == kHorizontal ? ad.x : ad.y;
    return along >= kClickSlop ? KES::RESULT_HANDLED : 0;
}

int KCSlideEffect::handleMessage(int message, float, float, float, intptr_t)
{
    switch (message)
    {
    case KES::MSG_UPDATE:
        m_clock += double(gFrameTime);
        m_bots.update();
        return 0;
    case KES::MSG_POINTER_PRESS:
        press();
        return 0;
    case KES::MSG_POINTER_RELEASE:
        return release();
    case KES::MSG_POINTER_MOVE:
        pointerMove();
        return 0;
    default:
        return 0;
    }
}
