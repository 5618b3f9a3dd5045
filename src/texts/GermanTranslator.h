#pragma once
// German for the tool's own dialogs that are written with tr() (the port
// settings dialog). Installed beside Qt's own German texts while the tool
// runs in German; English is the source text.
#include <QTranslator>

class GermanTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};
