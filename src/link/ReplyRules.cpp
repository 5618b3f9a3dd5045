#include "link/ReplyRules.h"

namespace replyrules {

void removeLineFeeds(QByteArray& text) { text.replace('\n', QByteArray()); }

void normaliseOk(QByteArray& rxText) {
    static const char* const forms[] = {"ok0\r", "ok1\r", "ok2\r", "ok3\r", "ok4\r"};
    for (const char* form : forms) {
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
    return rxText.mid(eq + 1, valueEnd(rxText, eq) - eq - 1);
}


}
