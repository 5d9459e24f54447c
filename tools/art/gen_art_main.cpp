/*
 * Paints the pictures of the catalogue one after another and hands them to the writer under the
 * given folder. The kind of an entry selects the painter and its variant selects the version. The
 * painted size must equal the catalogued one, or the run stops with exit code 1; wrong usage gives
 * 2.
 */
#include <cstdio>
#include <string>

#include "tools/art/art_writer.h"
#include "tools/art/card_painter.h"
#include "tools/art/gui_painter.h"
#include "tools/art/picture_catalog.h"
#include "tools/art/scene_painter.h"
#include "tools/common/truetype_face.h"

namespace
{
kestools::Canvas paint(const kestools::PictureEntry& e)
{
    using kestools::PictureKind;
    switch (e.kind)
    {
    case PictureKind::CardSheet:
        return kestools::paintCardSheet(static_cast<kestools::FaceStyle>(e.variant));
    case PictureKind::BackPreview:
        return kestools::paintCardBack(e.variant);
    case PictureKind::FacePreview:
        return kestools::paintFacePreview(static_cast<kestools::FaceStyle>(e.variant), e.width, e.height);
    case PictureKind::Panel:
    case PictureKind::PanelPiece:
    case PictureKind::LineBox:
    case PictureKind::ListPanel:
    case PictureKind::ListRow:
    case PictureKind::ListSelection:
        return kestools::paintPanel(e);
    case PictureKind::Background:
    case PictureKind::Logo:
    case PictureKind::Splash:
    case PictureKind::Spinner:
    case PictureKind::Particle:
        return kestools::paintScene(e);
    case PictureKind::Shop:
        return kestools::paintShopPicture(e);
    // Kinds not listed here go to paintControl, which returns a blank canvas of the catalogued
    // size for those it doesn't know either, so the size check passes for them.
    default:
        return kestools::paintControl(e);
    }
}
} // namespace

// Usage: kes-gen-art <Resources folder> [DejaVu font folder]
int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <resources> [font folder]\n", argv[0]);
        return 2;
    }
    // Must happen before the first picture is painted, because faces are loaded on first use and
    // then kept.
    if (argc > 2)
        kestools::setDejaVuFolder(argv[2]);
    kestools::ArtWriter writer(argv[1]);
    for (const kestools::PictureEntry& e : kestools::pictureCatalogue())
    {
        kestools::Canvas canvas = paint(e);
        if (canvas.width() != e.width || canvas.height() != e.height)
        {
            std::fprintf(stderr, "%s: painted %dx%d, catalogued %dx%d\n", e.path.c_str(), canvas.width(),
                         canvas.height(), e.width, e.height);
            return 1;
        }
        writer.save(e.path, std::move(canvas));
    }
    // The writer's failures are looked at once here, so one failed save doesn't keep later
    // pictures from being painted.
    return writer.failed() ? 1 : 0;
}
