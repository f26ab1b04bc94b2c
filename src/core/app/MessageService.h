#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace tav {

enum class MessageKind { Warning, Error, Information, Confirmation };

enum class MessageButton { None = 0, Ok = 1, Cancel = 2, Yes = 4, No = 8, Abort = 16, Retry = 32, Ignore = 64,
                           YesToAll = 128, NoToAll = 256 };
using MessageButtons = int; // OR of MessageButton values

inline MessageButtons operator|(MessageButton a, MessageButton b) { return int(a) | int(b); }

// One message box as the program asked for it.
struct MessageRequest {
    MessageKind kind;
    QString text;
    MessageButtons buttons;
};

// Every message box of the program goes through the installed service. The GUI installs one that shows real
// boxes; tests install a ScriptedMessages; the command-line tool installs one that prints to stderr.
class MessageService {
public:
    virtual ~MessageService() = default;
    virtual MessageButton show(const MessageRequest &request) = 0;
    // Whether show() answers without waiting for anyone (a script, a printout): work held back for the
    // length of a box need not be finished first then.
    virtual bool answersAtOnce() const { return false; }
};

// The service in use; never null (a default one answers the first offered of Ok / Yes and prints the text).
MessageService &Messages();
// Installs a service; returns the previous one so a caller can restore it. Ownership stays with the caller.
MessageService *InstallMessageService(MessageService *service);

// Records every box and answers from a queue (default answer when the queue is empty).
class ScriptedMessages : public MessageService {
public:
    MessageButton show(const MessageRequest &request) override;
    bool answersAtOnce() const override { return true; }
    void answer(MessageButton button) { answers_.push_back(button); }
    void setDefault(MessageButton button) { default_ = button; }
    const std::vector<MessageRequest> &shown() const { return shown_; }
    QStringList texts() const;
    void clear() { shown_.clear(); answers_.clear(); }

private:
    std::vector<MessageRequest> shown_;
    std::vector<MessageButton> answers_;
    MessageButton default_ = MessageButton::Ok;
};

// Installs a service for the lifetime of the guard.
class MessageServiceGuard {
public:
    explicit MessageServiceGuard(MessageService *service) : previous_(InstallMessageService(service)) {}
    ~MessageServiceGuard() { InstallMessageService(previous_); }
    MessageServiceGuard(const MessageServiceGuard &) = delete;
    MessageServiceGuard &operator=(const MessageServiceGuard &) = delete;

private:
    MessageService *previous_;
};

// The shortcuts every window uses.
bool Ask(const QString &text);                                   // Yes/No confirmation, true on Yes
MessageButton AskKind(const QString &text, MessageKind kind);    // Yes/No box of the given kind
void Tell(const QString &text, MessageKind kind);                // one OK button
MessageButton ShowMessage(MessageKind kind, const QString &text, MessageButtons buttons);

} // namespace tav
