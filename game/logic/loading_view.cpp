/*
 * Keeps two function pointers through which the screens supply the loading view and its prefetch,
 * so this code needs no knowledge of their classes.
 */
#include "game/logic/loading_view.h"

namespace
{
gcLoadingView::Maker g_maker = nullptr;
void (*g_prefetch)() = nullptr;
} // namespace

void gcLoadingView::installMaker(Maker maker)
{
    g_maker = maker;
}

gcLoadingView* gcLoadingView::make(WorkFunction work)
{
    return g_maker != nullptr ? g_maker(work) : nullptr;
}

void gcLoadingView::installPrefetch(void (*prefetch)())
{
    g_prefetch = prefetch;
}

void gcLoadingView::prefetch()
{
    if (g_prefetch != nullptr)
        g_prefetch();
}
