/*
 * These functions edit and test received text in the buffer they are given and keep no state
 * between calls. Line feeds are removed first, so the tests that follow can take CR as the only
 * line end. A test that finds its line unfinished reports that, and the caller asks again when
 * more text has arrived.
 */
#include "link/ReplyRules.h"

#include <string.h>

namespace replyrules {

void removeLineFeeds(QByteArray& text) {
    text.replace('\n', QByteArray());
}

void normaliseOk(QByteArray& rxText) {
    static const char* const forms[] = {"ok0\r", "ok1\r", "ok2\r", "ok3\r", "ok4\r"};
    for (const char* form : forms) {
        // The forms are tried in digit order, not in order of arrival: "ok3\rok1\r" becomes
        // "ok3\rok\r".
        const int at = rxText.indexOf(form);
        if (at >= 0) {
            rxText.remove(at + 2, 1);
            return;
        }
    }
}

int errorMarker(const QByteArray& rxText) {
    if (rxText.contains("****")) return 0;
    return rxText.indexOf("**") + 1;
}

bool isAckLine(QByteArrayView line) {
    if (line == "ok") return true;
    return line.size() == 3 && line.startsWith("ok") && line.at(2) >= '0' && line.at(2) <= '4';
}

qsizetype wholeAckLine(const QByteArray& text, qsizetype from) {
    auto isAckAt = [&](qsizetype at) {
        const qsizetype cr = text.indexOf('\r', at);
        return cr >= 0 && isAckLine(QByteArrayView(text).sliced(at, cr - at));
    };
    if (from < 0 || from > text.size()) return -1;
    if (isAckAt(from)) return from;
    // memmem: QByteArray::indexOf is slow for short needles, and a listing
    // is looked through at every receive event.
    const char* const data = text.constData();
    for (qsizetype at = from; at < text.size();) {
        const void* hit = ::memmem(data + at, size_t(text.size() - at), "\rok", 3);
        if (!hit) return -1;
        const qsizetype line = static_cast<const char*>(hit) - data + 1;
        if (isAckAt(line)) return line;
        // The search goes on from the rejected line, so it moves forward each time: in
        // "a\rok7\rok2\r" it rejects offset 2 and returns 6.
        at = line;
    }
    return -1;
}

bool valueLineComplete(const QByteArray& rxText, bool rs485) {
    if (!rxText.contains('=') || !rxText.contains('\r')) return false;
    QByteArray t = rxText;
    t.remove(t.indexOf('\r'), 1);
    return t.contains('\r') || rs485;
}

namespace {
int valueEnd(const QByteArray& rxText, int eq) {
    const int cr = rxText.indexOf('\r', eq + 1);
    return cr < 0 ? rxText.size() : cr;
}
}

QByteArray valueOfLine(const QByteArray& rxText) {
    const int eq = rxText.indexOf('=');
    if (eq < 0) return {};
    // For "P41=5\rok\r" the "=" is at 3 and the CR at 5, which leaves one character, "5".
    return rxText.mid(eq + 1, valueEnd(rxText, eq) - eq - 1);
}

}
