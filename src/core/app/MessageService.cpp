#include "MessageService.h"

#include <cstdio>

namespace tav {
namespace {

class DefaultMessages : public MessageService {
public:
    MessageButton show(const MessageRequest &request) override
    {
        std::fprintf(stderr, "%s\n", request.text.toUtf8().constData());
        if (request.buttons & int(MessageButton::Ok))
            return MessageButton::Ok;
        if (request.buttons & int(MessageButton::Yes))
            return MessageButton::Yes;
        return MessageButton::Cancel;
    }
    bool answersAtOnce() const override { return true; }
};

DefaultMessages defaultMessages;
MessageService *current = &defaultMessages;

} // namespace

MessageService &Messages() { return *current; }

MessageService *InstallMessageService(MessageService *service)
{
    MessageService *previous = current;
    current = service ? service : &defaultMessages;
    return previous;
}

MessageButton ScriptedMessages::show(const MessageRequest &request)
{
    shown_.push_back(request);
    if (answers_.empty())
        return default_;
    const MessageButton b = answers_.front();
    answers_.erase(answers_.begin());
    return b;
}

QStringList ScriptedMessages::texts() const
{
    QStringList out;
    for (const auto &r : shown_)
        out << r.text;
    return out;
}

MessageButton ShowMessage(MessageKind kind, const QString &text, MessageButtons buttons)
{
    return Messages().show({kind, text, buttons});
}

bool Ask(const QString &text)
{
    return ShowMessage(MessageKind::Confirmation, text, MessageButton::Yes | MessageButton::No) == MessageButton::Yes;
}

MessageButton AskKind(const QString &text, MessageKind kind)
{
    return ShowMessage(kind, text, MessageButton::Yes | MessageButton::No);
}

void Tell(const QString &text, MessageKind kind) { ShowMessage(kind, text, int(MessageButton::Ok)); }

} // namespace tav
