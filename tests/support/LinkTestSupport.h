/*
 * Replaces the link's two neighbours with objects in memory, so that a test can feed it bytes and
 * look at its output without a device. A test puts reply bytes into `pending`, the next read takes
 * them all, and what the link writes gathers in `written`. The view turns its notifications into
 * text in `calls`, in the order they come, while received bytes gather in `terminal` without an
 * entry there.
 */
#pragma once
// A port and a view that record what the link wrote and showed.
#include "link/Link.h"

#include <QStringList>
#include <utility>

// The line: every write is kept.
struct RecordingPort : LinkPort {
    QByteArray written;
    QByteArray pending;
    qint64 write(const QByteArray& b) override {
        written += b;
        return b.size();
    }
    // Hands over the pending bytes and empties the buffer in one step, so no byte is delivered
    // twice.
    QByteArray read() override { return std::exchange(pending, {}); }
    void reopenIfVanished() override {}
    int latencyAllowanceMs() override { return latencyAllowance; }
    int latencyAllowance = 0;  // a network port's
};

// What the link showed.
struct RecordingView : LinkView {
    QStringList calls;
    void programLineTimedOut() override { calls << "programLineTimedOut"; }
    void connectionLost() override { calls << "connectionLost"; }
    void addressProbeFailed() override { calls << "addressProbeFailed"; }
    void addressConfirmed() override { calls << "addressConfirmed"; }
    void reconnected() override { calls << "reconnected"; }
    void controllerMessage() override { calls << "controllerMessage"; }
    void received(const QByteArray& piece, int, bool) override { terminal += piece; }
    void commandsNotSent(const QList<Command>& commands, int onLine) override {
        QStringList texts;
        for (const Command& c : commands) texts << QString::fromLatin1(c.text).trimmed();
        // Two commands A and B with onLine 1 give "notSent(1 on line):A,B".
        calls << QStringLiteral("notSent(%1 on line):").arg(onLine) + texts.join(',');
    }
    void urgentCommandUnanswered(const QByteArray& command) override {
        calls << "unanswered:" + QString::fromLatin1(command).trimmed();
    }
    QByteArray terminal;
};
