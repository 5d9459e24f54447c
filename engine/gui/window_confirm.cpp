/*
 * Registers a yes/no window type during static initialisation, so that window XML with a matching
 * root "_type" creates it, and turns its button clicks into callback calls.
 */
#include "engine/gui/window_confirm.h"

#include "engine/gui/gui_root.h"
#include "engine/gui/label.h"
#include "engine/gui/window_manager.h"

namespace
{

KCWindow* createConfirmWindow()
{
    return new KCWindow_Confirm();
}

// The manager's confirm helpers cast to this class, so whoever links the
// manager links this file and its registration with it.
const bool kConfirmRegistered = (registerConfirmWindowCreator("G_WINDOW_CONFIRM"), true);

} // namespace

void registerConfirmWindowCreator(const std::string& typeName)
{
    // A name registered twice keeps the later creator.
    registerWindowCreator(typeName, &createConfirmWindow);
}

void KCWindow_Confirm::setAnswerCallback(void* user, AnswerFunction function)
{
    m_answerUser = user;
    m_answerFunction = function;
}

void KCWindow_Confirm::setResultCallback(void* user, ResultFunction function)
{
    m_resultUser = user;
    m_resultFunction = function;
}

void KCWindow_Confirm::onGuiLoaded(const pugi::xml_node&)
{
    m_textLabel = dynamic_cast<KES::KC_GUI_WLABEL*>(m_guiRoot->findById(kTextLabelId));
}

void KCWindow_Confirm::onButton(int widgetId)
{
    // These defaults are the close case: the answer callback gets false for both no and close,
    // while the result callback tells them apart as -1 and 0.
    bool answer = false;
    int result = 0;
    switch (widgetId)
    {
    case kYesId:
        answer = true;
        result = 1;
        break;
    case kNoId:
        result = -1;
        break;
    case kCloseId:
        break;
    default:
        return;
    }
    // Callbacks stay set after the call, so the next answer reaches them again unless they are
    // replaced.
    if (m_answerFunction)
        m_answerFunction(m_answerUser, answer);
    if (m_resultFunction)
        m_resultFunction(m_resultUser, result);
    if (m_manager)
        m_manager->hide(m_name);
    else
        hide();
}
