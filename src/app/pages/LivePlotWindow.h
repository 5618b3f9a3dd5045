#pragma once
// The live plot: the polled position over time, the speed derived from it,
// and the inputs and outputs as lanes. Opened from the manual operation
// window; fed one status reply at a time through feed().
#include "plot/PlotModel.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

struct Shared;
class WindowNotices;
class QCheckBox;
class QComboBox;
class QPushButton;
namespace manual {
struct StatusDisplay;
}

// The window's picture of a PlotModel, painted by paintPlot.
class PlotCanvas : public QWidget {
public:
    PlotCanvas(const PlotModel& model, QWidget* parent);
    bool english = false;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const PlotModel& model_;
};

class LivePlotWindow : public QWidget {
public:
    // A window of its own above `parent`; says in the language of `S`.
    LivePlotWindow(QWidget& parent, const Shared& S, WindowNotices& notices);

    PlotModel Model;
    PlotCanvas* canvas() const { return canvas_; }
    QCheckBox* freezeBox() const { return freeze_; }

    // A status reply as read; stamped with the time since the window was made.
    void feed(const manual::StatusDisplay& d);
    // A sample at a given time (ms since the plot began).
    void addPosition(qint64 ms, double position);
    bool exportPng(const QString& path);
    bool exportCsv(const QString& path);
    void applyLanguage();

private:
    void exportAs(bool csv);
    void scheduleRedraw();
    const Shared& S;
    WindowNotices& notices_;
    PlotCanvas* canvas_;
    QComboBox* span_;
    QCheckBox* freeze_;
    QPushButton *zoomIn_, *zoomOut_, *png_, *csv_, *clear_;
    QElapsedTimer clock_;
    QTimer redraw_;
};
