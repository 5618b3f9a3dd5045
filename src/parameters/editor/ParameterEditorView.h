#pragma once
// What the parameter editor (ParameterEditor) asks of the window, by role:
// show the value field, a list of options, a set of bit boxes or a stack
// of two-option groups; read back what the user chose; lock the rest of
// the window while an editor is open; set help contexts; mirror the grid;
// ask questions and give notices. Where and how large things are, and
// which controls do it, is the display's business. The main window
// implements it; the tests use a fake. Nothing here knows a widget.
#include "parameters/editor/ValueInput.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace editor {

// Bits an editor can show a box for.
constexpr int kBoxCount = 16;

// A list of options to choose one from.
struct ChoiceList {
    int parameter = 0;  // whose editor it is: the display lays it out by that
    QString caption{};
    QString hint{};             // empty: no hint
    std::optional<int> help{};  // help context of the list; none: left as it is
    int columns = 1;            // filled column by column
    QStringList options{};
    int selected = -1;      // -1: none
    int maskedOption = -1;  // an option that must be neither seen nor chosen; -1: none
    bool operator==(const ChoiceList&) const = default;
};

// One check box per bit, bit 0 first.
struct BitBoxes {
    int parameter = 0;
    QString caption{};
    std::optional<int> help{};
    QStringList captions{};  // as many boxes as captions
    std::array<bool, kBoxCount> checked{};
    std::array<bool, kBoxCount> enabled{true, true, true, true, true, true, true, true,
                                        true, true, true, true, true, true, true, true};
    int count() const { return int(captions.size()); }
    bool operator==(const BitBoxes&) const = default;
};

// One group of a stack of two-option groups.
struct TwoChoices {
    QString caption{};
    QString hint{};
    QString first{};
    QString second{};
    int selected = -1;  // 0, 1, -1 for none
    bool operator==(const TwoChoices&) const = default;
};

// Two-option groups shown from top to bottom, one per bit.
struct ChoiceStack {
    int parameter = 0;
    std::optional<int> help{};  // of every group
    QList<TwoChoices> groups{};
    bool operator==(const ChoiceStack&) const = default;
};

enum class EditorQuestion {
    YesNo,     // a confirmation box with the buttons Yes and No
    OkCancel,  // a warning box with the buttons OK and Cancel
};

// Things the editor tells the user that no catalogue text covers.
enum class EditorNotice {
    // OK while connected with the serial port closed: the shown value is
    // kept and nothing is sent.
    LineClosed,
    // OK with no option the user chose: the value did not map onto the
    // editor's options and the user did not pick one, so nothing is written.
    NothingChosen,
};

class ParameterEditorView {
public:
    virtual ~ParameterEditorView() = default;

    // Opening: one editor at a time beside the grid, with the write and
    // cancel actions under it and the focus in it. Showing replaces what an
    // earlier editor left in the same place.
    virtual void showValueField(const QString& text) = 0;
    virtual void showChoices(const ChoiceList& list) = 0;
    virtual void showBitBoxes(const BitBoxes& boxes) = 0;
    virtual void showChoiceStack(const ChoiceStack& stack) = 0;
    // Hides the open editor with its write and cancel actions and drops its
    // options. written: it closed because its value was written.
    virtual void hideEditor(bool written) = 0;

    // What the user has in the open editor.
    virtual QString valueFieldText() const = 0;
    virtual int chosenOption() const = 0;            // of the list, -1 for none
    virtual int chosenInStack(int group) const = 0;  // 0, 1, -1 for none
    virtual bool boxChecked(int bit) const = 0;
    // Setting a box from here is not reported back as a user click.
    virtual void setBoxEnabled(int bit, bool on) = 0;

    // Shows beside the value field why its text is not sent and puts the
    // focus back in it; an accepted check hides it.
    virtual void showEntryProblem(const valueinput::Check& check) = 0;

    // Everything outside the editor the user must not use while it is open:
    // the grid, the manual window, the other actions and menus.
    virtual void setRestOfWindowEnabled(bool on) = 0;
    virtual void setGridEnabled(bool on) = 0;
    virtual void setWindowHelp(int context) = 0;
    virtual void setGridHelp(int context) = 0;

    // The grid: mirror a cell of the grid model, select a row, switch to
    // the full view (filled into the grid model the editor was given).
    virtual void setGridCell(int col, int row, const QString& text) = 0;
    virtual void selectGridRow(int row) = 0;
    virtual void showFullView() = 0;

    // Asks a question; `answer` is called with true for Yes or OK, with
    // false for No or Cancel. It may be called before ask returns.
    virtual void ask(EditorQuestion kind, const QString& text, std::function<void(bool)> answer) = 0;
    virtual void showNotice(EditorNotice notice) = 0;
};

}
