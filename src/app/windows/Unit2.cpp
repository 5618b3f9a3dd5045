/*
 * Joins the controls of the manual operation window to Operation, which decides what they do and
 * reads and fills the window through the ManualView methods. The entry fields are known by the
 * numbers 1 to 9; field() and unitLabel() turn a number into its widget and give null for others,
 * which the methods taking a field number then ignore. What concerns the main window goes out
 * through the callbacks in main_. The line at the foot is put together from live_ and notSent_, so
 * a change to either must be followed by updateStateNote().
 */
#include "app/windows/Unit2.h"

#include "app/InitialVisibility.h"
#include "serial/Serial.h"
#include "session/DriveSession.h"
#include "texts/OwnTexts.h"
#include "ui_Unit2.h"

#include <QFocusEvent>
#include <QTimer>
#include <QToolTip>

namespace {
// The unit label beside each field.
QLabel* unitLabel(Ui::TForm2* ui, int field) {
    // The order must match the field numbers: field 4 takes units[3], which is
    // unit_v_hand_schnell.
    QLabel* const units[9] = {ui->unit_v_hand_langsam, ui->unit_v_ref_langsam, ui->unit_v_auto,
                              ui->unit_v_hand_schnell, ui->unit_v_ref_schnell, ui->unit_a_auto,
                              ui->unit_a_hand,         ui->unit_a_ref,         ui->unit_w};
    return field >= 1 && field <= 9 ? units[field - 1] : nullptr;
}
const char* const kRefusedStyle = "background: #ffd0d0;";
// How long the reason a button sent nothing stays at the window's foot.
constexpr int kNotSentShownMs = 10000;
// The window's height without the foot line, and also the top edge of that line.
constexpr int kHeight = 244;
}

// The order matters: the foot line and its timer exist before Operation gets the view, because
// view calls such as applyLanguage() use them, and windowCreated() comes last, when view, grid and
// signals are all in place.
TForm2::TForm2(DriveSession& session, ParamGrid& grid, MainWindow main)
    : QWidget(nullptr, Qt::Window), ui(new Ui::TForm2), Operation(session.S, session.link, session.Poll),
      session_(session), main_(std::move(main)) {
    ui->setupUi(this);
    applyInitialVisibility(this);
    // At the left screen edge, at the height of its visible contents.
    move(0, y());
    resize(width(), kHeight);
    stateNote_ = new QLabel(this);
    stateNote_->setObjectName(QStringLiteral("StateNote"));
    stateNote_->setStyleSheet(QStringLiteral("color: #b00000;"));
    stateNote_->setGeometry(8, kHeight, width() - 16, 18);
    stateNote_->hide();
    notSentShown_ = new QTimer(this);
    // Single shot, and started again by each tellNotSent(), so a newer reason gets its full ten
    // seconds.
    notSentShown_->setSingleShot(true);
    notSentShown_->setInterval(kNotSentShownMs);
    connect(notSentShown_, &QTimer::timeout, this, [this] {
        notSent_.clear();
        updateStateNote();
    });
    Operation.setView(this);
    Operation.setGrid(&grid);
    wireControls();
    Operation.windowCreated();
}

TForm2::~TForm2() {
    // Operation is a member and outlives this body, so it is detached before the controls it would
    // reach through the view are deleted.
    Operation.setView(nullptr);
    delete ui;
}

void TForm2::wireControls() {
    const auto onClick = [this](QAbstractButton* b, auto handler) {
        connect(b, &QAbstractButton::clicked, this, handler);
    };
    onClick(ui->Button1, [this] { Button1Click(); });
    onClick(ui->Button2, [this] { Button2Click(); });
    onClick(ui->Button4, [this] { Button4Click(); });
    onClick(ui->Button5, [this] { Button5Click(); });
    onClick(ui->Button6, [this] { Button6Click(); });
    onClick(ui->Button7, [this] { Button7Click(); });
    onClick(ui->Button8, [this] { Button8Click(); });
    onClick(ui->Button9, [this] { Button9Click(); });
    onClick(ui->Button10, [this] { Button10Click(); });
    onClick(ui->Button11, [this] { Button11Click(); });
    onClick(ui->Button12, [this] { Button12Click(); });
    onClick(ui->Button13, [this] { Button13Click(); });
    onClick(ui->Button14, [this] { Button14Click(); });
    onClick(ui->Out1, [this] { Out1Click(); });
    onClick(ui->Out2, [this] { Out2Click(); });
    onClick(ui->Out3, [this] { Out3Click(); });
    onClick(ui->Out4, [this] { Out4Click(); });
    // valueChanged also fires when setOverride() moves the slider to a new value, so Operation
    // hears of its own changes as well as the user's.
    connect(ui->TrackBar1, &QSlider::valueChanged, this, [this](int position) { TrackBar1Change(position); });
    // activated fires only for the user's choice; filling the list or selecting a row from code
    // does not come back as a chosen address.
    connect(ui->ComboBox1, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { ComboBox1Click(index); });
    for (int n = 1; n <= 9; ++n) {
        QLineEdit* e = field(n);
        connect(e, &QLineEdit::returnPressed, this, [this] { Edit1KeyPress(); });
        // textEdited reports typing only, which is why setFieldText() clears the refusal itself.
        connect(e, &QLineEdit::textEdited, this, [this, n] { clearRefusal(n); });
        e->installEventFilter(this);
    }
}

QLineEdit* TForm2::field(int n) const {
    QLineEdit* const fields[9] = {ui->Edit1, ui->Edit2, ui->Edit3, ui->Edit4, ui->Edit5,
                                  ui->Edit6, ui->Edit7, ui->Edit8, ui->Edit9};
    return n >= 1 && n <= 9 ? fields[n - 1] : nullptr;
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        // Leaving the window is its deactivation, which sends the field on
        // its own; only a move to another control is the field's exit.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            for (int n = 1; n <= 9; ++n)
                if (watched == field(n)) EditExit(n);
    }
    // The event is only observed; passing it on lets the field carry out its own focus handling.
    return QWidget::eventFilter(watched, event);
}

void TForm2::showEvent(QShowEvent* event) {
    // Also where the window system never reports the window active.
    applyLanguage();
    QWidget::showEvent(event);
}

void TForm2::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        // The same event type reports gaining and losing activation, so the current state tells
        // which it was.
        if (isActiveWindow())
            FormActivate();
        else
            FormDeactivate();
    }
    QWidget::changeEvent(event);
}

// Gets the presses that no control has accepted, such as those on the bare window surface.
void TForm2::mousePressEvent(QMouseEvent* event) {
    FormClick();
    QWidget::mousePressEvent(event);
}

void TForm2::showAddress(const QString& address) {
    ui->ComboBox1->setCurrentText(address);
}

void TForm2::showAddressBox(bool on) {
    ui->ComboBox1->setVisible(on);
    ui->Label31->setVisible(on);
}

// An index outside the list, such as -1 for no selection, leaves the choice as it is.
void TForm2::selectAddressIndex(int index) {
    if (index >= 0 && index < ui->ComboBox1->count()) ui->ComboBox1->setCurrentIndex(index);
}

int TForm2::selectedAddressIndex() const {
    return ui->ComboBox1->currentIndex();
}

bool TForm2::portOpen() const {
    return session_.Serial1.Active();
}

// Does nothing if the port is already open or its number is not above 0, so portOpen() has to be
// asked for the outcome.
void TForm2::openPort() {
    if (!session_.Serial1.Active() && session_.Serial1.COMPort() > 0) session_.Serial1.setActive(true);
}

QString TForm2::fieldText(int n) const {
    return field(n) ? field(n)->text() : QString();
}

void TForm2::setFieldText(int n, const QString& text) {
    if (QLineEdit* e = field(n)) {
        e->setText(text);
        clearRefusal(n);
    }
}

void TForm2::setUnit(int n, const QString& unit) {
    if (QLabel* l = unitLabel(ui, n)) l->setText(unit);
}

void TForm2::setFieldUnknown(int n, bool unknown, const QString& hint) {
    QLineEdit* e = field(n);
    if (!e) return;
    e->setEnabled(!unknown);
    if (!unknown) return;
    e->clear();
    e->setToolTip(hint);
    e->setPlaceholderText(QStringLiteral("-"));
}

// focusWidget() still names the window's focus child while the window is inactive, so the field
// can be found during deactivation too. 0 means that no entry field has the focus.
int TForm2::focusedField() const {
    const QWidget* w = focusWidget();
    for (int n = 1; n <= 9; ++n)
        if (w && w == field(n)) return n;
    return 0;
}

// Marks the field until clearRefusal() undoes it; the entryRefused property is how that method
// knows the mark is there. A check position of 3 selects the fourth character, and a negative one
// selects nothing.
void TForm2::refuseEntry(int n, const valueinput::Check& check, const QString& reason) {
    QLineEdit* e = field(n);
    if (!e) return;
    e->setStyleSheet(kRefusedStyle);
    e->setToolTip(reason);
    e->setProperty("entryRefused", true);
    if (check.position >= 0) e->setSelection(check.position, 1);
    if (isVisible()) QToolTip::showText(e->mapToGlobal(QPoint(0, e->height())), reason, e);
}

void TForm2::clearRefusal(int n) {
    QLineEdit* e = field(n);
    // Without a refusal the tooltip must stay, since it may be the hint from setFieldUnknown().
    if (!e || !e->property("entryRefused").toBool()) return;
    e->setStyleSheet(QString());
    e->setToolTip(session_.S.text(225));
    e->setProperty("entryRefused", false);
    QToolTip::hideText();
}

void TForm2::setOverride(int position) {
    ui->TrackBar1->setValue(position);
}

void TForm2::showOverride(const QString& text) {
    ui->Label26->setText(text);
}

void TForm2::setAnalogueVisible(bool on) {
    ui->Label29->setVisible(on);
    ui->Label30->setVisible(on);
}

void TForm2::fillAddresses(const QStringList& entries) {
    ui->ComboBox1->clear();
    ui->ComboBox1->addItems(entries);
}

int TForm2::mainAddressIndex() const {
    return main_.addressIndex();
}

void TForm2::setMainAddress(const QString& address) {
    main_.setAddress(address);
}

void TForm2::runMainAddressEntry() {
    main_.confirmAddress();
}

void TForm2::focusOnButton() {
    ui->Button2->setFocus();
}

void TForm2::gridChanged() {
    main_.gridChanged();
}

// The callback sets the window's texts, but the foot line is composed here and has to be renewed
// separately.
void TForm2::applyLanguage() {
    main_.applyLanguage();
    updateStateNote();
}

void TForm2::tellNotSent(const QString& reason) {
    notSent_ = reason;
    notSentShown_->start();
    updateStateNote();
}

// Greys the labels the poll fills without touching their text, so the last values stay readable.
// The live colour is taken from the window's own palette and not from the label, whose colour may
// already be grey.
void TForm2::showValuesLive(bool live) {
    live_ = live;
    QLabel* const values[] = {ui->Label5, ui->Label1,  ui->Label2,  ui->Label3,  ui->Label30, ui->I1,
                              ui->I2,     ui->I3,      ui->I4,      ui->I5,      ui->I6,      ui->I7,
                              ui->I8,     ui->Label40, ui->Label41, ui->Label42, ui->Label43};
    for (QLabel* l : values) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, live ? palette().color(QPalette::WindowText) : QColor(0x90, 0x90, 0x90));
        l->setPalette(p);
    }
    // Back on the line, a refusal said while it was down is past.
    if (live) notSent_.clear();
    updateStateNote();
}

// The note about lost values comes first, then the reason nothing was sent, with two spaces
// between if both apply. The tooltip repeats the text in case the line is too narrow for it.
void TForm2::updateStateNote() {
    QStringList parts;
    if (!live_) parts << kNotLiveNote.in(session_.S.Language);
    if (!notSent_.isEmpty()) parts << notSent_;
    stateNote_->setText(parts.join(QStringLiteral("  ")));
    stateNote_->setToolTip(stateNote_->text());
    const bool shown = !parts.isEmpty();
    // With the line shown the window is 244 + 18 + 4 = 266 high; without it, it returns to 244.
    stateNote_->setVisible(shown);
    // The foot line takes room of its own below the controls.
    resize(width(), shown ? kHeight + stateNote_->height() + 4 : kHeight);
}
