#include "game/logic/loading_view.h"

namespace
{
gcLoadingView::Maker g_maker = nullptr;
} // namespace

void gcLoadingView::installMaker(Maker maker)
{
    g_maker = maker;
}

gcLoadingView* gcLoadingView::make(WorkFunction work)
{
    return g_maker != nullptr ? g_maker(work) : nullptr;
}
