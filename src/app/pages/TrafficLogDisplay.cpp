/*
 * Lists the recorded line traffic as text in a dock, narrowed by one drive and by a search text.
 * While the dock is visible a timer calls refresh(), which appends the entries from sequence
 * number shown_ onward, so a tick costs only what is new. Whatever changes which entries belong in
 * the view goes through rebuild(), which empties the text and starts again at the oldest entry
 * kept. Saving goes back to the log with the same filter, not to the text box, and so does copying
 * when nothing is selected.
 */
#include "app/pages/TrafficLogDisplay.h"

#include "app/ScreenPlacement.h"
#include "app/SavePath.h"
#include "app/WindowNotices.h"
#include "traffic/TrafficFormat.h"
#include "traffic/TrafficLogFile.h"
#include "session/DriveSession.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// The view redraws at most this often; the link only records.
constexpr int kTickMs = 100;
}

// Builds the controls without captions. applyLanguage() at the end supplies them, so it must run
// after every control exists.
TrafficLogDisplay::TrafficLogDisplay(QWidget& window, const DriveSession& session, WindowNotices& notices)
    : QDockWidget(&window), window_(window), session_(session), notices_(notices) {
    setObjectName(QStringLiteral("TrafficLog"));
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    auto* bar = new QHBoxLayout;
    pause_ = new QCheckBox(body);
    driveLabel_ = new QLabel(body);
    drive_ = new QComboBox(body);
    // Entry 0 stands for all drives: its empty address is what filter() passes on, and
    // applyLanguage() renames it by its index, so it has to stay first.
    drive_->addItem(QString(), QByteArray());
    drive_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    findLabel_ = new QLabel(body);
    find_ = new QLineEdit(body);
    find_->setClearButtonEnabled(true);
    copy_ = new QPushButton(body);
    saveText_ = new QPushButton(body);
    saveCsv_ = new QPushButton(body);
    clear_ = new QPushButton(body);
    for (QWidget* w : std::initializer_list<QWidget*>{pause_, driveLabel_, drive_, findLabel_, find_, copy_, saveText_,
                                                      saveCsv_, clear_})
        bar->addWidget(w);
    bar->setStretchFactor(find_, 1);
    text_ = new QPlainTextEdit(body);
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The text box discards its oldest blocks beyond the log's capacity, so a long session does
    // not let it grow without end.
    text_->setMaximumBlockCount(Log.capacity());
    status_ = new QLabel(body);
    column->addLayout(bar);
    column->addWidget(text_);
    column->addWidget(status_);
    setWidget(body);

    // Letting go of the pause refreshes at once instead of waiting for the next tick.
    connect(pause_, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) refresh();
    });
    // activated comes only from the user's choice, so the addresses refresh() adds to the list do
    // not start a rebuild.
    connect(drive_, QOverload<int>::of(&QComboBox::activated), this, [this] { rebuild(); });
    connect(find_, &QLineEdit::textChanged, this, [this] { rebuild(); });
    connect(copy_, &QPushButton::clicked, this, [this] { copy(); });
    connect(saveText_, &QPushButton::clicked, this, [this] { saveAs(false); });
    connect(saveCsv_, &QPushButton::clicked, this, [this] { saveAs(true); });
    connect(clear_, &QPushButton::clicked, this, [this] {
        Log.clear();
        rebuild();
    });
    // The tick runs only while the dock is visible. On opening, the language and the entries
    // missed meanwhile are brought up to date before the timer takes over.
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool on) {
        if (on) {
            if (!placed_) placeBelowWindow();
            applyLanguage();
            refresh();
            tick_.start();
        } else {
            tick_.stop();
        }
    });
    tick_.setInterval(kTickMs);
    connect(&tick_, &QTimer::timeout, this, [this] { refresh(); });
    applyLanguage();
}

TrafficFilter TrafficLogDisplay::filter() const {
    return {drive_->currentData().toByteArray(), find_->text()};
}

// Entry i of the log is taken to have the sequence number first + i. With shown_ at 120 and the
// oldest entry at 100, the loop starts at index 20; if the log has already dropped past shown_,
// say shown_ 90 and oldest 100, it starts at 0 with what is left.
void TrafficLogDisplay::refresh() {
    if (language_ != session_.S.Language) applyLanguage();
    const auto& entries = Log.entries();
    // Drives named since the last tick join the filter's list.
    const quint64 first = entries.empty() ? Log.nextSeq() : entries.front().seq;
    // Returns before shown_ moves, so the entries that arrive during a pause are still due when it
    // ends.
    if (pause_->isChecked()) {
        updateStatus();
        return;
    }
    const TrafficFilter fl = filter();
    QStringList lines;
    for (size_t i = shown_ > first ? size_t(shown_ - first) : 0; i < entries.size(); ++i) {
        const TrafficEntry& e = entries[i];
        // The address is listed before the filter is applied, so a drive can be chosen even while
        // the current filter hides its entries. findData keeps each address to one row.
        if (!e.address.isEmpty() && drive_->findData(e.address) < 0)
            drive_->addItem(QString::fromLatin1("#" + e.address), e.address);
        if (fl.matches(e)) lines << entryText(e);
    }
    // Counts entries the filter rejected as shown too, which is why a changed filter needs
    // rebuild() and not just the next tick.
    shown_ = Log.nextSeq();
    // One append for the whole batch; an empty batch is skipped because appending an empty text
    // would still add a blank line.
    if (!lines.isEmpty()) text_->appendPlainText(lines.join(QLatin1Char('\n')));
    updateStatus();
}

// With shown_ at 0 the next refresh() begins at the oldest entry in the log, whatever its number.
void TrafficLogDisplay::rebuild() {
    text_->clear();
    shown_ = 0;
    refresh();
}

// The first time it opens, below the main window where the screen has room,
// so that it covers neither the list nor the menus.
void TrafficLogDisplay::placeBelowWindow() {
    // Set before the floating test, so a dock that first opens docked is not moved when it is
    // shown again later.
    placed_ = true;
    if (!isFloating()) return;
    const QRect main = window_.frameGeometry();
    // A main window whose frame starts at 100 and is 600 high has its bottom at 699, so the dock
    // asks for a top edge of 707.
    keepInsideScreen(this, QPoint(main.left(), main.bottom() + 8), &window_);
}

void TrafficLogDisplay::updateStatus() {
    const bool english = session_.S.Language == 2;
    QString s = english ? QStringLiteral("%1 entries kept (at most %2)") : QStringLiteral("%1 Einträge (höchstens %2)");
    s = s.arg(Log.entries().size()).arg(Log.capacity());
    if (Log.dropped())
        s += (english ? QStringLiteral(", %1 oldest let go") : QStringLiteral(", %1 älteste verworfen"))
                 .arg(Log.dropped());
    // This count belongs to the link, not to the log, so it is read apart from the log's own
    // numbers.
    if (const int noise = session_.link.NoiseDiscarded; noise > 0)
        s += (english ? QStringLiteral(", %1 x line noise set aside (NOISE: no controller message)")
                      : QStringLiteral(", %1 x Störung auf der Leitung verworfen (NOISE: keine Meldung der DRIX)"))
                 .arg(noise);
    if (pause_->isChecked()) s += english ? QStringLiteral(" - paused") : QStringLiteral(" - angehalten");
    status_->setText(s);
}

// Records the text under the access value set at that moment and shows it without waiting for the
// tick if the dock is open.
void TrafficLogDisplay::lineNoise(const QByteArray& text) {
    Log.record(TrafficDirection::Noise, text, session_.S.AccessValue);
    if (isVisible()) refresh();
}

void TrafficLogDisplay::copy() {
    const QString selected = text_->textCursor().selectedText();
    // A selection spans lines with U+2029; the clipboard wants line feeds.
    QString t = selected.isEmpty() ? Log.toText(filter()) : selected;
    t.replace(QChar(0x2029), QLatin1Char('\n'));
    QApplication::clipboard()->setText(t);
}

// An empty error text means the file was written.
bool TrafficLogDisplay::save(const QString& path, bool csv) {
    const QString error = saveTrafficLog(Log, path, csv, filter());
    if (!error.isEmpty()) notices_.showError(error);
    return error.isEmpty();
}

void TrafficLogDisplay::saveAs(bool csv) {
    const bool english = session_.S.Language == 2;
    const QString filterText =
        csv ? (english ? QStringLiteral("CSV files (*.csv)") : QStringLiteral("CSV-Dateien (*.csv)"))
            : (english ? QStringLiteral("Text files (*.txt *.log)") : QStringLiteral("Textdateien (*.txt *.log)"));
    const QString path =
        chooseSavePath(this, windowTitle(), filterText, csv ? QStringLiteral("csv") : QStringLiteral("txt"));
    // An empty path means no file was chosen, and nothing is written. The result of save() can be
    // ignored here because it shows its own error.
    if (!path.isEmpty()) save(path, csv);
}

// Language 2 is English and every other value gives German. The language used is remembered so
// that refresh() can notice a change made elsewhere and call this again.
void TrafficLogDisplay::applyLanguage() {
    language_ = session_.S.Language;
    const bool english = language_ == 2;
    setWindowTitle(english ? QStringLiteral("Line traffic") : QStringLiteral("Leitungsverkehr"));
    toggleViewAction()->setText(english ? QStringLiteral("Line traffic") : QStringLiteral("Leitungsverkehr"));
    pause_->setText(english ? QStringLiteral("Pause") : QStringLiteral("Anhalten"));
    driveLabel_->setText(english ? QStringLiteral("Drive:") : QStringLiteral("Antrieb:"));
    drive_->setItemText(0, english ? QStringLiteral("all") : QStringLiteral("alle"));
    findLabel_->setText(english ? QStringLiteral("Contains:") : QStringLiteral("Enthält:"));
    find_->setPlaceholderText(english ? QStringLiteral("text, e.g. P1010 or <CR>")
                                      : QStringLiteral("Text, z. B. P1010 oder <CR>"));
    copy_->setText(english ? QStringLiteral("Copy") : QStringLiteral("Kopieren"));
    saveText_->setText(english ? QStringLiteral("Save as text...") : QStringLiteral("Als Text speichern..."));
    saveCsv_->setText(english ? QStringLiteral("Save as CSV...") : QStringLiteral("Als CSV speichern..."));
    clear_->setText(english ? QStringLiteral("Clear") : QStringLiteral("Leeren"));
    updateStatus();
}
