// The editor's controls are found by their names in the window layout; the
// option groups get their radio buttons here, laid out column by column.
#include "app/ParameterEditorDisplay.h"

#include "app/ParameterListForm.h"
#include "app/Unit1.h"
#include "app/Unit2.h"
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

using editor::EditorControl;
using C = editor::EditorControl;

namespace {
bool isRadioGroup(C c) {
    return c >= C::RadioGroup1 && c <= C::RadioGroup10;
}

// Enter and Escape in Edit1; Enter in the grid.
class KeyFilter : public QObject {
public:
    KeyFilter(QObject* parent, std::function<bool(QChar)> onKey) : QObject(parent), onKey_(std::move(onKey)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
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
    editor_ = std::make_unique<editor::ParameterEditor>(
        f.S, f.Params->Grid, *this, [this](const Command& c) { f.link.send(c.text, c.kind); },
        [this] { return f.Serial1 && f.Serial1->Active(); });

    // Why a typed value is refused, shown under the field.
    entryProblem_ = new QLabel(f.ui->GroupBox2->parentWidget());
    entryProblem_->setObjectName(QStringLiteral("EntryProblem"));
    entryProblem_->setStyleSheet(QStringLiteral("color: #b00000;"));
    entryProblem_->setWordWrap(true);
    entryProblem_->hide();

    backing_ = new QWidget(f.ui->GroupBox2->parentWidget());
    backing_->setObjectName(QStringLiteral("EditorBacking"));
    backing_->setAutoFillBackground(true);
    backing_->hide();
}

ParameterEditorDisplay::~ParameterEditorDisplay() = default;

void ParameterEditorDisplay::wire() {
    auto& e = *editor_;
    QObject::connect(f.ui->StringGrid2, &QTableWidget::cellClicked, &f, [this, &e](int row, int col) {
        e.StringGrid2Click(col, row + 1);
        if (e.isOpen()) fitOpenEditor();
    });
    f.ui->StringGrid2->installEventFilter(new KeyFilter(&f, [this, &e](QChar key) {
        const int row = f.ui->StringGrid2->currentRow();
        if (row < 0) return false;
        e.StringGrid2KeyPress(row + 1, key);
        return key == QLatin1Char('\r');
    }));
    f.ui->Edit1->installEventFilter(new KeyFilter(&f, [&e](QChar key) { return e.Edit1KeyPress(key); }));
    QObject::connect(f.ui->Edit1, &QLineEdit::textEdited, &f, [this] { placeEntryProblem(false); });
    QObject::connect(f.ui->Button9, &QAbstractButton::clicked, &f, [&e] { e.Button9Click(); });
    QObject::connect(f.ui->Button10, &QAbstractButton::clicked, &f, [&e] { e.Button10Click(); });
    for (int k = 0; k < 16; ++k) {
        const C box = editor::checkBoxForBit(k);
        if (auto* b = qobject_cast<QAbstractButton*>(widget(box)))
            QObject::connect(b, &QAbstractButton::clicked, &f, [&e, box] { e.CheckBoxClick(box); });
    }
}

QWidget* ParameterEditorDisplay::widget(C c) const {
    if (c == C::MainWindow) return &f;
    if (c == C::ManualWindow) return f.Form2;
    return f.findChild<QWidget*>(editor::controlName(c));
}

ParameterEditorDisplay::OptionGroup& ParameterEditorDisplay::group(C c) const {
    OptionGroup& g = groups_[int(c)];
    if (!g.buttons) g.buttons = new QButtonGroup(widget(c));
    return g;
}

editor::Rect ParameterEditorDisplay::geometry(C c) const {
    const QWidget* w = widget(c);
    if (!w) return {};
    const QRect r = w->geometry();
    return {r.x(), r.y(), r.width(), r.height()};
}

void ParameterEditorDisplay::setLeft(C c, int v) {
    if (QWidget* w = widget(c)) w->move(v, w->y());
}
void ParameterEditorDisplay::setTop(C c, int v) {
    if (QWidget* w = widget(c)) w->move(w->x(), v);
}
void ParameterEditorDisplay::setWidth(C c, int v) {
    if (QWidget* w = widget(c)) w->resize(v, w->height());
}
void ParameterEditorDisplay::setHeight(C c, int v) {
    if (QWidget* w = widget(c)) w->resize(w->width(), v);
}

void ParameterEditorDisplay::setVisible(C c, bool on) {
    QWidget* w = widget(c);
    if (!w || c == C::MainWindow || c == C::ManualWindow) return;
    w->setVisible(on);
    if (on) {
        w->raise();
        // OK and Cancel lie on Panel1.
        if (c == C::Panel1) {
            f.ui->Button9->raise();
            f.ui->Button10->raise();
        }
        // The window grows to show the editor beside a wide grid.
        QWidget* area = w->parentWidget();
        if (area == f.centralWidget() &&
            (w->geometry().right() >= area->width() || w->geometry().bottom() >= area->height()))
            f.fitWindowToControls();
    }
    if (c == C::GroupBox2 && !on) placeEntryProblem(false);
    // Every way of closing the editor hides Panel1.
    if (c == C::Panel1 && !on && backing_->isVisible()) {
        backing_->hide();
        if (sizeBeforeEditor_.isValid()) f.resize(sizeBeforeEditor_);
        sizeBeforeEditor_ = QSize();
    }
}

void ParameterEditorDisplay::setControlEnabled(C c, bool on) {
    if (c == C::Master1) {
        f.setMasterEnabled(on);
        return;
    }
    // Menus of the menu bar are switched through their entry there.
    if (auto* menu = f.findChild<QMenu*>(editor::controlName(c))) {
        menu->menuAction()->setEnabled(on);
        return;
    }
    if (auto* action = f.findChild<QAction*>(editor::controlName(c))) {
        action->setEnabled(on);
        return;
    }
    if (QWidget* w = widget(c)) w->setEnabled(on);
}

void ParameterEditorDisplay::setEnabled(C c, bool on) {
    setControlEnabled(c, on);
}

void ParameterEditorDisplay::setFocus(C c) {
    if (QWidget* w = widget(c)) {
        if (isRadioGroup(c)) {
            const OptionGroup& g = group(c);
            QAbstractButton* chosen = g.buttons->checkedButton();
            if (!chosen && !g.items.isEmpty()) chosen = g.items.first();
            if (chosen) {
                chosen->setFocus();
                return;
            }
        }
        w->setFocus();
    }
}

void ParameterEditorDisplay::setCaption(C c, const QString& text) {
    QWidget* w = widget(c);
    if (auto* box = qobject_cast<QGroupBox*>(w))
        box->setTitle(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
}

void ParameterEditorDisplay::setHint(C c, const QString& text) {
    if (QWidget* w = widget(c)) w->setToolTip(text);
}

void ParameterEditorDisplay::setHelpContext(C c, int context) {
    if (QWidget* w = widget(c)) w->setProperty("helpContext", context);
}

void ParameterEditorDisplay::layOut(C c) {
    auto* layout = qobject_cast<QGridLayout*>(widget(c)->layout());
    if (!layout) return;
    OptionGroup& g = group(c);
    for (QRadioButton* b : g.items) layout->removeWidget(b);
    const int n = int(g.items.size());
    const int columns = std::max(1, g.columns);
    // Filled column by column, as many rows as the longest column needs.
    const int rows = std::max(1, (n + columns - 1) / columns);
    for (int i = 0; i < n; ++i) layout->addWidget(g.items[i], i % rows, i / rows);
    for (int col = 0; col < columns; ++col) layout->setColumnStretch(col, 1);
}

void ParameterEditorDisplay::setColumns(C c, int columns) {
    if (!isRadioGroup(c)) return;
    group(c).columns = columns;
    layOut(c);
}

void ParameterEditorDisplay::addOption(C c, const QString& text) {
    if (!isRadioGroup(c)) return;
    OptionGroup& g = group(c);
    auto* b = new QRadioButton(text, widget(c));
    g.buttons->addButton(b, int(g.items.size()));
    g.items << b;
    QObject::connect(b, &QAbstractButton::clicked, &f, [this, c] { editor_->RadioGroupClick(c); });
    layOut(c);
    b->show();
}

void ParameterEditorDisplay::removeOptions(C c, int count) {
    if (!isRadioGroup(c)) return;
    OptionGroup& g = group(c);
    for (int i = 0; i < count && !g.items.isEmpty(); ++i) {
        QRadioButton* b = g.items.takeLast();
        g.buttons->removeButton(b);
        delete b;
    }
    layOut(c);
}

int ParameterEditorDisplay::optionCount(C c) const {
    return isRadioGroup(c) ? int(group(c).items.size()) : 0;
}

void ParameterEditorDisplay::setSelectedOption(C c, int index) {
    if (!isRadioGroup(c)) return;
    OptionGroup& g = group(c);
    // An exclusive group cannot be emptied while exclusive.
    g.buttons->setExclusive(false);
    for (int i = 0; i < g.items.size(); ++i) g.items[i]->setChecked(i == index);
    g.buttons->setExclusive(true);
}

int ParameterEditorDisplay::selectedOption(C c) const {
    if (!isRadioGroup(c)) return -1;
    const OptionGroup& g = group(c);
    for (int i = 0; i < g.items.size(); ++i)
        if (g.items[i]->isChecked()) return i;
    return -1;
}

QList<QRadioButton*> ParameterEditorDisplay::options(C c) const {
    return isRadioGroup(c) ? group(c).items : QList<QRadioButton*>{};
}

void ParameterEditorDisplay::setChecked(C c, bool on) {
    if (auto* b = qobject_cast<QAbstractButton*>(widget(c))) b->setChecked(on);
}

bool ParameterEditorDisplay::isChecked(C c) const {
    auto* b = qobject_cast<QAbstractButton*>(widget(c));
    return b && b->isChecked();
}

void ParameterEditorDisplay::setText(C c, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(widget(c))) edit->setText(text);
}

QString ParameterEditorDisplay::text(C c) const {
    auto* edit = qobject_cast<QLineEdit*>(widget(c));
    return edit ? edit->text() : QString();
}

void ParameterEditorDisplay::showEntryProblem(const valueinput::Check& check) {
    if (check.ok()) {
        placeEntryProblem(false);
        return;
    }
    entryProblem_->setText(valueinput::reasonText(check.verdict, f.S.Language));
    placeEntryProblem(true);
    if (check.position >= 0) f.ui->Edit1->setSelection(check.position, 1);
    f.ui->Edit1->setFocus();
}

// The reason stands under the field, as high as its text; OK and Cancel
// move down to make room for it and come back when it goes.
void ParameterEditorDisplay::placeEntryProblem(bool shown) {
    QWidget* const below[] = {f.ui->Panel1, f.ui->Button9, f.ui->Button10};
    int shift = -entryShift_;
    if (shown) {
        const QRect box = f.ui->GroupBox2->geometry();
        const int height = std::max(entryProblem_->fontMetrics().height(), entryProblem_->heightForWidth(box.width()));
        entryProblem_->setGeometry(box.x(), box.bottom() + 3, box.width(), height);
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
    if (QTableWidgetItem* item = f.ui->StringGrid2->item(row - 1, col)) item->setText(text);
}

void ParameterEditorDisplay::selectGridRow(int row) {
    auto* t = f.ui->StringGrid2;
    if (row >= 1 && row <= t->rowCount()) t->setCurrentCell(row - 1, std::max(0, t->currentColumn()));
}

void ParameterEditorDisplay::showFullView() {
    f.Params->ffnen1Click();
}

int ParameterEditorDisplay::smallGroupHeight() const {
    return f.SmallGroupHeight;
}

void ParameterEditorDisplay::ask(editor::EditorQuestion kind, const QString& text, std::function<void(bool)> answer) {
    f.ShownMessages << text;
    const bool yesNo = kind == editor::EditorQuestion::YesNo;
    auto* box = new QMessageBox(yesNo ? QMessageBox::Question : QMessageBox::Warning, f.windowTitle(), text,
                                yesNo ? (QMessageBox::Yes | QMessageBox::No) : (QMessageBox::Ok | QMessageBox::Cancel));
    box->setObjectName(QStringLiteral("EditorQuestion"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setDefaultButton(yesNo ? QMessageBox::No : QMessageBox::Cancel);
    QObject::connect(&f, &QObject::destroyed, box, &QWidget::close);
    QObject::connect(box, &QMessageBox::finished, &f, [answer = std::move(answer)](int result) {
        answer(result == QMessageBox::Yes || result == QMessageBox::Ok);
    });
    box->open();
}

void ParameterEditorDisplay::showNotice(editor::EditorNotice notice) {
    const QString text = noticeText(notice, f.S.Language != 2);
    if (notice == editor::EditorNotice::LineClosed)
        f.showError(text);
    else {
        f.ShownMessages << text;
        f.reportNotice(text);
    }
}

void ParameterEditorDisplay::fitOpenEditor() {
    const C editors[] = {C::RadioGroup1,  C::RadioGroup2, C::RadioGroup3, C::RadioGroup4,
                         C::RadioGroup5,  C::RadioGroup7, C::RadioGroup8, C::RadioGroup9,
                         C::RadioGroup10, C::GroupBox1,   C::GroupBox2};
    QList<QWidget*> shown;
    for (C c : editors)
        if (QWidget* w = widget(c); w && w->isVisible()) shown << w;
    if (shown.isEmpty()) return;
    std::sort(shown.begin(), shown.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });

    // Nothing of the editor above the grid's top, nor over the address and
    // the drive picture beside it.
    int lowest = f.ui->StringGrid2->y();
    const int left = shown.first()->x();
    for (QWidget* w : {static_cast<QWidget*>(f.ui->Image2), static_cast<QWidget*>(f.ui->Image3),
                       static_cast<QWidget*>(f.ui->Image4), static_cast<QWidget*>(f.ui->Image5),
                       static_cast<QWidget*>(f.ui->Image6), static_cast<QWidget*>(f.ui->Label6)})
        if (w->isVisible() && w->geometry().right() >= left) lowest = std::max(lowest, w->geometry().bottom() + 4);
    int shift = std::max(0, lowest - shown.first()->y());
    int previousBottom = -1;
    for (QWidget* w : shown) {
        if (auto* layout = w->layout()) layout->activate();
        int need = w->minimumSizeHint().height();
        if (w == f.ui->GroupBox1) {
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
        shift += height - w->height();
        const int width = std::max(w->width(), w->minimumSizeHint().width());
        w->setGeometry(w->x(), top, width, height);
        previousBottom = top + height;
    }
    if (shift > 0 && f.ui->Panel1->isVisible()) {
        f.ui->Panel1->move(f.ui->Panel1->x(), std::max(f.ui->Panel1->y() + shift, previousBottom));
        for (QWidget* b : {static_cast<QWidget*>(f.ui->Button9), static_cast<QWidget*>(f.ui->Button10)})
            b->move(b->x(), f.ui->Panel1->y() + 8);
    }

    // The mask panel covers exactly the option it hides.
    if (const editor::EditorEntry* e = editor_->openEntry(); e && e->kind == editor::EditorKind::SignedChoice) {
        const auto& items = group(C::RadioGroup1).items;
        QWidget* mask = widget(e->maskPanel);
        if (mask && e->hiddenPosition >= 0 && e->hiddenPosition < items.size()) {
            QWidget* hidden = items[e->hiddenPosition];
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
    backing_->stackUnder(shown.first());
    for (QWidget* w : shown) w->raise();
    for (QWidget* w : {static_cast<QWidget*>(f.ui->Panel1), static_cast<QWidget*>(f.ui->Button9),
                       static_cast<QWidget*>(f.ui->Button10), static_cast<QWidget*>(f.ui->Panel2),
                       static_cast<QWidget*>(f.ui->Panel3)})
        if (w->isVisible()) w->raise();

    if (!sizeBeforeEditor_.isValid()) sizeBeforeEditor_ = f.size();
    f.fitWindowToControls();
}
