#pragma once
// The parameter page's editor beside the grid: which controls of the window
// layout show each role of ParameterEditorView, and where they go.
#include "parameters/editor/ParameterEditor.h"
#include "parameters/editor/ParameterEditorView.h"

#include <QHash>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class DriveSession;
class PageSwitch;
class ParameterPage;
class WindowNotices;
class QAbstractButton;
class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;
class QWidget;

class ParameterEditorDisplay : public editor::ParameterEditorView {
public:
    // Every editor opens at this top beside the grid.
    static constexpr int kEditorTop = 100;
    static constexpr int kListHeight = 129;
    static constexpr int kValueFieldTop = 300;
    // Where Panel1 and the buttons return after a stacked editor.
    static constexpr int kPanel1RestTop = 368;
    static constexpr int kButtonRestTop = 376;

    // Where a parameter's editor is laid out, where it differs from the
    // common layout above.
    struct Layout {
        int listTop = kEditorTop;
        int listHeight = kListHeight;
        int listTopAfterWrite = -1;  // RadioGroup1 after a write; -1: as it is
        int listHeightAfterWrite = -1;
        int boxesTop = kEditorTop;
        QString maskPanel;  // the blank panel over the masked option
        int maskTopOffset = 0;
        int stackTop = 0;
        QStringList stackGroups;      // the radio groups of a stack, top to bottom
        QString stackGroupLikeFirst;  // a group as far left and as wide as the first
    };
    static Layout layoutFor(int parameter);

    // The controls the editor shows and places.
    struct Widgets {
        QTableWidget* grid = nullptr;
        // Where the editors lie (the window's central area).
        QWidget* area = nullptr;
        // A typed value: the field and its group.
        QGroupBox* valueBox = nullptr;
        QLineEdit* valueField = nullptr;
        // A choice: the option list.
        QGroupBox* list = nullptr;
        // Bits: the box group and its boxes, in the order of the bits.
        QGroupBox* boxes = nullptr;
        QList<QCheckBox*> bitBoxes;
        // Every option group, the list first; the layout names them.
        QList<QGroupBox*> radioGroups;
        // The blank panels that cover a masked option; the layout names them.
        QList<QWidget*> maskPanels;
        // OK and Cancel, on their panel.
        QWidget* actions = nullptr;
        QAbstractButton* ok = nullptr;
        QAbstractButton* cancel = nullptr;
        // The address and the drive pictures beside the grid: no editor covers them.
        QList<QWidget*> besideGrid;
        // What an open editor disables besides the grid and the manual window.
        QList<QWidget*> lockedControls;
        QList<QAction*> lockedEntries;
    };
    // `window` is the window the editor lies in: it grows to show an
    // editor and takes its help context. Every question and notice shown
    // joins `shownMessages`; stacked groups are `stackGroupHeight` high, as
    // the window's layout sets it.
    ParameterEditorDisplay(QWidget& window, DriveSession& session, ParameterPage& page, Widgets widgets,
                           PageSwitch& pages, WindowNotices& notices, QStringList& shownMessages,
                           const int& stackGroupHeight, std::function<void(bool)> manualWindowEnabled);
    ~ParameterEditorDisplay() override;

    editor::ParameterEditor& editor() { return *editor_; }
    // Signals of the editor's controls, the grid's clicks and keys.
    void wire();

    void showValueField(const QString& text) override;
    void showChoices(const editor::ChoiceList& list) override;
    void showBitBoxes(const editor::BitBoxes& boxes) override;
    void showChoiceStack(const editor::ChoiceStack& stack) override;
    void hideEditor(bool written) override;
    QString valueFieldText() const override;
    int chosenOption() const override;
    int chosenInStack(int group) const override;
    bool boxChecked(int bit) const override;
    void setBoxEnabled(int bit, bool on) override;
    void showEntryProblem(const valueinput::Check& check) override;
    void setRestOfWindowEnabled(bool on) override;
    void setGridEnabled(bool on) override;
    void setWindowHelp(int context) override;
    void setGridHelp(int context) override;
    void setGridCell(int col, int row, const QString& text) override;
    void selectGridRow(int row) override;
    void showFullView() override;
    void ask(editor::EditorQuestion kind, const QString& text, std::function<void(bool)> answer) override;
    void showNotice(editor::EditorNotice notice) override;

    // After an editor opened: every shown group as high and wide as its
    // options need at the window's font, the ones below moved down to
    // match, the mask panel over the option it hides, and the window grown
    // to show it all.
    void fitOpenEditor();

    // For the tests: the option buttons of a radio group, in order; the
    // group of a stack (of the open or last one); the box of a bit; the
    // mask panel of the open list (nullptr when none).
    QList<QRadioButton*> options(const QWidget* group) const;
    QWidget* stackGroup(int index) const;
    QCheckBox* bitBox(int bit) const;
    QWidget* maskPanel() const { return mask_; }

private:
    struct OptionGroup {
        QButtonGroup* buttons = nullptr;
        QList<QRadioButton*> items;
        int columns = 1;
    };
    OptionGroup& group(QWidget* w) const;
    QList<QWidget*> radioGroups() const;
    void layOut(QWidget* w);
    void setColumns(QWidget* w, int columns);
    void addOption(QWidget* w, const QString& text);
    void removeOptions(QWidget* w);
    void select(QWidget* w, int index);
    int selected(QWidget* w) const;
    void focusEditor(QWidget* w);
    void setShown(QWidget* w, bool on);
    void commonLayout();
    void showActions();
    void placeActionsAt(int panelTop);
    void showList(bool list);
    void showRightColumn(bool on);

    QWidget& window_;
    DriveSession& session_;
    ParameterPage& page_;
    Widgets w_;
    PageSwitch& pages_;
    WindowNotices& notices_;
    QStringList& shownMessages_;
    const int& stackGroupHeight_;
    std::function<void(bool)> manualWindowEnabled_;
    QLabel* entryProblem_ = nullptr;
    int entryShift_ = 0;  // how far OK and Cancel moved down for it
    void placeEntryProblem(bool shown);
    // Lies under the open editor, so that nothing behind shows between its groups.
    QWidget* backing_ = nullptr;
    // The window's size before an editor made it grow; back when it closes.
    QSize sizeBeforeEditor_;
    mutable QHash<const QWidget*, OptionGroup> groups_;
    // What the open (or last) editor is: its layout, the groups of a stack,
    // the mask panel and the option it hides.
    int parameter_ = 0;
    bool stackShown_ = false;
    QList<QWidget*> stack_;
    QWidget* mask_ = nullptr;
    int maskedOption_ = -1;
    std::unique_ptr<editor::ParameterEditor> editor_;
};
