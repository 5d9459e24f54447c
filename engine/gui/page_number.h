#pragma once

#include "engine/gui/gui_object.h"
#include "engine/gui/page_dots.h"

namespace pugi
{
class xml_node;
}

namespace KES
{
class KC_GUI_BUTTON5;
}

// The page indicator of a paged list: a row of dots between a previous-page
// and a next-page button. The buttons are not children of the widget; it
// passes every pass to them itself. A turn moves the dots first and then
// tells the holder through the page callback.
class KCGUI_PageNumber : public KES::KC_GUI_OBJECT
{
  public:
    typedef void (*PageCallback)(void* user);

    // Built from a "PAGE_NUMBER" widget element.
    explicit KCGUI_PageNumber(const pugi::xml_node& element);
    ~KCGUI_PageNumber() override;

    void setCallback(void* user, PageCallback callback);
    void setPageCount(int count);
    void setCurrentPage(int page);
    int getCurrentPage() const { return m_dots.getCurrentPage(); }
    int getPageCount() const { return m_dots.getPageCount(); }

    KES::KS_GUI_EVENT* update() override;
    void draw() override;
    KES::KS_GUI_EVENT* onRelease() override;
    KES::KS_GUI_EVENT* onPress() override;
    KES::KS_GUI_EVENT* onPointerMove() override;
    void loadResources() override;
    void releaseResources() override;
    void setAlpha(float alpha) override;

    KCPageDots& getDots() { return m_dots; }
    KES::KC_GUI_BUTTON5* getPreviousButton() const { return m_previous; }
    KES::KC_GUI_BUTTON5* getNextButton() const { return m_next; }
    bool drawsPagination() const { return m_drawPagination; }

  private:
    void updateButtons();

    bool m_drawPagination = true;
    KCPageDots m_dots;
    KES::KC_GUI_BUTTON5* m_previous = nullptr;
    KES::KC_GUI_BUTTON5* m_next = nullptr;
    void* m_callbackUser = nullptr;
    PageCallback m_callback = nullptr;
};

// The widget-list loader of "PAGE_NUMBER"; null without "ID".
KES::KC_GUI_OBJECT* createPageNumberFromXml(const pugi::xml_node& element);
