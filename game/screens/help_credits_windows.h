#pragma once

#include "engine/gui/pages.h"
#include "engine/gui/window.h"

// "help": the rules on the pages of a paged list, turned by a back and a
// next button of which only the one that leads somewhere shows.
class SG_WINDOW_HELP : public KCWindow
{
  public:
    static constexpr int kClose = 2;
    static constexpr int kBack = 3;
    static constexpr int kNext = 4;

    ~SG_WINDOW_HELP() override;

    KCPages& getPages() { return m_pages; }

  protected:
    void onLoad(const pugi::xml_node& element) override;
    void onGuiLoaded(const pugi::xml_node& element) override;
    void onButton(int widgetId) override;

  private:
    void setVisible(int widgetId, bool visible);

    KCPages m_pages;
    bool m_pagesAdded = false;
    int m_pageNumberId = 0;
    bool m_hasPageNumber = false;
};

// "credits": closed by its button 1.
class SG_WINDOW_CREDITS : public KCWindow
{
  public:
    static constexpr int kClose = 1;

  protected:
    void onButton(int widgetId) override;
};
