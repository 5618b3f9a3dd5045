#pragma once
// What a display says to the user through the main window: an error box, or
// a passing notice in the status bar.
#include <QString>

class WindowNotices {
public:
    virtual ~WindowNotices() = default;
    virtual void showError(const QString& text, const QString& title = QString()) = 0;
    virtual void reportNotice(const QString& text) = 0;
};
