#pragma once
// Widget-free tests and edits of the received text, in the order the reply
// dispatcher applies them.
#include <QByteArray>
#include <QByteArrayView>

namespace replyrules {

// Removes every line feed.
void removeLineFeeds(QByteArray& text);

// Turns the first occurrence of the first present form of "ok0\r".."ok4\r"
// into "ok\r". Only one occurrence is changed per call.
void normaliseOk(QByteArray& rxText);

// 1-based position of the first "**", 0 when there is none or "****" occurs.
int errorMarker(const QByteArray& rxText);

// A value line ("name=value\r") is complete: RxText holds "=" and a CR, and
// after the echo's CR another CR follows (or the line has no echo, RS-485).
bool valueLineComplete(const QByteArray& rxText, bool rs485);

// A whole acknowledgement line, without its CR: "ok" or "ok0".."ok4".
bool isAckLine(QByteArrayView line);

// Offset of the first whole acknowledgement line from `from` on (at `from`
// itself or right after a CR, ended by its own CR); -1 while there is none.
// Lines that merely hold "ok" are passed over. One pass over the text.
qsizetype wholeAckLine(const QByteArray& text, qsizetype from = 0);

// The value of the first "name=value" line: the text after the first "=" up
// to its own CR. The acknowledgement that may follow in the same piece is
// never part of the value.
QByteArray valueOfLine(const QByteArray& rxText);

}
