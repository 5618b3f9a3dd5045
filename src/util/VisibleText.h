#pragma once
// Text as a message or a log shows it: CR and LF as "<CR>" and "<LF>", the
// other control characters below 0x20 and 0x7F as "<xx>" (hex), so that a
// line break or an escape in a name, a value or a line can be seen.
#include <QString>

QString visibleText(const QString& text);
