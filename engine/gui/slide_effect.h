#pragma once

#include <vector>

#include "engine/core/callback.h"
#include "engine/core/value_types.h"
#include "engine/graphics/rect.h"
#include "engine/gui/bot_container.h"
#include "engine/gui/engine_object.h"

// Told by the slide effect when a drag starts and when the strip has
// arrived at a page.
class KCSlideEffectDelegate
{
  public:
    virtual ~KCSlideEffectDelegate() = default;
    virtual void onSlideStarted() = 0;
    virtual void onPageArrived(int page) = 0;
};

// Moves a page strip between page positions with a transform bot and lets
// the pointer drag it inside a drag area; a release decides whether the
// drag turned the page.
class KCSlideEffect : public KES::KC_BASE
{
  public:
    enum TurnType
    {
        kHorizontal = 0,
        kVertical = 1,
        kMomental = 2
    };
    // A drag at least this long along the turn axis eats the release.
    static constexpr float kClickSlop = 4.0f;
    // A horizontal drag shorter than this never turns the page.
    static constexpr float kTurnDistance = 100.0f;
    // Drags released sooner than this turn by direction alone.
    static constexpr double kQuickDrag = 0.5;

    KCSlideEffect();
    ~KCSlideEffect() override = default;

    // 1 update; 47 press; 48 release (-109 when it ended a drag of 4 pixels
    // or more); 49 pointer move. Everything else 0.
    int handleMessage(int message, float x, float y, float z, intptr_t data) override;

    void setDelegate(KCSlideEffectDelegate* delegate) { m_delegate = delegate; }
    void setTurnType(int type);
    int getTurnType() const { return m_turnType; }
    // Negative counts become 0.
    void setPageCount(int count);
    int getPageCount() const { return m_pageCount; }
    void setTurnSpeed(float speed) { m_turnSpeed = speed; }
    void setPageStep(const KES::KS_POINTf& step);
    void setDragArea(const KES::KS_RECTf& area);
    const KES::KS_RECTf& getDragArea() const { return m_dragArea; }
    void setTarget(KES::KS_TRANSFORM3* target);
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    bool goToPage(int page);
    bool jumpToPage(int page);

    bool isDragging() const { return m_dragging; }
    bool isSliding() const { return !m_bots.empty(); }
    int getArrivedPage() const { return m_arrivedPage; }
    int getTargetPage() const { return m_targetPage; }
    const std::vector<KES::KS_TRANSFORM3>& getPagePositions() const { return m_pagePositions; }
    const KES::KS_POINTf& getLeftMargin() const { return m_leftMargin; }
    const KES::KS_POINTf& getRightMargin() const { return m_rightMargin; }

  private:
    static int onArrivedThunk(intptr_t self);
    void onArrived();
    bool slideTo(int page, bool instantly);
    void rebuildPagePositions();
    void recomputeMargins();
    void press();
    void pointerMove();
    int release();

    KCBotContainer m_bots;
    bool m_enabled = true;
    int m_turnType = kHorizontal;
    int m_pageCount = 1;
    float m_turnSpeed = 1500.0f;
    KES::KS_RECTf m_dragArea{412.0f, 284.0f, 612.0f, 484.0f};
    KES::KS_POINTf m_pageStep{1024.0f, 768.0f};
    KCSlideEffectDelegate* m_delegate = nullptr;
    KES::KS_TRANSFORM3* m_target = nullptr;
    KCCallback m_arrivalCallback;
    bool m_dragging = false;
    int m_arrivedPage = 0;
    int m_targetPage = 0;
    KES::KS_POINT m_lastPointer;
    double m_pressTime = 0.0;
    // Seconds of frame time seen by the update messages: the clock a press
    // is timed against.
    double m_clock = 0.0;
    // Where the strip stood when it was handed over: page 0. The pages lie
    // to its left one page step apart, so a placed strip keeps its place.
    KES::KS_POINTf m_home;
    std::vector<KES::KS_TRANSFORM3> m_pagePositions;
    KES::KS_POINTf m_leftMargin;
    KES::KS_POINTf m_rightMargin;
};
