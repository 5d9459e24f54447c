/*
 * Tests which commands the history keeps, in what order it executes, reports, undoes and deletes
 * them, and that an undo may clear the history it runs from. Commands and delegate append to one
 * shared log, so a single comparison checks both the calls and their order. Commands are created
 * with new and handed over: the history deletes them when they fail, are undone or are cleared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/logic/command_history.h"

namespace
{

// Writes what happens to it into a shared log.
class LoggedCommand : public KICommandBase
{
  public:
    // The two flags choose what execute and isUndoable answer. The log is held by reference and
    // must outlive the command, whose destructor still writes to it.
    LoggedCommand(const std::string& name, std::vector<std::string>& log, bool succeeds = true,
                  bool undoable = true)
        : KICommandBase(name), m_log(log), m_succeeds(succeeds), m_undoable(undoable)
    {
    }
    // Logging the deletion makes ownership visible. The name can still be read because the base
    // part is destroyed after this body.
    ~LoggedCommand() override { m_log.push_back("delete " + getName()); }
    bool execute() override
    {
        m_log.push_back("execute " + getName());
        return m_succeeds;
    }
    void undo() override { m_log.push_back("undo " + getName()); }
    bool isUndoable() const override { return m_undoable; }

  private:
    std::vector<std::string>& m_log;
    bool m_succeeds;
    bool m_undoable;
};

class LoggedDelegate : public KICommandDelegate
{
  public:
    explicit LoggedDelegate(std::vector<std::string>& log) : m_log(log) {}
    void commandExecuted(KICommandBase* command) override
    {
        m_log.push_back("executed " + command->getName());
    }
    void commandUndone(KICommandBase* command) override { m_log.push_back("undone " + command->getName()); }

  private:
    std::vector<std::string>& m_log;
};

// Names from oldest to newest, the order in which the history holds its commands.
std::vector<std::string> names(const KCCommandHistory& history)
{
    std::vector<std::string> out;
    for (const auto& command : history.getCommands())
        out.push_back(command->getName());
    return out;
}

TEST(CommandHistory, KeepsWhatSucceededAndTellsTheDelegate)
{
    // Declared before the history and so destroyed after it: a and b log their deletion from the
    // history's destructor.
    std::vector<std::string> log;
    LoggedDelegate delegate(log);
    KCCommandHistory history;
    EXPECT_FALSE(history.execute(nullptr));
    EXPECT_TRUE(history.execute(new LoggedCommand("a", log))); // no delegate yet
    history.setDelegate(&delegate);
    // A failed command is deleted at once, and the delegate hears nothing of it.
    EXPECT_FALSE(history.execute(new LoggedCommand("fails", log, false)));
    EXPECT_TRUE(history.execute(new LoggedCommand("b", log)));
    EXPECT_EQ(names(history), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(log, (std::vector<std::string>{"execute a", "execute fails", "delete fails", "execute b",
                                             "executed b"}));
}

TEST(CommandHistory, UndoesNewestUndoableFirst)
{
    std::vector<std::string> log;
    LoggedDelegate delegate(log);
    KCCommandHistory history;
    history.setDelegate(&delegate);
    EXPECT_FALSE(history.undo());
    history.execute(new LoggedCommand("a", log));
    history.execute(new LoggedCommand("b", log));
    // The newest entry cannot be undone, so undo has to look past it.
    history.execute(new LoggedCommand("fixed", log, true, false));
    log.clear();

    EXPECT_TRUE(history.undo());
    // The delegate is told before the deletion, so the pointer it receives can still be used.
    EXPECT_EQ(log, (std::vector<std::string>{"undo b", "undone b", "delete b"}));
    // b was taken out from between a and fixed; the entry that was skipped keeps its place.
    EXPECT_EQ(names(history), (std::vector<std::string>{"a", "fixed"}));
    log.clear();
    EXPECT_TRUE(history.undo());
    EXPECT_EQ(log, (std::vector<std::string>{"undo a", "undone a", "delete a"}));
    log.clear();
    EXPECT_FALSE(history.undo());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(names(history), (std::vector<std::string>{"fixed"}));

    history.clear();
    EXPECT_TRUE(history.empty());
    EXPECT_EQ(log, (std::vector<std::string>{"delete fixed"}));
}

// An undo whose effects clear the history (a level restart, say) must not
// free the command while it runs.
class ClearingCommand : public KICommandBase
{
  public:
    ClearingCommand(KCCommandHistory& history, bool& alive)
        : KICommandBase("clearing"), m_history(history), m_alive(alive)
    {
        // The flag lives in the test, not in the command, so it can be read after the command is
        // gone.
        m_alive = true;
    }
    ~ClearingCommand() override { m_alive = false; }
    bool execute() override { return true; }
    void undo() override
    {
        // This empties the very history that is running the undo; the check after it shows that
        // the destructor has not run yet.
        m_history.clear();
        EXPECT_TRUE(m_alive);
    }

  private:
    KCCommandHistory& m_history;
    bool& m_alive;
};

TEST(CommandHistory, UndoThatClearsTheHistoryIsSafe)
{
    KCCommandHistory history;
    std::vector<std::string> log;
    bool alive = false;
    history.execute(new LoggedCommand("older", log));
    history.execute(new ClearingCommand(history, alive));
    EXPECT_TRUE(history.undo());
    // The command is freed by the time undo returns, and the clear took the older entry with it.
    EXPECT_FALSE(alive);
    EXPECT_TRUE(history.empty());
}

} // namespace
