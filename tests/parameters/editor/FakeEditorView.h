#pragma once
// A ParameterEditorView that keeps every control's state in plain maps, so
// that the frame tests can look at what the editor laid out and filled.
#include "parameters/ParamGrid.h"
#include "parameters/editor/ParameterEditorView.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

class FakeEditorView : public editor::ParameterEditorView {
public:
    using C = editor::EditorControl;

    struct Control {
        editor::Rect rect;
        bool visible = false;
        bool enabled = true;
        QString caption;
        QString hint;
        int help = -1;
        int columns = 1;
        QStringList options;
        int selected = -1;
        bool checked = false;
        QString text;
    };

    struct Question {
        editor::EditorQuestion kind;
        QString text;
    };

    QMap<C, Control> controls;
    C focus = C::MainWindow;
    QMap<std::pair<int, int>, QString> gridCells;  // (col, row) -> text, as mirrored
    int selectedRow = 0;
    int fullViewShown = 0;
    int groupHeight = 45;
    QList<Question> questions;
    QList<bool> answers;  // answers to give, in order; true when empty
    QList<editor::EditorNotice> notices;
    valueinput::Check entryProblem;
    QList<std::pair<C, bool>> enableLog;
    std::function<void()> onShowFullView;

    FakeEditorView() {
        controls[C::MainWindow].rect = {0, 0, 1000, 700};
        controls[C::StringGrid2].rect = {8, 40, 408, 600};  // right edge 416
        controls[C::GroupBox1].rect = {416, 100, 250, 150};
        controls[C::GroupBox2].rect = {416, 300, 200, 60};
        controls[C::Panel1].rect = {416, 368, 250, 40};
        controls[C::Panel2].rect = {0, 0, 100, 18};
        controls[C::Panel3].rect = {0, 0, 100, 18};
        controls[C::Button9].rect = {426, 376, 75, 25};
        controls[C::Button10].rect = {506, 376, 75, 25};
        for (int k = 0; k < 16; ++k) {
            const C box = editor::checkBoxForBit(k);
            controls[box].rect = {k < 8 ? 8 : 130, 16 + 17 * (k % 8), 110, 17};
            controls[box].visible = k < 6;  // as the window layout has them
        }
        for (C g : {C::RadioGroup1, C::RadioGroup2, C::RadioGroup3, C::RadioGroup4, C::RadioGroup5, C::RadioGroup7,
                    C::RadioGroup8, C::RadioGroup9, C::RadioGroup10})
            controls[g].rect = {416, 100, 240, 129};
        controls[C::RadioGroup4].rect.width = 260;
    }

    // Shortcuts for the tests.
    Control at(C c) const { return controls.value(c); }
    bool shown(C c) const { return controls.value(c).visible; }
    bool enabled(C c) const { return controls.value(c).enabled; }
    int visibleBoxes() const {
        int n = 0;
        for (int k = 0; k < 16; ++k) n += shown(editor::checkBoxForBit(k));
        return n;
    }
    // The user clicks an option / a box.
    void choose(C group, int option) { controls[group].selected = option; }
    void tick(C box, bool on) { controls[box].checked = on; }

    editor::Rect geometry(C c) const override { return controls.value(c).rect; }
    void setLeft(C c, int v) override { controls[c].rect.left = v; }
    void setTop(C c, int v) override { controls[c].rect.top = v; }
    void setWidth(C c, int v) override { controls[c].rect.width = v; }
    void setHeight(C c, int v) override { controls[c].rect.height = v; }
    void setVisible(C c, bool on) override { controls[c].visible = on; }
    void setEnabled(C c, bool on) override {
        controls[c].enabled = on;
        enableLog << std::make_pair(c, on);
    }
    void setFocus(C c) override { focus = c; }
    void setCaption(C c, const QString& t) override { controls[c].caption = t; }
    void setHint(C c, const QString& t) override { controls[c].hint = t; }
    void setHelpContext(C c, int context) override { controls[c].help = context; }
    void setColumns(C g, int n) override { controls[g].columns = n; }
    void addOption(C g, const QString& t) override { controls[g].options << t; }
    void removeOptions(C g, int count) override {
        QStringList& o = controls[g].options;
        for (int i = 0; i < count && !o.isEmpty(); ++i) o.removeLast();
        if (controls[g].selected >= o.size()) controls[g].selected = -1;
    }
    int optionCount(C g) const override { return int(controls.value(g).options.size()); }
    void setSelectedOption(C g, int index) override { controls[g].selected = index; }
    int selectedOption(C g) const override { return controls.value(g).selected; }
    void setChecked(C box, bool on) override { controls[box].checked = on; }
    bool isChecked(C box) const override { return controls.value(box).checked; }
    void setText(C f, const QString& t) override { controls[f].text = t; }
    QString text(C f) const override { return controls.value(f).text; }
    void showEntryProblem(const valueinput::Check& check) override { entryProblem = check; }
    void setGridCell(int col, int row, const QString& t) override { gridCells[{col, row}] = t; }
    void selectGridRow(int row) override { selectedRow = row; }
    void showFullView() override {
        ++fullViewShown;
        if (onShowFullView) onShowFullView();
    }
    int smallGroupHeight() const override { return groupHeight; }
    void ask(editor::EditorQuestion kind, const QString& t, std::function<void(bool)> answer) override {
        questions << Question{kind, t};
        answer(answers.isEmpty() ? true : answers.takeFirst());
    }
    void showNotice(editor::EditorNotice n) override { notices << n; }
};
