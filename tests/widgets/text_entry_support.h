#pragma once

#include <cwctype>
#include <string>
#include <vector>

#include "platform/os/events.h"
#include "tests/widgets/widget_test_support.h"

// A font of 8 x 16 glyphs advancing 10 pixels: printable ASCII, two
// Cyrillic letters and nothing else, so that any other character has no
// glyph of its own.
class TextEntryWorld : public WidgetWorld
{
  protected:
    static constexpr int kAdvance = 10;
    static constexpr int kLineHeight = 20;

    void SetUp() override
    {
        WidgetWorld::SetUp();
        writeFile("ui/entry.xml", makeFontXml(kLineHeight, 256, 256, glyphs()));
        writeFile("ui/entry.tga", makeTga(256, 256, [](int, int) { return 0xFFFFFFFFu; }));
        // 200 x 40: with the default insets of 4 the input area is 192 wide.
        writeFile("ui/box.tga", makeTga(200, 40, [](int, int) { return 0xFF203040u; }));
        writeFile("ui/rows.tga", makeTga(200, 120, [](int, int) { return 0xFF102030u; }));
        writeFile("ui/bar.tga", makeTga(200, 30, [](int, int) { return 0xFF806020u; }));
        writeFile("ui/row.tga", makeTga(200, 30, [](int, int) { return 0xFF304050u; }));
        startManager();
    }

    static std::vector<TestGlyph> glyphs()
    {
        std::vector<TestGlyph> list;
        for (unsigned c = 32; c < 127; ++c)
            list.push_back({c, (c % 16) * 8, (c / 16) * 16, 8, 16, 0, 2, kAdvance});
        list.push_back({0x416, 0, 128, 8, 16, 0, 2, kAdvance});
        list.push_back({0x44F, 8, 128, 8, 16, 0, 2, kAdvance});
        return list;
    }

    // The key a character's key press reports: letters and digits their
    // key, anything else a key of its own.
    static int keyFor(wchar_t ch)
    {
        if (ch >= L'a' && ch <= L'z')
            return 'A' + (ch - L'a');
        if ((ch >= L'A' && ch <= L'Z') || (ch >= L'0' && ch <= L'9') || ch == L' ')
            return int(ch);
        return plat::kTextOnlyKey;
    }

    // One frame in which the key went down, typing ch (0: nothing).
    void keyDown(int key, wchar_t ch = 0)
    {
        m_input->ageKeys();
        m_input->keyDown(key, ch ? std::wstring(1, ch) : std::wstring());
    }

    // Quads handed to the renderer by one draw call.
    template <class F> int drawnQuads(F draw)
    {
        device()->clearRecords();
        EXPECT_EQ(m_renderer->beginFrame(), 1);
        draw();
        m_renderer->endFrame();
        int vertices = 0;
        for (const auto& d : device()->draws())
            vertices += d.vertexCount;
        return vertices / 4;
    }
};
