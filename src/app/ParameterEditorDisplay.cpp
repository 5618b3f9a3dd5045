// Each role of the editor's view is shown by controls of the window layout,
// placed here; the option groups get their radio buttons here, laid out
// column by column.
#include "app/ParameterEditorDisplay.h"

#include "app/ParameterListForm.h"
#include "app/Unit1.h"
#include "app/windows/Unit2.h"
#include "serial/Serial.h"
#include "ui_Unit1.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>

namespace {
// Below a panel, OK and Cancel stand this much lower; Cancel beside OK.
constexpr int kButtonsBelowPanel = 8;
constexpr int kButton9Indent = 10;
constexpr int kButtonGap = 5;
// Check box widths: beside the right column, or across the group box.
constexpr int kLeftColumnGap = 5;
// Taken off the group box's width, so that a box running across it ends inside the border.
constexpr int kBoxMargin = 7;
constexpr int kBoxRowsExtra = 8;
constexpr int kBoxesPerColumn = 8;
// Boxes 6 and up are hidden while no editor needs them, as the layout has it.
constexpr int kBoxesShownAtRest = 6;
// The mask panel's left beside the list's, by window width.
constexpr int kNarrowWindow = 901;
// Starting offsets from the list's left edge; fitOpenEditor later replaces them with the masked
// option's real place.
constexpr int kMaskLeftNarrow = 110;
constexpr int kMaskLeftWide = 125;

// Looked up by object name, so a group renamed in the layout silently drops out of moving, hiding
// and clearing. RadioGroup6 is not part of the set.
const char* const kRadioGroups[] = {"RadioGroup1", "RadioGroup2", "RadioGroup3", "RadioGroup4", "RadioGroup5",
                                    "RadioGroup7", "RadioGroup8", "RadioGroup9", "RadioGroup10"};
// What an open editor disables besides the grid and the manual window.
const char* const kLockedControls[] = {"Button3",    "Button5",  "Button8", "Sprache1",  "Datei1",
                                       "Parameter1", "Manuell1", "Achse1",  "Terminal1", "Beenden2"};

// Enter and Escape in Edit1; Enter in the grid.
class KeyFilter : public QObject {
public:
    // onKey gets the key as a control character and returns true to swallow the event, false to
    // let the widget handle it as well.
    KeyFilter(QObject* parent, std::function<bool(QChar)> onKey) : QObject(parent), onKey_(std::move(onKey)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Stays null for keys other than Enter and Escape, and those go straight to the
            // widget.
            QChar ch;
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                ch = QLatin1Char('\r');
            else if (key == Qt::Key_Escape)
                ch = QChar(0x1b);
            if (!ch.isNull() && onKey_(ch)) return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(QChar)> onKey_;
};

QString noticeText(editor::EditorNotice notice, bool german) {
    switch (notice) {
    case editor::EditorNotice::LineClosed:
        return german ? QStringLiteral("Die Schnittstelle ist geschlossen. Der Wert wurde nicht gesendet; "
                                       "die Anzeige zeigt weiter den alten Wert.")
                      : QStringLiteral("The serial port is closed. The value was not sent; "
                                       "the list still shows the old value.");
    case editor::EditorNotice::NothingChosen:
        return german ? QStringLiteral("Keine Auswahl getroffen - es wurde nichts geschrieben.")
                      : QStringLiteral("Nothing was chosen - nothing was written.");
    }
    return {};
}
}

ParameterEditorDisplay::ParameterEditorDisplay(TForm1& form) : f(form) {
    // The editor keeps the rules and reaches the window through this view, the send callback and
    // the line check. A missing Serial1 counts as a closed line.
    editor_ = std::make_unique<editor::ParameterEditor>(
        f.S, f.Params->Grid, *this, [this](const Command& c) { f.link.send(c.text, c.kind); },
        [this] { return f.Serial1 && f.Serial1->Active(); });

    // Why a typed value is refused, shown under the field.
    entryProblem_ = new QLabel(f.ui->GroupBox2->parentWidget());
    entryProblem_->setObjectName(QStringLiteral("EntryProblem"));
    entryProblem_->setStyleSheet(QStringLiteral("color: #b00000;"));
    entryProblem_->setWordWrap(true);
    entryProblem_->hide();

    // An opaque sheet laid behind the open editor by fitOpenEditor. It shares GroupBox2's parent
    // because stacking order works among siblings.
    backing_ = new QWidget(f.ui->GroupBox2->parentWidget());
    backing_->setObjectName(QStringLiteral("EditorBacking"));
    backing_->setAutoFillBackground(true);
    backing_->hide();
}

ParameterEditorDisplay::~ParameterEditorDisplay() = default;

// Holds what differs from the Layout defaults for single parameters. Parameters not named here, 0
// included, get the defaults.
ParameterEditorDisplay::Layout ParameterEditorDisplay::layoutFor(int parameter) {
    Layout l;
    switch (parameter) {
    case 1034: l.listHeight = 200; break;
    case 1053:
    case 1143:
        // The list ends at 190 + 179 = 369. After a write it starts lower but is shorter, 224 +
        // 145 = 369, so the bottom edge stays put.
        l.listTop = 190;
        l.listHeight = 179;
        l.listTopAfterWrite = 224;
        l.listHeightAfterWrite = 145;
        break;
    case 1025:
    case 1027:
    case 1160:
    case 1167:
    case 1169:
        l.listHeight = 200;
        l.maskPanel = QStringLiteral("Panel3");
        l.maskTopOffset = 20;
        break;
    case 1036:
        l.maskPanel = QStringLiteral("Panel3");
        l.maskTopOffset = 18;
        break;
    case 1125:
    case 1126:
    case 1131:
    case 1132:
        l.maskPanel = QStringLiteral("Panel2");
        l.maskTopOffset = 16;
        break;
    case 1038: l.boxesTop = 256; break;
    case 147:
        // Listed from top to bottom. A group's position here is matched with the position of its
        // choices in the ChoiceStack.
        l.stackGroups = {"RadioGroup4", "RadioGroup7", "RadioGroup1",  "RadioGroup8", "RadioGroup2",
                         "RadioGroup3", "RadioGroup9", "RadioGroup10", "RadioGroup5"};
        l.stackGroupLikeFirst = QStringLiteral("RadioGroup1");
        break;
    case 1140:
        l.stackGroups = {"RadioGroup4", "RadioGroup1"};
        l.stackTop = 180;
        break;
    default: break;
    }
    return l;
}

void ParameterEditorDisplay::wire() {
    // The editor is bound by reference in the handlers below, so it must not be replaced once wire
    // has run.
    auto& e = *editor_;
    QObject::connect(f.ui->StringGrid2, &QTableWidget::cellClicked, &f, [this, &e](int row, int col) {
        // The table counts its rows from 0 without the header, the editor from 1; setGridCell and
        // selectGridRow convert back the same way.
        e.rowClicked(col, row + 1);
        // A click may open an editor, and its final size is known after its options and boxes have
        // been filled in.
        if (e.isOpen()) fitOpenEditor();
    });
    f.ui->StringGrid2->installEventFilter(new KeyFilter(&f, [this, &e](QChar key) {
        const int row = f.ui->StringGrid2->currentRow();
        if (row < 0) return false;
        e.gridKey(row + 1, key);
        // Enter is kept from the table. Escape reaches the editor too, but the table still gets
        // it.
        return key == QLatin1Char('\r');
    }));
    f.ui->Edit1->installEventFilter(new KeyFilter(&f, [&e](QChar key) { return e.valueFieldKey(key); }));
    // Typing withdraws the reason shown for the previous text. textEdited is not emitted by
    // setText, so filling the field from code does not come through here.
    QObject::connect(f.ui->Edit1, &QLineEdit::textEdited, &f, [this] { placeEntryProblem(false); });
    QObject::connect(f.ui->Button9, &QAbstractButton::clicked, &f, [&e] { e.confirm(); });
    QObject::connect(f.ui->Button10, &QAbstractButton::clicked, &f, [&e] { e.cancel(); });
    for (int k = 0; k < editor::kBoxCount; ++k)
        if (QCheckBox* b = bitBox(k)) QObject::connect(b, &QAbstractButton::clicked, &f, [&e, k] { e.boxClicked(k); });
}

// ---------------------------------------------------------------- controls

QCheckBox* ParameterEditorDisplay::bitBox(int bit) const {
    // Gives null outside 0 to 15, which lets boxChecked and setBoxEnabled take a bit number
    // unchecked.
    if (bit < 0 || bit >= editor::kBoxCount) return nullptr;
    // CheckBox1..CheckBox8, then CheckBox10..CheckBox17.
    const int number = bit < kBoxesPerColumn ? bit + 1 : bit + 2;
    return f.findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(number));
}

QList<QWidget*> ParameterEditorDisplay::radioGroups() const {
    QList<QWidget*> list;
    for (const char* name : kRadioGroups)
        if (auto* w = f.findChild<QWidget*>(QLatin1String(name))) list << w;
    return list;
}

QWidget* ParameterEditorDisplay::stackGroup(int index) const {
    return index >= 0 && index < stack_.size() ? stack_[index] : nullptr;
}

ParameterEditorDisplay::OptionGroup& ParameterEditorDisplay::group(QWidget* w) const {
    // The record is created on first access, so even a lookup registers the widget. Code that
    // needs to know whether w is an option group tests groups_.contains first.
    OptionGroup& g = groups_[w];
    if (!g.buttons) g.buttons = new QButtonGroup(w);
    return g;
}

// Showing and hiding go through here because both have side effects: stacking order and window
// growth on showing, clean-up of the message and the backing on hiding. Null is accepted for
// controls that were not found.
void ParameterEditorDisplay::setShown(QWidget* w, bool on) {
    if (!w) return;
    w->setVisible(on);
    if (on) {
        w->raise();
        // OK and Cancel lie on Panel1.
        if (w == f.ui->Panel1) {
            // Raising the panel has just put it above the buttons, which would then be covered.
            f.ui->Button9->raise();
            f.ui->Button10->raise();
        }
        // The window grows to show the editor beside a wide grid.
        QWidget* area = w->parentWidget();
        // Growth is considered for direct children of the central widget, whose geometry can be
        // compared with its size. right() and bottom() are inside pixels, so equality already
        // means one pixel too far.
        if (area == f.centralWidget() &&
            (w->geometry().right() >= area->width() || w->geometry().bottom() >= area->height()))
            f.fitWindowToControls();
    }
    if (w == f.ui->GroupBox2 && !on) placeEntryProblem(false);
    // Every way of closing the editor hides Panel1.
    if (w == f.ui->Panel1 && !on && backing_->isVisible()) {
        // The backing marks an editor that fitOpenEditor has fitted. Clearing the remembered size
        // afterwards lets the next opening record a new one.
        backing_->hide();
        if (sizeBeforeEditor_.isValid()) f.resize(sizeBeforeEditor_);
        sizeBeforeEditor_ = QSize();
    }
}

void ParameterEditorDisplay::focusEditor(QWidget* w) {
    if (groups_.contains(w)) {
        const OptionGroup& g = group(w);
        // The focus goes to the chosen option, or to the first if none is chosen, so that the
        // arrow keys work at once. An empty group takes the focus itself.
        QAbstractButton* chosen = g.buttons->checkedButton();
        if (!chosen && !g.items.isEmpty()) chosen = g.items.first();
        if (chosen) {
            chosen->setFocus();
            return;
        }
    }
    w->setFocus();
}

void ParameterEditorDisplay::layOut(QWidget* w) {
    auto* layout = qobject_cast<QGridLayout*>(w->layout());
    if (!layout) return;
    OptionGroup& g = group(w);
    // The buttons leave the grid before they are placed again, since a changed column count or
    // number of options moves them to other cells.
    for (QRadioButton* b : g.items) layout->removeWidget(b);
    const int n = int(g.items.size());
    // At least one column, because the row count is divided by it.
    const int columns = std::max(1, g.columns);
    // Filled column by column, as many rows as the longest column needs.
    const int rows = std::max(1, (n + columns - 1) / columns);
    // Five options in two columns need (5 + 1) / 2 = 3 rows: options 0 to 2 fill the first column,
    // 3 and 4 the second.
    for (int i = 0; i < n; ++i) layout->addWidget(g.items[i], i % rows, i / rows);
    for (int col = 0; col < columns; ++col) layout->setColumnStretch(col, 1);
}

void ParameterEditorDisplay::setColumns(QWidget* w, int columns) {
    group(w).columns = columns;
    layOut(w);
}

void ParameterEditorDisplay::addOption(QWidget* w, const QString& text) {
    OptionGroup& g = group(w);
    auto* b = new QRadioButton(text, w);
    // The button's id is its index in items, taken before the button is appended.
    g.buttons->addButton(b, int(g.items.size()));
    g.items << b;
    // clicked comes from the user and not from setChecked, so select does not set off
    // optionClicked.
    QObject::connect(b, &QAbstractButton::clicked, &f, [this] { editor_->optionClicked(); });
    layOut(w);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    b->show();
}

void ParameterEditorDisplay::removeOptions(QWidget* w) {
    if (!groups_.contains(w)) return;
    OptionGroup& g = group(w);
    while (!g.items.isEmpty()) {
        QRadioButton* b = g.items.takeLast();
        g.buttons->removeButton(b);
        // Deleting the button also takes it out of the layout; it has to be off the list and out
        // of the button group by then.
        delete b;
    }
    layOut(w);
}

void ParameterEditorDisplay::select(QWidget* w, int index) {
    OptionGroup& g = group(w);
    // An exclusive group cannot be emptied while exclusive.
    g.buttons->setExclusive(false);
    // An index that matches no option, such as -1, leaves the group without a choice.
    for (int i = 0; i < g.items.size(); ++i) g.items[i]->setChecked(i == index);
    g.buttons->setExclusive(true);
}

int ParameterEditorDisplay::selected(QWidget* w) const {
    // Returns -1 for a null widget, for one that has no options registered and for a group without
    // a choice. The test also keeps the lookup from creating a record.
    if (!w || !groups_.contains(w)) return -1;
    const OptionGroup& g = groups_[w];
    for (int i = 0; i < g.items.size(); ++i)
        if (g.items[i]->isChecked()) return i;
    return -1;
}

QList<QRadioButton*> ParameterEditorDisplay::options(const QWidget* w) const {
    return groups_.contains(w) ? groups_[w].items : QList<QRadioButton*>{};
}

// ---------------------------------------------------------------- layout

// Every editor opens beside the grid, OK and Cancel at its left.
void ParameterEditorDisplay::commonLayout() {
    // The starting point for the role methods, which then adjust it. It undoes positions and sizes
    // that the previous editor left behind.
    auto* list = f.ui->RadioGroup1;
    setColumns(list, 1);
    list->setGeometry(list->x(), kEditorTop, list->width(), kListHeight);
    // x plus width is the first pixel right of the grid, so the editor touches the grid without
    // covering it.
    const int left = f.ui->StringGrid2->x() + f.ui->StringGrid2->width();
    f.ui->GroupBox1->move(left, kEditorTop);
    for (QWidget* g : radioGroups()) g->move(left, g->y());
    for (QWidget* w : {static_cast<QWidget*>(f.ui->GroupBox2), static_cast<QWidget*>(f.ui->Panel1)})
        w->move(left, w->y());
    const int button9 = left + kButton9Indent;
    f.ui->Button9->move(button9, f.ui->Button9->y());
    f.ui->Button10->move(button9 + f.ui->Button9->width() + kButtonGap, f.ui->Button10->y());
    // These describe the previous editor. showChoiceStack and showChoices set them again
    // afterwards, so this reset has to come first.
    stackShown_ = false;
    mask_ = nullptr;
    maskedOption_ = -1;
}

void ParameterEditorDisplay::showActions() {
    setShown(f.ui->Button9, true);
    setShown(f.ui->Button10, true);
    // Panel1 comes last: showing it raises both buttons above it again.
    setShown(f.ui->Panel1, true);
}

void ParameterEditorDisplay::placeActionsAt(int panelTop) {
    // Panel and buttons move together. With panelTop 369 the panel stands at 369 and the buttons
    // at 377.
    f.ui->Panel1->move(f.ui->Panel1->x(), panelTop);
    f.ui->Button9->move(f.ui->Button9->x(), panelTop + kButtonsBelowPanel);
    f.ui->Button10->move(f.ui->Button10->x(), panelTop + kButtonsBelowPanel);
}

// The option list or the box group, with the focus, and OK and Cancel.
void ParameterEditorDisplay::showList(bool list) {
    // List and box group take the same place, so showing one hides the other.
    setShown(f.ui->RadioGroup1, list);
    setShown(f.ui->GroupBox1, !list);
    focusEditor(list ? static_cast<QWidget*>(f.ui->RadioGroup1) : static_cast<QWidget*>(f.ui->GroupBox1));
    showActions();
}

// The right column of boxes (bits 8..15) and boxes 7 and 8 beside it, or
// the left column alone across the group box.
void ParameterEditorDisplay::showRightColumn(bool on) {
    // With the right column shown, a left box ends 5 pixels before CheckBox10; alone, it runs to 7
    // pixels short of the group box's width.
    const int width = on ? f.ui->CheckBox10->x() - kLeftColumnGap : f.ui->GroupBox1->width() - kBoxMargin;
    for (int k = 0; k < kBoxesPerColumn; ++k)
        if (QCheckBox* b = bitBox(k)) b->resize(width, b->height());
    for (int k = kBoxesShownAtRest; k < editor::kBoxCount; ++k) setShown(bitBox(k), on);
}

// ---------------------------------------------------------------- roles

void ParameterEditorDisplay::showValueField(const QString& text) {
    commonLayout();
    // 0 matches no case in layoutFor, so hideEditor finds no special list position for the value
    // field.
    parameter_ = 0;
    auto* box = f.ui->GroupBox2;
    box->move(box->x(), kValueFieldTop);
    f.ui->Edit1->setText(text);
    // Takes back any shift a message has caused before the buttons are placed. In the other order
    // the shift would be subtracted from the new position.
    placeEntryProblem(false);
    setShown(box, true);
    placeActionsAt(box->y() + box->height());
    setShown(f.ui->Panel1, true);
    setShown(f.ui->Button9, true);
    setShown(f.ui->Button10, true);
    f.ui->Edit1->setFocus();
}

void ParameterEditorDisplay::showChoices(const editor::ChoiceList& choices) {
    commonLayout();
    parameter_ = choices.parameter;
    const Layout layout = layoutFor(choices.parameter);
    auto* list = f.ui->RadioGroup1;
    showList(true);
    list->setTitle(choices.caption);
    list->setToolTip(choices.hint);
    if (choices.help) list->setProperty("helpContext", *choices.help);
    setColumns(list, choices.columns);
    // Overrides the common position with the parameter's own; its bottom edge then decides where
    // OK and Cancel go.
    list->setGeometry(list->x(), layout.listTop, list->width(), layout.listHeight);
    // Options left from an earlier list would otherwise stay in front of the new ones and move
    // their indexes.
    removeOptions(list);
    for (const QString& option : choices.options) addOption(list, option);
    select(list, choices.selected);
    // Needs both a masked option in the choices and a panel named for the parameter; otherwise
    // mask_ stays null and fitOpenEditor skips the masking.
    if (choices.maskedOption >= 0 && !layout.maskPanel.isEmpty()) {
        mask_ = f.findChild<QWidget*>(layout.maskPanel);
        maskedOption_ = choices.maskedOption;
        const bool narrow = f.width() < kNarrowWindow;
        if (mask_) {
            // A first position, for example 18 pixels below the list's top for parameter 1036.
            mask_->move(list->x() + (narrow ? kMaskLeftNarrow : kMaskLeftWide), list->y() + layout.maskTopOffset);
            setShown(mask_, true);
        }
    }
    placeActionsAt(list->y() + list->height());
}

void ParameterEditorDisplay::showBitBoxes(const editor::BitBoxes& boxes) {
    commonLayout();
    parameter_ = boxes.parameter;
    const Layout layout = layoutFor(boxes.parameter);
    auto* box = f.ui->GroupBox1;
    showList(false);
    box->move(box->x(), layout.boxesTop);
    box->setTitle(boxes.caption);
    if (boxes.help) box->setProperty("helpContext", *boxes.help);
    // Limits a description with more boxes than the window has.
    const int count = std::clamp(boxes.count(), 0, int(editor::kBoxCount));
    const int rows = std::min(count, kBoxesPerColumn);
    // The height follows the longer column: 5 boxes take 5 rows, 12 boxes take 8. The extra 8
    // pixels are for the group box itself.
    box->resize(box->width(), f.ui->CheckBox1->height() * rows + kBoxRowsExtra);
    const int width = box->width() - kBoxMargin;
    for (int k = 0; k < editor::kBoxCount; ++k) {
        QCheckBox* b = bitBox(k);
        const bool used = k < count;
        if (used) {
            // Only the left column takes the width; the right one keeps its own.
            if (k < kBoxesPerColumn) b->resize(width, b->height());
            b->setText(boxes.captions.at(k));
        }
        setShown(b, used);
    }
    // With the full 16 boxes the left ones, just set to the whole width, have to be narrowed so
    // that they do not run under the right column.
    if (count == editor::kBoxCount) showRightColumn(true);
    // Hidden boxes get their state as well, so nothing remains from an earlier parameter.
    // setChecked does not emit clicked, so the editor is not told of these changes.
    for (int k = 0; k < editor::kBoxCount; ++k) bitBox(k)->setChecked(boxes.checked[k]);
    for (int k = 0; k < count; ++k) bitBox(k)->setEnabled(boxes.enabled[k]);
    placeActionsAt(box->y() + box->height());
}

void ParameterEditorDisplay::showChoiceStack(const editor::ChoiceStack& stack) {
    commonLayout();
    parameter_ = stack.parameter;
    const Layout layout = layoutFor(stack.parameter);
    showList(true);
    // Set after commonLayout, which clears it. hideEditor reads it to decide whether panel and
    // buttons go back to their resting places.
    stackShown_ = true;
    stack_.clear();
    const int height = f.SmallGroupHeight;
    int top = layout.stackTop;
    QRect first;
    // Stops at the shorter of the two lists, so a stack without matching groups in the layout
    // shows none.
    for (int i = 0; i < stack.groups.size() && i < layout.stackGroups.size(); ++i) {
        auto* w = f.findChild<QGroupBox*>(layout.stackGroups[i]);
        if (!w) continue;
        // Taken before anything is moved or resized, as the model for the group named in
        // stackGroupLikeFirst.
        if (i == 0) first = w->geometry();
        const editor::TwoChoices& g = stack.groups[i];
        removeOptions(w);
        w->setTitle(g.caption);
        w->setToolTip(g.hint);
        if (stack.help) w->setProperty("helpContext", *stack.help);
        setColumns(w, 1);
        if (layout.stackGroups[i] == layout.stackGroupLikeFirst)
            w->setGeometry(first.x(), w->y(), first.width(), w->height());
        // The groups follow without gaps. For parameter 1140 with height h they stand at 180 and
        // 180 + h, and the panel at 180 + 2h.
        w->setGeometry(w->x(), top, w->width(), height);
        addOption(w, g.first);
        addOption(w, g.second);
        select(w, g.selected);
        setShown(w, true);
        // chosenInStack finds a group by its position in this list, so the order of appending has
        // to be that of the choices.
        stack_ << w;
        top += height;
    }
    placeActionsAt(top);
}

void ParameterEditorDisplay::hideEditor(bool written) {
    // Hiding Panel1 also removes the backing and gives the window its remembered size back.
    for (QWidget* w : {static_cast<QWidget*>(f.ui->Button9), static_cast<QWidget*>(f.ui->Button10),
                       static_cast<QWidget*>(f.ui->Panel1), static_cast<QWidget*>(f.ui->Panel2),
                       static_cast<QWidget*>(f.ui->Panel3)})
        setShown(w, false);
    for (QWidget* g : radioGroups()) setShown(g, false);
    setShown(f.ui->GroupBox1, false);
    setShown(f.ui->GroupBox2, false);
    // Has to precede the fixed resting positions below, since it moves panel and buttons by a
    // relative amount.
    placeEntryProblem(false);
    // Returns the boxes to the layout's resting state: the left column wide, boxes from bit 6 on
    // hidden.
    showRightColumn(false);
    for (QWidget* g : radioGroups()) removeOptions(g);
    if (stackShown_) {
        placeActionsAt(kPanel1RestTop);
        f.ui->Button9->move(f.ui->Button9->x(), kButtonRestTop);
        f.ui->Button10->move(f.ui->Button10->x(), kButtonRestTop);
        stackShown_ = false;
    }
    // parameter_ still names the editor being closed. The moved list applies after a write, not
    // after a cancel.
    const Layout layout = layoutFor(parameter_);
    if (written && layout.listTopAfterWrite >= 0) {
        auto* list = f.ui->RadioGroup1;
        list->setGeometry(list->x(), layout.listTopAfterWrite, list->width(), layout.listHeightAfterWrite);
    }
    mask_ = nullptr;
    maskedOption_ = -1;
}

QString ParameterEditorDisplay::valueFieldText() const {
    return f.ui->Edit1->text();
}

int ParameterEditorDisplay::chosenOption() const {
    return selected(f.ui->RadioGroup1);
}

int ParameterEditorDisplay::chosenInStack(int index) const {
    // An index outside the stack gives a null group, and selected turns that into -1.
    return selected(stackGroup(index));
}

bool ParameterEditorDisplay::boxChecked(int bit) const {
    const QCheckBox* b = bitBox(bit);
    return b && b->isChecked();
}

void ParameterEditorDisplay::setBoxEnabled(int bit, bool on) {
    if (QCheckBox* b = bitBox(bit)) b->setEnabled(on);
}

void ParameterEditorDisplay::setRestOfWindowEnabled(bool on) {
    setGridEnabled(on);
    // The manual window may not exist yet.
    if (f.Form2) f.Form2->setEnabled(on);
    for (const char* name : kLockedControls) {
        const QLatin1String n(name);
        // Menus of the menu bar are switched through their entry there.
        if (auto* menu = f.findChild<QMenu*>(n))
            menu->menuAction()->setEnabled(on);
        else if (auto* action = f.findChild<QAction*>(n))
            action->setEnabled(on);
        else if (auto* w = f.findChild<QWidget*>(n))
            w->setEnabled(on);
    }
    f.setMasterEnabled(on);
}

void ParameterEditorDisplay::setGridEnabled(bool on) {
    f.ui->StringGrid2->setEnabled(on);
}

void ParameterEditorDisplay::setWindowHelp(int context) {
    f.setProperty("helpContext", context);
}

void ParameterEditorDisplay::setGridHelp(int context) {
    f.ui->StringGrid2->setProperty("helpContext", context);
}

void ParameterEditorDisplay::showEntryProblem(const valueinput::Check& check) {
    if (check.ok()) {
        placeEntryProblem(false);
        return;
    }
    // The text is set before placing, because the label's height is computed from it.
    entryProblem_->setText(valueinput::reasonText(check.verdict, f.S.Language));
    placeEntryProblem(true);
    // Selects the single character at fault, so that typing replaces it. A negative position means
    // there is none to point at.
    if (check.position >= 0) f.ui->Edit1->setSelection(check.position, 1);
    f.ui->Edit1->setFocus();
}

// The reason stands under the field, as high as its text; OK and Cancel
// move down to make room for it and come back when it goes.
void ParameterEditorDisplay::placeEntryProblem(bool shown) {
    QWidget* const below[] = {f.ui->Panel1, f.ui->Button9, f.ui->Button10};
    // entryShift_ is how far panel and buttons currently stand below their proper place, so hiding
    // moves them back by just that much.
    int shift = -entryShift_;
    if (shown) {
        const QRect box = f.ui->GroupBox2->geometry();
        // The wrapped text's height at the field's width, but at least one line.
        const int height = std::max(entryProblem_->fontMetrics().height(), entryProblem_->heightForWidth(box.width()));
        entryProblem_->setGeometry(box.x(), box.bottom() + 3, box.width(), height);
        // With the field at y 100 and 50 high, a 30 pixel label spans 152 to 181. Panel1 at 150
        // must go to 184, a shift of 34. A second call works from 184 - 34 = 150 and yields 0, so
        // repeated messages do not add up.
        shift = std::max(0, entryProblem_->geometry().bottom() + 3 - (f.ui->Panel1->y() - entryShift_)) - entryShift_;
        entryProblem_->show();
        entryProblem_->raise();
    } else {
        entryProblem_->hide();
    }
    for (QWidget* w : below) w->move(w->x(), w->y() + shift);
    entryShift_ += shift;
}

void ParameterEditorDisplay::setGridCell(int col, int row, const QString& text) {
    // A cell without an item is left alone.
    if (QTableWidgetItem* item = f.ui->StringGrid2->item(row - 1, col)) item->setText(text);
}

void ParameterEditorDisplay::selectGridRow(int row) {
    auto* t = f.ui->StringGrid2;
    // Rows outside the table are ignored. The current column is -1 when no cell is current, and
    // column 0 is used then.
    if (row >= 1 && row <= t->rowCount()) t->setCurrentCell(row - 1, std::max(0, t->currentColumn()));
}

void ParameterEditorDisplay::showFullView() {
    f.Params->ffnen1Click();
}

void ParameterEditorDisplay::ask(editor::EditorQuestion kind, const QString& text, std::function<void(bool)> answer) {
    f.ShownMessages << text;
    const bool yesNo = kind == editor::EditorQuestion::YesNo;
    auto* box = new QMessageBox(yesNo ? QMessageBox::Question : QMessageBox::Warning, f.windowTitle(), text,
                                yesNo ? (QMessageBox::Yes | QMessageBox::No) : (QMessageBox::Ok | QMessageBox::Cancel));
    box->setObjectName(QStringLiteral("EditorQuestion"));
    // The box has no parent and frees itself on closing; the connection to the form's destruction
    // closes one that is still open.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Enter pressed without thought gives the refusing answer.
    box->setDefaultButton(yesNo ? QMessageBox::No : QMessageBox::Cancel);
    QObject::connect(&f, &QObject::destroyed, box, &QWidget::close);
    QObject::connect(box, &QMessageBox::finished, &f, [answer = std::move(answer)](int result) {
        // Every other way of closing, Escape included, counts as a refusal.
        answer(result == QMessageBox::Yes || result == QMessageBox::Ok);
    });
    // open returns at once and the answer arrives later through finished, so a caller has to
    // continue in the callback and not after ask.
    box->open();
}

void ParameterEditorDisplay::showNotice(editor::EditorNotice notice) {
    // Language 2 selects the English text, any other value the German one.
    const QString text = noticeText(notice, f.S.Language != 2);
    if (notice == editor::EditorNotice::LineClosed)
        f.showError(text);
    else {
        f.ShownMessages << text;
        f.reportNotice(text);
    }
}

void ParameterEditorDisplay::fitOpenEditor() {
    QList<QWidget*> editors = radioGroups();
    editors << f.ui->GroupBox1 << f.ui->GroupBox2;
    QList<QWidget*> shown;
    for (QWidget* w : editors)
        if (w->isVisible()) shown << w;
    // The row click may have led to an editor with nothing to lay out, and first() needs an entry.
    if (shown.isEmpty()) return;
    // The pass below goes from top to bottom and hands its shift on to the groups that follow.
    std::sort(shown.begin(), shown.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });

    // Nothing of the editor above the grid's top, nor over the address and
    // the drive picture beside it.
    int lowest = f.ui->StringGrid2->y();
    const int left = shown.first()->x();
    for (QWidget* w : {static_cast<QWidget*>(f.ui->Image2), static_cast<QWidget*>(f.ui->Image3),
                       static_cast<QWidget*>(f.ui->Image4), static_cast<QWidget*>(f.ui->Image5),
                       static_cast<QWidget*>(f.ui->Image6), static_cast<QWidget*>(f.ui->Label6)})
        if (w->isVisible() && w->geometry().right() >= left) lowest = std::max(lowest, w->geometry().bottom() + 4);
    // Zero if the editor already starts low enough; it is not moved up.
    int shift = std::max(0, lowest - shown.first()->y());
    int previousBottom = -1;
    for (QWidget* w : shown) {
        // Options may just have been added, and the size hint is current once the layout has been
        // recalculated.
        if (auto* layout = w->layout()) layout->activate();
        int need = w->minimumSizeHint().height();
        if (w == f.ui->GroupBox1) {
            // For GroupBox1 the height comes from the placed boxes themselves: the lowest one not
            // hidden plus 6 pixels.
            need = 0;
            for (auto* box : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (!box->isHidden()) need = std::max(need, box->geometry().bottom() + 6);
        }
        int top = w->y() + shift;
        if (previousBottom >= 0 && top < previousBottom) {
            shift += previousBottom - top;
            top = previousBottom;
        }
        const int height = std::max(w->height(), need);
        // Growth pushes the later groups down. Groups at 40 and 90, both 50 high, with lowest 60
        // and 58 needed by the first: shift 20 puts it at 60, growth makes the shift 28, and the
        // second starts at 118, where the first ends.
        shift += height - w->height();
        const int width = std::max(w->width(), w->minimumSizeHint().width());
        w->setGeometry(w->x(), top, width, height);
        previousBottom = top + height;
    }
    if (shift > 0 && f.ui->Panel1->isVisible()) {
        // Moves as far as the groups did, and at least below the last one. In the same example a
        // panel at 140 goes to 168, the second group's end.
        f.ui->Panel1->move(f.ui->Panel1->x(), std::max(f.ui->Panel1->y() + shift, previousBottom));
        for (QWidget* b : {static_cast<QWidget*>(f.ui->Button9), static_cast<QWidget*>(f.ui->Button10)})
            b->move(b->x(), f.ui->Panel1->y() + 8);
    }

    // The mask panel covers exactly the option it hides.
    if (mask_) {
        // Done after the groups have their final geometry, since the option's position depends on
        // it.
        const auto& items = group(f.ui->RadioGroup1).items;
        QWidget* mask = mask_;
        if (maskedOption_ >= 0 && maskedOption_ < items.size()) {
            QWidget* hidden = items[maskedOption_];
            // The option and the panel have different parents, so the position is converted. mapTo
            // requires the mask's parent to be an ancestor of the option.
            const QPoint at = hidden->mapTo(mask->parentWidget(), QPoint(0, 0));
            mask->setGeometry(QRect(at, hidden->size()).adjusted(-2, -1, 2, 1));
            mask->raise();
        }
    }
    QRect all;
    for (QWidget* w : shown) all |= w->geometry();
    if (f.ui->Panel1->isVisible()) all |= f.ui->Panel1->geometry();
    backing_->setGeometry(all);
    backing_->show();
    // The backing goes under one group first, then the groups and the action controls are raised,
    // so it ends up behind them and still covers the grid and other controls below.
    backing_->stackUnder(shown.first());
    for (QWidget* w : shown) w->raise();
    // The order matters: a widget raised later lies above, so the buttons follow Panel1.
    for (QWidget* w : {static_cast<QWidget*>(f.ui->Panel1), static_cast<QWidget*>(f.ui->Button9),
                       static_cast<QWidget*>(f.ui->Button10), static_cast<QWidget*>(f.ui->Panel2),
                       static_cast<QWidget*>(f.ui->Panel3)})
        if (w->isVisible()) w->raise();

    // Recorded once per opening. Further clicks with the editor open come through here again, and
    // the grown size must not replace the remembered one.
    if (!sizeBeforeEditor_.isValid()) sizeBeforeEditor_ = f.size();
    f.fitWindowToControls();
}
