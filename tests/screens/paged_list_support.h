#pragma once

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>

#include "engine/core/lifecycle.h"
#include "tests/widgets/widget_test_support.h"

// Widget world with the pictures a paged list uses: a two-frame dot (10 x
// 10 each) and a five-frame 20 x 20 button strip.
class PagedWorld : public WidgetWorld
{
  protected:
    void SetUp() override
    {
        WidgetWorld::SetUp();
        writeFile("ui/dots.tga",
                  makeTga(20, 10, [](int x, int) { return x < 10 ? 0xFFFFFFFFu : 0xFF808080u; }));
        writeFile("ui/strip.tga",
                  makeTga(100, 20, [](int x, int) { return 0xFF000000u | (x / 20) * 0x202020u; }));
        startManager();
    }

    pugi::xml_node parse(const std::string& text)
    {
        EXPECT_TRUE(m_doc.load_string(text.c_str()));
        return m_doc.document_element();
    }

    // Left-button edges: a press this frame, then a release this frame.
    void press(int x, int y)
    {
        pointerAt(x, y);
        leftButton(1);
    }
    void release(int x, int y)
    {
        pointerAt(x, y);
        leftButton(255);
    }
    void tick(float seconds) { gFrameTime = seconds; }

    pugi::xml_document m_doc;
};
