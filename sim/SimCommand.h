#pragma once

#include <QList>
#include <QString>

// One command of the controller language, as found in a command body or a program line.
struct SimCommand {
    enum Kind {
        Word,    // ON, E, listp21.20, ...
        Assign,  // name=value
        Query,   // name?
        Jump,    // GT n, GOTO n
        Call,    // GS n, GOSUB n
        Return,  // RT
        If       // IF name=value, IF RUN; the next command runs only when it holds
    };

    Kind kind = Word;
    QString text;     // as written
    int column = 0;   // 0-based start in the parsed text
    QString name;     // upper case: the word, the parameter, or the condition's operand
    QString value;    // assigned value, or the value an IF compares with
    QChar op;         // IF: '=', '<', '>' or '#' (not equal); null for "IF RUN"
    int target = -1;  // label number of a jump or call
};

struct SimParsedText {
    int label = -1;  // leading "L<n>" of a program line
    QList<SimCommand> commands;
    QString error;  // first token that could not be read; empty when all is well
};

// Splits a command body or a program line into commands. Blanks separate commands;
// assignments may follow each other directly ("P44=2P76=2").
SimParsedText parseSimText(const QString& text, bool programLine);
