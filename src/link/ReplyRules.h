#pragma once
// Widget-free tests and edits of the received text, in the order the reply
// dispatcher applies them.
#include <QByteArray>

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

// The value of the first "name=value" line: the text after the first "=" up
// to its own CR. The acknowledgement that may follow in the same piece is
// never part of the value.
QByteArray valueOfLine(const QByteArray& rxText);

}
