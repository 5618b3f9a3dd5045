#pragma once
// How the answer to a queued command is to be read.
#include <cstdint>

enum ReplyKind : std::uint8_t {
    rkPlain = 0,
    rkTerminalChar = 1,
    rkProgramList = 3,
    rkProgramLine = 4,
    rkStatus = 5,
    rkOutputQuery = 6,
    rkParameterTransfer = 7,
    rkAddressProbe = 8,
    rkSettingQuery = 9,
    rkReconnectProbe = 11,
    rkTraceList = 12,
    rkSearchQuit = 13,
    rkParamListAll = 14,
    rkVersion = 15,
    rkParamListFirst = 16,
    rkParamListChunk = 17,
    rkParamListLast = 18,
    rkProgramEnd = 19,
    rkEditorWrite = 20,
    rkSearchVersion = 21,
    rkSearchDone = 22,
    rkEncoderQuery = 23,
};
constexpr int kReplyKindCount = 24;

// One command for the line: its framed text and how its answer is read.
#include <QByteArray>
struct Command {
    QByteArray text;
    ReplyKind kind = rkPlain;
    // Asked for by the user (or a task the user started): told when it is
    // given up. The tool's own set-up commands are not.
    bool asked = true;
    bool operator==(const Command&) const = default;
};
