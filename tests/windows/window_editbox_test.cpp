/*
 * Tests the name entry window with a real input line, buttons and error label, built from XML text
 * and a generated font. Keys and clicks go into the input state first and then to the window
 * manager, as two separate steps. The window asks the validator about the text, which sets the OK
 * button, the label and the text colour, and reports to the result callback when OK or cancel is
 * clicked. The text is judged while typing and again on OK.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/button.h"
#include "engine/gui/label.h"
#include "engine/gui/line_box.h"
#include "engine/gui/window_editbox.h"
#include "tests/widgets/widget_test_support.h"
#include "tests/windows/window_test_support.h"

namespace
{

KCWindow* createEditbox()
{
    return new KCWindow_Editbox();
}

// Registers the type while static objects are initialised, so the name is known before any test
// loads XML that uses it.
const KCWindowCreator kEditboxCreator = registerWindowCreator("TEST_EDITBOX", &createEditbox);

// Receives both callbacks through the void pointer. The validator refuses exactly one name, the
// one in taken, and each report is added to results, so a test that confirms twice finds its
// second report at index 1.
struct Answers
{
    std::vector<std::pair<bool, std::wstring>> results;
    std::wstring taken = L"Anna";
    int judged = 0;

    static void result(void* self, bool accepted, const std::wstring& text)
    {
        static_cast<Answers*>(self)->results.push_back({accepted, text});
    }
    static bool validate(void* self, const std::wstring& text)
    {
        auto* answers = static_cast<Answers*>(self);
        ++answers->judged;
        return text != answers->taken;
    }
};

class EditboxTest : public WindowWorld
{
  protected:
    void SetUp() override
    {
        WindowWorld::SetUp();
        std::vector<TestGlyph> glyphs;
        // Lays the characters 32 to 126 out in 16 columns of 8 by 16 pixels: 'A' is 65, so it lies
        // in column 1 and row 4, at 8, 64.
        for (unsigned c = 32; c < 127; ++c)
            glyphs.push_back({c, (c % 16) * 8, (c / 16) * 16, 8, 16, 0, 0, 10});
        // One letter outside ASCII, placed at 128, just below the last row, which starts at 112.
        glyphs.push_back({0x416, 0, 128, 8, 16, 0, 0, 10});
        writeResource("f.xml", makeFontXml(20, 256, 256, glyphs));
        writeResource("f.tga", makeTga(256, 256, [](int, int) { return 0xFFFFFFFFu; }));
        writeResource("box.tga", makeTga(300, 40, [](int, int) { return 0xFF000000u; }));
        writeResource("btn.tga", makeTga(500, 40, [](int, int) { return 0xFF808080u; }));
        // Widget 2 is the input line, 3 is OK, 4 is cancel and 5 is the error label. The window
        // stands in the middle of the screen, so these positions are offsets from 512, 384 and the
        // click helpers use the same ones.
        KCWindow* window = loadWindowText(
            "entry.xml",
            "<w _type='TEST_EDITBOX' _name='entry' _typeOpen='SH_MOMENTAL' _typeClose='SH_MOMENTAL' "
            "_modal='true' _typePos='POS_MIDDLE_SCREEN'>"
            "<settings text_color='FF00FF00' text_color_error='FFFF0000'/><GUI>"
            "<LINEBOX ID='2' TEXTURE='box.tga' FONT='f.xml' FONT_TEXTURE='f.tga'><POSITION>0 "
            "-50</POSITION></LINEBOX>"
            "<BUTTON5 ID='3' TEXTURE='btn.tga'><POSITION>-100 100</POSITION></BUTTON5>"
            "<BUTTON5 ID='4' TEXTURE='btn.tga'><POSITION>100 100</POSITION></BUTTON5>"
            "<WLABEL ID='5' FONT='f.xml' FONT_TEXTURE='f.tga' TEXT='taken'/></GUI></w>");
        m_box = dynamic_cast<KCWindow_Editbox*>(window);
        ASSERT_NE(m_box, nullptr);
        ASSERT_NE(m_box->getInputLine(), nullptr);
        ASSERT_NE(m_box->getOkButton(), nullptr);
        ASSERT_NE(m_box->getErrorLabel(), nullptr);
        m_box->setResultCallback(&m_answers, &Answers::result);
    }

    void show()
    {
        m_manager->show("entry", true);
        frames(1);
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(m_box->isShown());
    }

    void type(const std::wstring& text)
    {
        for (wchar_t ch : text)
        {
            m_input->ageKeys();
            // Small letters get the code of their capital, so 'n' becomes 78, and a space gets 32.
            // Anything else, capitals and Ж included, shares one code, because the character
            // itself travels in the string given to keyDown().
            const int key = ch >= L'a' && ch <= L'z' ? 'A' + (ch - L'a') : ch == L' ' ? 32 : 231;
            m_input->keyDown(key, std::wstring(1, ch));
            m_manager->onPress(key);
            m_input->keyUp(key);
            m_manager->onRelease(key);
        }
    }

    // Sends a press without any text and no release, so what a test sees right after it is the
    // result of the press alone.
    void key(int code)
    {
        m_input->ageKeys();
        m_input->keyDown(code);
        m_manager->onPress(code);
    }

    // A left click at window pixels relative to the window's centre.
    void click(int dx, int dy)
    {
        // Ageing the keys before the press and again before the release keeps the two apart as
        // separate changes. The pointer is moved first so that the button is already under it, and
        // the two frames at the end let a hide finish.
        m_input->ageKeys();
        pointerAt(512 + dx, 384 + dy);
        m_manager->onPointerMove();
        m_input->keyDown(1);
        m_manager->onPress(1);
        m_input->ageKeys();
        m_input->keyUp(1);
        m_manager->onRelease(1);
        frames(2);
    }
    void clickOk() { click(-100, 100); }
    void clickCancel() { click(100, 100); }
    // Lands between the input line at -50 and the buttons at 100, so it hits neither.
    void clickNowhere() { click(0, 20); }

    // Any state but disabled counts, since the pointer may have left the button in another one.
    bool okOffered() const { return m_box->getOkButton()->getState() != KES::KC_GUI_BUTTON5::kDisabled; }
    bool errorShown() const { return m_box->getErrorLabel()->isVisible(); }

    KCWindow_Editbox* m_box = nullptr;
    Answers m_answers;
};

} // namespace

TEST_F(EditboxTest, TheInputLineTakesTypingAndRefusesTheListedCharacters)
{
    EXPECT_EQ(m_box->getTextColor().toUint32(), 0xFF00FF00u);
    EXPECT_EQ(m_box->getErrorColor().toUint32(), 0xFFFF0000u);
    show();
    KES::KC_GUI_LINEBOX* line = m_box->getInputLine();
    EXPECT_TRUE(line->isKeyboardOnly());
    EXPECT_TRUE(line->isActive());
    EXPECT_EQ(line->getFontColor().toUint32(), 0xFF00FF00u);
    // The space, the exclamation mark, the percent sign and the colon are dropped, while Ж stays:
    // the filter goes by listed characters and not by ASCII.
    type(L"Ж o!%:");
    EXPECT_EQ(m_box->getText(), L"Жo");
    // A click elsewhere keeps the keyboard on the line.
    clickNowhere();
    type(L"k");
    EXPECT_EQ(m_box->getText(), L"Жok");
    // The text already has three characters, so the next one is refused and nothing is cut off.
    m_box->setMaxLength(3);
    EXPECT_EQ(m_box->getMaxLength(), 3);
    type(L"z");
    EXPECT_EQ(m_box->getText(), L"Жok");
    m_box->setMaxLength(0);
    EXPECT_EQ(m_box->getMaxLength(), 0);
}

TEST_F(EditboxTest, ValidatorDecidesTheOkStateAndTheErrorLabelAtEachRelease)
{
    m_box->setValidator(&m_answers, &Answers::validate);
    show();
    struct Step
    {
        const char* name;
        std::wstring typed;
        int backspaces;
        bool ok;
        bool error;
        uint32_t colour;
    };
    // Empty: no OK and no label; the taken name: no OK, the label and the
    // error colour; one letter less: OK again.
    EXPECT_FALSE(okOffered());
    EXPECT_FALSE(errorShown());
    // The steps build on each other: the text goes from empty to "Anna", then "Ann" after one
    // backspace, then empty again after three more.
    const Step steps[] = {
        {"empty", L"", 0, false, false, 0xFF00FF00u},
        {"taken", L"Anna", 0, false, true, 0xFFFF0000u},
        {"free", L"", 1, true, false, 0xFF00FF00u},
        {"emptied", L"", 3, false, false, 0xFF00FF00u},
    };
    for (const Step& step : steps)
    {
        type(step.typed);
        for (int i = 0; i < step.backspaces; ++i)
            key(8);
        clickNowhere();
        EXPECT_EQ(okOffered(), step.ok) << step.name;
        EXPECT_EQ(errorShown(), step.error) << step.name;
        EXPECT_EQ(m_box->getInputLine()->getFontColor().toUint32(), step.colour) << step.name;
    }
    // A disabled OK ignores the pointer.
    clickOk();
    // The text is empty at this point, so neither an acceptance nor a refusal may be reported.
    EXPECT_TRUE(m_answers.results.empty());
    EXPECT_TRUE(m_box->isShown());
}

TEST_F(EditboxTest, OkJudgesTheTextAgainAndAcceptsOnlyAFreeName)
{
    m_box->setValidator(&m_answers, &Answers::validate);
    show();
    type(L"Ann");
    clickNowhere();
    ASSERT_TRUE(okOffered());
    // Edited after the last judgement: OK must not take it.
    type(L"a");
    clickOk();
    EXPECT_TRUE(m_answers.results.empty());
    EXPECT_TRUE(m_box->isShown());
    EXPECT_FALSE(okOffered());
    EXPECT_TRUE(errorShown());

    // Back to "Ann", which the validator lets through, so the window recovers from a refused OK
    // without being shown again.
    key(8);
    clickNowhere();
    clickOk();
    ASSERT_EQ(m_answers.results.size(), 1u);
    EXPECT_TRUE(m_answers.results[0].first);
    EXPECT_EQ(m_answers.results[0].second, L"Ann");
    EXPECT_FALSE(m_box->isShown());

    // Shown again: the text is empty and OK is not offered.
    show();
    EXPECT_EQ(m_box->getText(), L"");
    EXPECT_FALSE(okOffered());
}

TEST_F(EditboxTest, TypingJudgesTheTextSoTheFirstClickOnOkTakesIt)
{
    m_box->setValidator(&m_answers, &Answers::validate);
    show();
    type(L"Anna");
    EXPECT_FALSE(okOffered()) << "a taken name, as it is typed";
    EXPECT_TRUE(errorShown());
    EXPECT_EQ(m_box->getInputLine()->getFontColor().toUint32(), 0xFFFF0000u);
    // No click elsewhere comes before the checks, so the press of the key alone has to bring the
    // judgement up to date.
    key(8);
    EXPECT_TRUE(okOffered()) << "a free one";
    EXPECT_FALSE(errorShown());
    clickOk();
    ASSERT_EQ(m_answers.results.size(), 1u);
    EXPECT_TRUE(m_answers.results[0].first);
    EXPECT_EQ(m_answers.results[0].second, L"Ann");
}

TEST_F(EditboxTest, CancelReportsFalseWithTheTextAndHides)
{
    show();
    type(L"Anna");
    clickCancel();
    ASSERT_EQ(m_answers.results.size(), 1u);
    EXPECT_FALSE(m_answers.results[0].first);
    EXPECT_EQ(m_answers.results[0].second, L"Anna");
    EXPECT_FALSE(m_box->isShown());
    // Without a validator any non-empty text is accepted.
    show();
    // This is the name the validator would refuse, but none is set here, so it is accepted.
    type(L"Anna");
    clickNowhere();
    EXPECT_TRUE(okOffered());
    clickOk();
    ASSERT_EQ(m_answers.results.size(), 2u);
    EXPECT_TRUE(m_answers.results[1].first);
}
