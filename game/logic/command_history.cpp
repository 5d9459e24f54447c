#include "game/logic/command_history.h"

bool KCCommandHistory::execute(KICommandBase* command)
{
    std::unique_ptr<KICommandBase> owned(command);
    if (!owned || !owned->execute())
        return false;
    m_commands.push_back(std::move(owned));
    if (m_delegate)
        m_delegate->commandExecuted(command);
    return true;
}

bool KCCommandHistory::undo()
{
    for (auto it = m_commands.rbegin(); it != m_commands.rend(); ++it)
    {
        if (!(*it)->isUndoable())
            continue;
        // Out of the list before it runs: an undo's events may reach code
        // that clears the history, which must not free the command under us.
        std::unique_ptr<KICommandBase> command = std::move(*it);
        m_commands.erase(std::next(it).base());
        command->undo();
        if (m_delegate)
            m_delegate->commandUndone(command.get());
        return true;
    }
    return false;
}

void KCCommandHistory::clear()
{
    // Moved out first so a command's destructor never sees a half-cleared list.
    Commands commands;
    commands.swap(m_commands);
}
