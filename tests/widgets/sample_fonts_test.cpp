/*
 * Loads the fonts listed in a generated fonts.xml through a real renderer and resource manager,
 * and checks that the three named ones have a texture of their own, a line height, sample glyphs
 * and widths that grow with the text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <pugixml.hpp>

#include "engine/data/paths.h"
#include "engine/data/resource_manager.h"
#include "engine/graphics/font_manager.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/text_mesh.h"

// The font list of the generated sample set, read as the game reads it.
TEST(SampleFonts, EveryListedFontLoadsWithItsPage)
{
    const std::string base = std::string(KES_BINARY_DIR) + "/sample";
    KCPaths paths(base, false);
    if (paths.getPathKind(paths.getResourcesDir() + "data/share/font/fonts.xml") != 1)
        GTEST_SKIP() << "the sample set has not been generated";
    KCRenderer renderer;
    ASSERT_EQ(renderer.init(nullptr, 0.1f, 0.0f), 1);
    KCResourceManager manager(&paths);
    manager.setTextureFactory(&renderer);
    ASSERT_EQ(manager.mount("data/share/font"), 1);
    // Set before the fonts are loaded and cleared at the end, because the manager is a local
    // object and the global must not outlive it.
    gResourceManager = &manager;

    pugi::xml_document* list = manager.getXml("data/share/font fonts.xml");
    ASSERT_NE(list, nullptr);
    KCFontManager fonts;
    fonts.load(list->first_child());
    // The list is given back right after loading; the checks below need the fonts alone.
    manager.release(list);
    EXPECT_GE(fonts.fontCount(), 3u);
    for (const char* name : {"big", "medium", "small"})
    {
        SCOPED_TRACE(name);
        KES::G_TEXT_MESH* font = fonts.getFont(name);
        ASSERT_NE(font, nullptr);
        EXPECT_NE(font->getTexture(), renderer.getDefaultTexture());
        EXPECT_GT(font->getLineHeight(), 0u);
        for (wchar_t c : std::wstring(L"AZaz09?|\u00e9\u0416"))
            EXPECT_NE(font->findGlyph(unsigned(c)), nullptr) << int(c);
        EXPECT_GT(font->lineWidth(L"Solitaire"), font->lineWidth(L"Sol"));
    }
    // The textures go back while the manager and the renderer still exist.
    fonts.releaseTextures();
    gResourceManager = nullptr;
}
