#pragma once
// A reply handed by the link to the subsystem that registered for its kind.
#include "core/ReplyKind.h"

#include <QByteArray>
#include <functional>

struct Reply {
    enum Event : std::uint8_t {
        Answer,            // text received for the command in flight
        Acknowledged,      // the command was acknowledged ("ok")
        Message,           // the controller rejected it with a "**" message (text holds it)
        MessageConfirmed,  // the user confirmed that message
        NotSent,           // given up before its reply was complete (a watchdog, an abort); text is empty
    };
    ReplyKind kind = rkPlain;
    Event event = Answer;
    QByteArray command;  // the command in flight
    QByteArray text;     // what arrived so far (Answer, Message), the value line (value replies)
};

// What a handler did with an answer.
enum class ReplyUse : std::uint8_t {
    Wait,  // not complete yet: the text stays and waits for more
    Done,  // complete: the link drops the text and writes the next command
};

using ReplyHandler = std::function<ReplyUse(const Reply&)>;
