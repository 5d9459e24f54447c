#pragma once

#include <list>
#include <memory>
#include <string>

// One move of the player in a level, able to take itself back.
class KICommandBase
{
  public:
    explicit KICommandBase(const std::string& name) : m_name(name) {}
    virtual ~KICommandBase() = default;
    KICommandBase(const KICommandBase&) = delete;
    KICommandBase& operator=(const KICommandBase&) = delete;

    // False when the move cannot be made; nothing has changed then.
    virtual bool execute() = 0;
    virtual void undo() = 0;
    virtual bool isUndoable() const { return true; }

    const std::string& getName() const { return m_name; }

  private:
    std::string m_name;
};

// Told about the history's work. The history calls only commandExecuted and
// commandUndone; the other two are there for holders that want them.
class KICommandDelegate
{
  public:
    virtual ~KICommandDelegate() = default;
    virtual void commandWillExecute(KICommandBase* command) { (void)command; }
    virtual void commandExecuted(KICommandBase* command) { (void)command; }
    virtual void commandWillUndo(KICommandBase* command) { (void)command; }
    virtual void commandUndone(KICommandBase* command) { (void)command; }
};

// The level's moves, oldest first. It owns every command handed to execute.
class KCCommandHistory
{
  public:
    typedef std::list<std::unique_ptr<KICommandBase>> Commands;

    KCCommandHistory() = default;
    KCCommandHistory(const KCCommandHistory&) = delete;
    KCCommandHistory& operator=(const KCCommandHistory&) = delete;

    // Takes the command. False, command deleted, when it is null or its
    // execute fails; otherwise it is kept and the delegate told.
    bool execute(KICommandBase* command);
    // Takes back the newest undoable command; false when there is none.
    bool undo();
    void clear();

    void setDelegate(KICommandDelegate* delegate) { m_delegate = delegate; }
    KICommandDelegate* getDelegate() const { return m_delegate; }
    const Commands& getCommands() const { return m_commands; }
    size_t size() const { return m_commands.size(); }
    bool empty() const { return m_commands.empty(); }

  private:
    Commands m_commands;
    KICommandDelegate* m_delegate = nullptr;
};
