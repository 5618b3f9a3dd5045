#pragma once
// A ParameterEditorView that keeps what the editor asked it to show, so
// that the frame tests can look at which editor is open, with what, and
// what the rest of the window is doing.
#include "parameters/editor/ParameterEditorView.h"

#include <QList>
#include <QMap>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class FakeEditorView : public editor::ParameterEditorView {
public:
    enum class Shown { Nothing, ValueField, Choices, BitBoxes, ChoiceStack };

    struct Question {
        editor::EditorQuestion kind;
        QString text;
    };

    // What is shown; the last of each role stays for a look after closing.
    Shown shown = Shown::Nothing;
    QString valueField;
    editor::ChoiceList choices;
    editor::BitBoxes boxes;
    editor::ChoiceStack stack;
    // What the user has: the list's option, each group's, the boxes.
    int chosen = -1;
    QList<int> stackChosen;
    std::array<bool, editor::kBoxCount> checked{};
    std::array<bool, editor::kBoxCount> boxEnabled{true, true, true, true, true, true, true, true,
                                                   true, true, true, true, true, true, true, true};
    int hides = 0;
    bool hiddenAfterWrite = false;

    bool restEnabled = true;
    bool gridEnabled = true;
    QList<bool> gridEnableLog;
    int windowHelp = -1;
    int gridHelp = -1;

    QMap<std::pair<int, int>, QString> gridCells;  // (col, row) -> text, as mirrored
    int selectedRow = 0;
    int fullViewShown = 0;
    QList<Question> questions;
    QList<bool> answers;  // answers to give, in order; true when empty
    QList<editor::EditorNotice> notices;
    valueinput::Check entryProblem;
    std::function<void()> onShowFullView;

    // The user types, clicks an option of the list or of a stacked group, ticks a box.
    void type(const QString& text) { valueField = text; }
    void choose(int option) { chosen = option; }
    void chooseInStack(int group, int option) {
        while (stackChosen.size() <= group) stackChosen << -1;
        stackChosen[group] = option;
    }
    void tick(int bit, bool on) { checked[bit] = on; }

    void showValueField(const QString& text) override {
        shown = Shown::ValueField;
        valueField = text;
        entryProblem = {};
    }
    void showChoices(const editor::ChoiceList& list) override {
        shown = Shown::Choices;
        choices = list;
        chosen = list.selected;
    }
    void showBitBoxes(const editor::BitBoxes& b) override {
        shown = Shown::BitBoxes;
        boxes = b;
        checked = b.checked;
        boxEnabled = b.enabled;
    }
    void showChoiceStack(const editor::ChoiceStack& s) override {
        shown = Shown::ChoiceStack;
        stack = s;
        stackChosen.clear();
        for (const editor::TwoChoices& g : s.groups) stackChosen << g.selected;
    }
    void hideEditor(bool written) override {
        shown = Shown::Nothing;
        entryProblem = {};
        ++hides;
        hiddenAfterWrite = written;
    }
    QString valueFieldText() const override { return valueField; }
    int chosenOption() const override { return chosen; }
    int chosenInStack(int group) const override { return stackChosen.value(group, -1); }
    bool boxChecked(int bit) const override { return checked[bit]; }
    void setBoxEnabled(int bit, bool on) override { boxEnabled[bit] = on; }
    void showEntryProblem(const valueinput::Check& check) override { entryProblem = check; }
    void setRestOfWindowEnabled(bool on) override {
        restEnabled = on;
        setGridEnabled(on);
    }
    void setGridEnabled(bool on) override {
        gridEnabled = on;
        gridEnableLog << on;
    }
    void setWindowHelp(int context) override { windowHelp = context; }
    void setGridHelp(int context) override { gridHelp = context; }
    void setGridCell(int col, int row, const QString& t) override { gridCells[{col, row}] = t; }
    void selectGridRow(int row) override { selectedRow = row; }
    void showFullView() override {
        ++fullViewShown;
        if (onShowFullView) onShowFullView();
    }
    void ask(editor::EditorQuestion kind, const QString& t, std::function<void(bool)> answer) override {
        questions << Question{kind, t};
        answer(answers.isEmpty() ? true : answers.takeFirst());
    }
    void showNotice(editor::EditorNotice n) override { notices << n; }
};
