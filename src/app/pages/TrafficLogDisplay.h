#pragma once
// The line traffic view: a dock of the main window listing what the link
// writes and reads, from the traffic log the link's tap fills. The log keeps
// recording while the view is closed or paused; the view catches up.
#include "traffic/TrafficLog.h"

#include <QDockWidget>
#include <QTimer>

class DriveSession;
class WindowNotices;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TrafficLogDisplay : public QDockWidget {
public:
    // A dock of `window`, placed below it when first shown.
    TrafficLogDisplay(QWidget& window, const DriveSession& session, WindowNotices& notices);

    TrafficLog Log;

    // Appends what came since the last call (the view's tick).
    void refresh();
    // Shows the log anew under the current filter.
    void rebuild();
    TrafficFilter filter() const;
    QPlainTextEdit* text() const { return text_; }
    QCheckBox* pauseBox() const { return pause_; }
    QComboBox* driveBox() const { return drive_; }
    QLineEdit* findBox() const { return find_; }
    void copy();
    // The entries shown, to `path` as text or CSV; false with the error shown.
    bool save(const QString& path, bool csv);

    // Window title, menu entry and controls in the chosen language.
    void applyLanguage();
    // Received text the link set aside as line noise: kept in the log and
    // counted in the view's status line, never put in a box.
    void lineNoise(const QByteArray& text);

private:
    void saveAs(bool csv);
    void updateStatus();
    void placeBelowWindow();
    QWidget& window_;
    const DriveSession& session_;
    WindowNotices& notices_;
    QPlainTextEdit* text_;
    QCheckBox* pause_;
    QComboBox* drive_;
    QLineEdit* find_;
    QPushButton *copy_, *saveText_, *saveCsv_, *clear_;
    QLabel *driveLabel_, *findLabel_, *status_;
    QTimer tick_;
    quint64 shown_ = 0;
    int language_ = -1;
    bool placed_ = false;
};
