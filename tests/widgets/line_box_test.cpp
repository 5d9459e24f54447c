/*
 * Types into a KC_GUI_LINEBOX through simulated input and checks its text, caret, limits, focus
 * and drawing. A key goes into the input state first and is then offered to the box through
 * onPress, as press and type do. The box has to have its font loaded and be active before it takes
 * text. Clicks also depend on an earlier pointer pass, because the box works with the position
 * copied there. The last test builds a box from XML, where the text has to wait for the font.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/graphics/simple_font.h"
#include "engine/gui/line_box.h"
#include "engine/gui/widget_xml.h"
#include "engine/gui/window_editbox.h"
#include "tests/widgets/text_entry_support.h"

using KES::KC_GUI_LINEBOX;

namespace
{

// These are the Windows virtual-key codes.
constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kEnd = 35;
constexpr int kHome = 36;
constexpr int kLeft = 37;
constexpr int kRight = 39;
constexpr int kDelete = 46;

class LineBoxes : public TextEntryWorld
{
  protected:
    std::unique_ptr<KC_GUI_LINEBOX> makeBox(bool focused = true)
    {
        auto box = std::make_unique<KC_GUI_LINEBOX>(1, "box.tga", "entry.tga", "entry.xml");
        box->loadResources();
        EXPECT_TRUE(box->isLoaded());
        // The active flag is the box's keyboard focus: without it, typed characters are ignored.
        box->setActive(focused);
        return box;
    }

    // A key press that types ch, offered to the box as the press pass does.
    int press(KC_GUI_LINEBOX& box, int key, wchar_t ch = 0)
    {
        keyDown(key, ch);
        KES::KS_GUI_EVENT* hit = box.onPress();
        // 0 stands for no event, so it does not prove that the key had no effect: backspace edits
        // the text and still returns 0.
        return hit ? hit->code : 0;
    }

    void type(KC_GUI_LINEBOX& box, const std::wstring& text)
    {
        for (wchar_t ch : text)
            press(box, keyFor(ch), ch);
    }
};

} // namespace

TEST_F(LineBoxes, TypingInsertsAtTheCaretAndReportsAChangedValue)
{
    auto box = makeBox();
    EXPECT_EQ(box->getTypeId(), 4);
    EXPECT_EQ(press(*box, 'A', L'A'), KES::kGuiEventValueChanged);
    type(*box, L"nn");
    EXPECT_EQ(box->getText(), L"Ann");
    EXPECT_EQ(press(*box, kBackspace), 0);
    EXPECT_EQ(box->getText(), L"An");
    press(*box, kLeft);
    EXPECT_EQ(box->getCaret(), 1);
    type(*box, L"l");
    // The caret stood at 1, between A and n. The new character goes in there and the caret moves
    // on to 2.
    EXPECT_EQ(box->getText(), L"Aln");
    EXPECT_EQ(box->getCaret(), 2);
    // Any character the font lacks still goes in (and is drawn as '?').
    type(*box, L"Жя\x4E9");
    EXPECT_EQ(box->getText(), L"AlЖя\x4E9n");
}

TEST_F(LineBoxes, EditingKeysMoveTheCaretAndDelete)
{
    struct Step
    {
        int key;
        wchar_t ch;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        std::wstring text;
        int caret;
    };
    // Each case starts with "Annas" and the caret at 5. For "home, right, type" the caret goes to
    // 0, then 1; x lands after the A and the caret ends at 2.
    const std::vector<Case> cases = {
        {"backspace at the end", {{kBackspace, 0}}, L"Anna", 4},
        {"backspace at 0 does nothing", {{kHome, 0}, {kBackspace, 0}}, L"Annas", 0},
        {"delete at the end does nothing", {{kDelete, 0}}, L"Annas", 5},
        {"home then delete", {{kHome, 0}, {kDelete, 0}}, L"nnas", 0},
        {"end after home", {{kHome, 0}, {kEnd, 0}}, L"Annas", 5},
        {"left twice", {{kLeft, 0}, {kLeft, 0}}, L"Annas", 3},
        {"left at 0 stays", {{kHome, 0}, {kLeft, 0}}, L"Annas", 0},
        {"right at the end stays", {{kRight, 0}}, L"Annas", 5},
        {"home, right, type", {{kHome, 0}, {kRight, 0}, {'X', L'x'}}, L"Axnnas", 2},
        {"left, delete", {{kLeft, 0}, {kDelete, 0}}, L"Anna", 4},
        {"tab is never typed", {{kTab, L'\t'}}, L"Annas", 5},
        {"a mouse button types nothing", {{1, L'q'}}, L"Annas", 5},
        {"a control key types nothing", {{13, L'\r'}}, L"Annas", 5},
    };
    for (const Case& c : cases)
    {
        auto box = makeBox();
        type(*box, L"Annas");
        for (const Step& step : c.steps)
            press(*box, step.key, step.ch);
        EXPECT_EQ(box->getText(), c.text) << c.name;
        EXPECT_EQ(box->getCaret(), c.caret) << c.name;
    }
}

TEST_F(LineBoxes, RefusedCharacters)
{
    const std::wstring refused = KCWindow_Editbox::kRefusedCharacters;
    EXPECT_EQ(refused.size(), 31u);
    EXPECT_EQ(refused[0], L' ');
    std::wstring controls;
    // Control characters from both ranges, below 0x20 and from 0x7F to 0x9F.
    for (wchar_t c : {0x01, 0x07, 0x0A, 0x0D, 0x1B, 0x1F, 0x7F, 0x85, 0x9F})
        controls.push_back(c);
    auto box = makeBox();
    box->setExcludedCharacters(refused);
    for (wchar_t ch : refused + controls)
    {
        EXPECT_EQ(press(*box, keyFor(ch), ch), 0) << int(ch);
        EXPECT_EQ(box->getText(), L"") << int(ch);
    }
    // The same characters are fine where nothing excludes them, except the
    // controls, which never enter.
    auto open = makeBox();
    // Ten characters stay below the eighteen that fit the input area, so the width limit cannot
    // distort the result.
    type(*open, refused.substr(0, 10));
    EXPECT_EQ(open->getText(), refused.substr(0, 10));
    type(*open, controls);
    EXPECT_EQ(open->getText(), refused.substr(0, 10));
}

TEST_F(LineBoxes, LengthAndPixelLimits)
{
    struct Case
    {
        const char* name;
        int maxLength;
        int maxWidth;
        size_t typed;
        size_t kept;
    };
    // The 192-pixel input area keeps twice a glyph's advance free: 18 glyphs.
    const Case cases[] = {
        {"fifteen characters", 15, 0, 16, 15},
        {"no limit but the input area", 0, 0, 30, 18},
        {"pixel limit holds after the insertion", 0, 45, 10, 4},
        {"pixel limit reached exactly", 0, 50, 10, 5},
        {"both limits", 3, 45, 10, 3},
    };
    for (const Case& c : cases)
    {
        auto box = makeBox();
        box->setMaxLength(c.maxLength);
        box->setMaxWidth(c.maxWidth);
        type(*box, std::wstring(c.typed, L'a'));
        EXPECT_EQ(box->getText().size(), c.kept) << c.name;
        EXPECT_LE(box->getFont()->lineWidth(box->getText()), c.maxWidth ? c.maxWidth : 192) << c.name;
    }
    auto box = makeBox();
    box->setMaxLength(4);
    // Text that is too long is refused as a whole and not cut; the old text stays.
    EXPECT_EQ(box->setText(L"abcde"), 0);
    EXPECT_EQ(box->setText(L"abcd"), 1);
    // Unlike typing, setText leaves the caret at the start.
    EXPECT_EQ(box->getCaret(), 0);
    box->setMaxLength(0);
    // Without a length limit the width still counts: twenty glyphs do not fit the input area.
    EXPECT_EQ(box->setText(std::wstring(20, L'a')), 0);
    EXPECT_EQ(box->getText(), L"abcd");
}

TEST_F(LineBoxes, AHeldKeyRepeatsItsCharacter)
{
    auto box = makeBox();
    m_input->ageKeys();
    for (int i = 0; i < 5; ++i)
    {
        // Repeats arrive as further key-downs of the same key, each with its text.
        m_input->keyDown('A', L"a");
        box->onPress();
        // Ageing between the key-downs makes the next one a repeat of a held key instead of a new
        // press.
        m_input->ageKeys();
    }
    EXPECT_EQ(box->getText(), L"aaaaa");
    EXPECT_GT(m_input->m_keys[int('A')], 1);
}

TEST_F(LineBoxes, FocusFollowsThePointerUnlessKeyboardOnly)
{
    auto box = makeBox(false);
    box->setPosition(300, 200, 0);
    EXPECT_EQ(press(*box, 'A', L'a'), 0);
    EXPECT_EQ(box->getText(), L"");

    pointerAt(350, 210);
    // Hands the pointer position to the box; the click below is judged by that copy.
    box->pointerMoveTree();
    leftButton(0);
    // Key 1 is the left mouse button, so this press is a click and not typing.
    keyDown(1);
    EXPECT_EQ(box->onPress()->code, KES::kGuiEventPressed);
    EXPECT_TRUE(box->isActive());
    type(*box, L"ok");
    EXPECT_EQ(box->getText(), L"ok");

    // Outside the input area (inside the background's inset) drops it.
    pointerAt(300 + 98, 200);
    box->pointerMoveTree();
    leftButton(0);
    keyDown(1);
    EXPECT_EQ(box->onPress(), nullptr);
    EXPECT_FALSE(box->isActive());

    // The pointer is still outside, but in this mode a click there no longer takes the focus away.
    box->setKeyboardOnly(true);
    box->setActive(true);
    leftButton(0);
    keyDown(1);
    box->onPress();
    EXPECT_TRUE(box->isActive());
}

TEST_F(LineBoxes, CaretBlinksOnlyWhileFocused)
{
    auto box = makeBox();
    box->setBlinkPeriod(0.5f);
    gFrameTime = 0.25f;
    std::vector<bool> seen;
    for (int i = 0; i < 6; ++i)
    {
        box->update();
        seen.push_back(box->isCaretVisible());
    }
    // The caret flips once the summed time passes the period, not when it reaches it: 0.25 and 0.5
    // keep it shown, 0.75 hides it. The sum then starts again from zero, so the next flip comes
    // three frames later.
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false, false, false, true}));
    // A key restarts the blink with the caret shown.
    press(*box, 'A', L'a');
    EXPECT_TRUE(box->isCaretVisible());
    // Background, one glyph and the caret.
    EXPECT_EQ(drawnQuads([&] { box->draw(); }), 3);
    box->setActive(false);
    // The update after losing focus is what this check relies on to hide the caret.
    box->update();
    EXPECT_FALSE(box->isCaretVisible());
    EXPECT_EQ(drawnQuads([&] { box->draw(); }), 2);
}

TEST_F(LineBoxes, PercentSignsAreShownAsTyped)
{
    auto box = makeBox();
    type(*box, L"5%d");
    EXPECT_EQ(box->getText(), L"5%d");
    box->setActive(false);
    box->update();
    // Background plus three glyphs; the box is out of focus, so no caret is added.
    EXPECT_EQ(drawnQuads([&] { box->draw(); }), 4);
    // The caret sits where the character at its index starts.
    EXPECT_FLOAT_EQ(box->caretPosition(0), 0.0f);
    EXPECT_FLOAT_EQ(box->caretPosition(2), 2.0f * kAdvance);
}

TEST_F(LineBoxes, LayoutTextAndAlignmentReachTheBoxOnceItsFontExists)
{
    pugi::xml_document document;
    ASSERT_TRUE(
        document.load_string("<LINEBOX ID='7' TEXTURE='box.tga' FONT='entry.xml' FONT_TEXTURE='entry.tga' "
                             "MAXLEN='6' TEXT='Ab' ALIGNMENT='CENTER' CARRY_BLINK_TIME='0.25' "
                             "FONT_COLOR='255 10 20 30'><INPUT_AREA>10 4 6 4</INPUT_AREA></LINEBOX>"));
    // The caller takes over the created widget; the box pointer below is a borrowed view of it.
    std::unique_ptr<KES::KC_GUI_OBJECT> widget(createWidgetFromXml(document.first_child()));
    auto* box = dynamic_cast<KC_GUI_LINEBOX*>(widget.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getId(), 7);
    EXPECT_EQ(box->getMaxLength(), 6);
    // The four decimal numbers are alpha, red, green and blue: 255 10 20 30 becomes FF 0A 14 1E.
    EXPECT_EQ(box->getFontColor().toUint32(), 0xFF0A141Eu);
    // Fitting the text needs glyph widths, so TEXT is checked after the font has been loaded.
    box->loadResources();
    EXPECT_EQ(box->getText(), L"Ab");
    EXPECT_EQ(box->getAlignment(), 4);
    // A background of 200 by 40 leaves 200 - 10 - 6 = 184 and 40 - 4 - 4 = 32.
    EXPECT_FLOAT_EQ(box->getInputArea()->widthOrRadius, 184.0f);
    EXPECT_FLOAT_EQ(box->getInputArea()->height, 32.0f);

    // Right alignment keeps the text inside the area, left alignment starts
    // it half the font's margin in.
    box->setAlignment(5);
    // The text position is measured from the centre of the area, whose half width is 184 / 2 = 92.
    EXPECT_FLOAT_EQ(box->getTextTransform().position.x, 92.0f - 10.0f);
    box->setAlignment(6);
    // Alignment 6 is read back as 3, the left-hand value that goes with 4 for centre and 5 for
    // right.
    EXPECT_EQ(box->getAlignment(), 3);
    EXPECT_FLOAT_EQ(box->getTextTransform().position.x, 10.0f - 92.0f);

    // Incomplete elements make nothing.
    pugi::xml_document partial;
    ASSERT_TRUE(partial.load_string("<linebox ID='7' TEXTURE='box.tga' FONT='entry.xml'/>"));
    EXPECT_EQ(createWidgetFromXml(partial.first_child()), nullptr);
}
