/*
 * Shows a PlotModel as a live chart and lets the user change its span, freeze it, clear it or
 * export it. A status reply enters through feed(), is stamped from clock_ and goes into Model; a
 * single-shot timer then repaints the canvas, which reads the same Model by reference. Span, zoom,
 * freeze and clear change Model and repaint at once, without the timer. Exports write either the
 * canvas picture or the model's CSV text. The captions follow S.Language only when applyLanguage()
 * runs, so it has to be called again after a change of language.
 */
#include "app/pages/LivePlotWindow.h"

#include "app/ScreenPlacement.h"
#include "app/WindowNotices.h"
#include "core/Shared.h"
#include "app/SavePath.h"
#include "plot/PlotFeed.h"
#include "plot/PlotPainter.h"
#include "util/AtomicWrite.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kRedrawMs = 100;
// In milliseconds and ascending, because zooming steps through them by index. The labels are
// derived from them: 30'000 gives "30 s", 60'000 gives "1 min".
const qint64 kSpans[] = {10'000, 30'000, 60'000, 5 * 60'000, 10 * 60'000};
}

PlotCanvas::PlotCanvas(const PlotModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setMinimumSize(600, 420);
    // Qt no longer clears the background before paintEvent, so paintPlot has to cover the whole
    // area or old pixels stay visible.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlotCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintPlot(p, size(), model_, english);
}

LivePlotWindow::LivePlotWindow(QWidget& parent, const Shared& S, WindowNotices& notices)
    : QWidget(&parent, Qt::Window), S(S), notices_(notices) {
    setObjectName(QStringLiteral("LivePlot"));
    auto* column = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    span_ = new QComboBox(this);
    for (qint64 s : kSpans)
        span_->addItem(s < 60'000 ? QStringLiteral("%1 s").arg(s / 1000) : QStringLiteral("%1 min").arg(s / 60'000), s);
    // Index 2 is 60'000, one minute. The activated signal comes only from a choice by the user, so
    // the model is given this first span by hand below.
    span_->setCurrentIndex(2);
    freeze_ = new QCheckBox(this);
    zoomIn_ = new QPushButton(QStringLiteral("+"), this);
    zoomOut_ = new QPushButton(QStringLiteral("-"), this);
    png_ = new QPushButton(this);
    csv_ = new QPushButton(this);
    clear_ = new QPushButton(this);
    for (QWidget* w : std::initializer_list<QWidget*>{span_, freeze_, zoomIn_, zoomOut_, png_, csv_, clear_})
        bar->addWidget(w);
    bar->addStretch(1);
    canvas_ = new PlotCanvas(Model, this);
    column->addLayout(bar);
    column->addWidget(canvas_, 1);
    Model.setSpan(span_->currentData().toLongLong());

    connect(span_, QOverload<int>::of(&QComboBox::activated), this, [this] {
        Model.setSpan(span_->currentData().toLongLong());
        canvas_->update();
    });
    connect(freeze_, &QCheckBox::toggled, this, [this](bool on) {
        Model.setFrozen(on);
        canvas_->update();
    });
    // Zoom steps through the spans of the list, so that the list shows the span.
    const auto zoom = [this](int step) {
        // Clamped at both ends: at index 0 a step of -1 gives -1, which becomes 0, and the span
        // stays at 10 s. The model is set here too, since setCurrentIndex doesn't emit activated.
        span_->setCurrentIndex(std::clamp(span_->currentIndex() + step, 0, span_->count() - 1));
        Model.setSpan(span_->currentData().toLongLong());
        canvas_->update();
    };
    connect(zoomIn_, &QPushButton::clicked, this, [zoom] { zoom(-1); });
    connect(zoomOut_, &QPushButton::clicked, this, [zoom] { zoom(1); });
    connect(png_, &QPushButton::clicked, this, [this] { exportAs(false); });
    connect(csv_, &QPushButton::clicked, this, [this] { exportAs(true); });
    connect(clear_, &QPushButton::clicked, this, [this] {
        Model.clear();
        // Samples from feed() then start near 0 again instead of carrying on from the time before
        // the clearing.
        clock_.restart();
        canvas_->update();
    });
    // However fast the poll brings samples, the plot is drawn at most this often.
    redraw_.setSingleShot(true);
    redraw_.setInterval(kRedrawMs);
    connect(&redraw_, &QTimer::timeout, canvas_, [this] { canvas_->update(); });
    clock_.start();
    resize(900, 560);
    applyLanguage();
}

void LivePlotWindow::feed(const manual::StatusDisplay& d) {
    // The reply is passed on even while the window is hidden or frozen; only the redraw is held
    // back then.
    if (feedStatus(Model, clock_.elapsed(), d)) scheduleRedraw();
}

void LivePlotWindow::addPosition(qint64 ms, double position) {
    Model.addPosition(ms, position);
    scheduleRedraw();
}

void LivePlotWindow::scheduleRedraw() {
    // A running timer is left alone: restarting it would push the redraw back with each sample,
    // and samples 40 ms apart would never be drawn. As it is, samples at 0, 40 and 80 ms share one
    // redraw at about 100 ms. A hidden window is painted when shown, and releasing the freeze
    // repaints by itself.
    if (isVisible() && !Model.frozen() && !redraw_.isActive()) redraw_.start();
}

bool LivePlotWindow::exportPng(const QString& path) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Renders the canvas at its present size and language, so resizing the window changes the
    // picture's size. It is encoded in memory first, so that the file is written in one go.
    canvas_->grab().save(&buffer, "PNG");
    const QString error = writeFileAtomically(path, bytes);
    if (!error.isEmpty()) notices_.showError(error);
    return error.isEmpty();
}

bool LivePlotWindow::exportCsv(const QString& path) {
    const QString error = writeFileAtomically(path, Model.toCsv().toUtf8());
    // An empty error text means success; otherwise the user sees the text and the caller gets
    // false.
    if (!error.isEmpty()) notices_.showError(error);
    return error.isEmpty();
}

void LivePlotWindow::exportAs(bool csv) {
    const bool english = S.Language == 2;
    const QString filter =
        csv ? (english ? QStringLiteral("CSV files (*.csv)") : QStringLiteral("CSV-Dateien (*.csv)"))
            : (english ? QStringLiteral("PNG pictures (*.png)") : QStringLiteral("PNG-Bilder (*.png)"));
    const QString path =
        chooseSavePath(this, windowTitle(), filter, csv ? QStringLiteral("csv") : QStringLiteral("png"));
    // Without a path nothing is written and no error is shown.
    if (path.isEmpty()) return;
    csv ? exportCsv(path) : exportPng(path);
}

void LivePlotWindow::applyLanguage() {
    // Only 2 selects English; any other value gives German.
    const bool english = S.Language == 2;
    canvas_->english = english;
    setWindowTitle(english ? QStringLiteral("DRIX live plot") : QStringLiteral("DRIX Verlauf"));
    freeze_->setText(english ? QStringLiteral("Freeze") : QStringLiteral("Anhalten"));
    zoomIn_->setToolTip(english ? QStringLiteral("Shorter span") : QStringLiteral("Kürzere Zeitspanne"));
    zoomOut_->setToolTip(english ? QStringLiteral("Longer span") : QStringLiteral("Längere Zeitspanne"));
    png_->setText(english ? QStringLiteral("Save as PNG...") : QStringLiteral("Als PNG speichern..."));
    csv_->setText(english ? QStringLiteral("Save as CSV...") : QStringLiteral("Als CSV speichern..."));
    clear_->setText(english ? QStringLiteral("Clear") : QStringLiteral("Leeren"));
    // The canvas passes its language flag to paintPlot, so the new language shows only after a
    // repaint.
    canvas_->update();
}
