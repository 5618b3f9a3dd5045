#pragma once
// What the parameter editor (ParameterEditor) needs from the main window:
// the editor's controls by name, their geometry, visibility, texts,
// option lists and check boxes, the grid's cells, and questions and notices.
// The main window implements it; the tests use a fake. Nothing here knows
// a widget.
#include "parameters/editor/ValueInput.h"

#include <QString>
#include <functional>

namespace editor {

// Controls the editor works on, named as in the window layout. MainWindow
// and ManualWindow stand for the two windows themselves (help context,
// enabling); the menu items and buttons after ManualWindow are those that
// Window_enable switches.
enum class EditorControl {
    MainWindow,
    StringGrid2,
    RadioGroup1,
    RadioGroup2,
    RadioGroup3,
    RadioGroup4,
    RadioGroup5,
    RadioGroup7,
    RadioGroup8,
    RadioGroup9,
    RadioGroup10,
    GroupBox1,
    GroupBox2,
    Edit1,
    Panel1,
    Panel2,
    Panel3,
    Button9,
    Button10,
    CheckBox1,
    CheckBox2,
    CheckBox3,
    CheckBox4,
    CheckBox5,
    CheckBox6,
    CheckBox7,
    CheckBox8,
    CheckBox10,
    CheckBox11,
    CheckBox12,
    CheckBox13,
    CheckBox14,
    CheckBox15,
    CheckBox16,
    CheckBox17,
    ManualWindow,
    Button3,
    Button5,
    Button8,
    Sprache1,
    Datei1,
    Parameter1,
    Manuell1,
    Achse1,
    Terminal1,
    Beenden2,
    Master1,
};

// The check box of bit k (0..15): CheckBox1..CheckBox8, then CheckBox10..CheckBox17.
EditorControl checkBoxForBit(int k);
// The name of a control as in the window layout ("RadioGroup7", "CheckBox10").
QString controlName(EditorControl c);

// Left, top, width, height in pixels, as the window layout has them.
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool operator==(const Rect&) const = default;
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

    // Geometry. setters change one coordinate and keep the others.
    virtual Rect geometry(EditorControl c) const = 0;
    virtual void setLeft(EditorControl c, int left) = 0;
    virtual void setTop(EditorControl c, int top) = 0;
    virtual void setWidth(EditorControl c, int width) = 0;
    virtual void setHeight(EditorControl c, int height) = 0;

    virtual void setVisible(EditorControl c, bool on) = 0;
    virtual void setEnabled(EditorControl c, bool on) = 0;
    virtual void setFocus(EditorControl c) = 0;
    // Caption of a group, a box or a check box.
    virtual void setCaption(EditorControl c, const QString& text) = 0;
    virtual void setHint(EditorControl c, const QString& text) = 0;
    virtual void setHelpContext(EditorControl c, int context) = 0;

    // Option groups (RadioGroup1..10).
    virtual void setColumns(EditorControl group, int columns) = 0;
    virtual void addOption(EditorControl group, const QString& text) = 0;
    // Removes the last `count` options (fewer when the group has fewer).
    virtual void removeOptions(EditorControl group, int count) = 0;
    virtual int optionCount(EditorControl group) const = 0;
    // -1 selects none.
    virtual void setSelectedOption(EditorControl group, int index) = 0;
    virtual int selectedOption(EditorControl group) const = 0;

    // Check boxes. Setting a box from here must not be reported back as a
    // user click (ParameterEditor::CheckBoxClick is for the user's clicks).
    virtual void setChecked(EditorControl box, bool on) = 0;
    virtual bool isChecked(EditorControl box) const = 0;

    // The numeric field Edit1.
    virtual void setText(EditorControl field, const QString& text) = 0;
    virtual QString text(EditorControl field) const = 0;
    // Shows near Edit1 why its text is not sent; an accepted check hides it.
    virtual void showEntryProblem(const valueinput::Check& check) = 0;

    // StringGrid2: mirror a cell of the grid model, select a row.
    virtual void setGridCell(int col, int row, const QString& text) = 0;
    virtual void selectGridRow(int row) = 0;
    // ffnen1Click: the full view, filled into the grid model the
    // editor was given, MaskRows updated.
    virtual void showFullView() = 0;

    // Height of each two-option group of the stacked editors.
    virtual int smallGroupHeight() const = 0;

    // Asks a question; `answer` is called with true for Yes or OK, with
    // false for No or Cancel. It may be called before ask returns.
    virtual void ask(EditorQuestion kind, const QString& text, std::function<void(bool)> answer) = 0;
    virtual void showNotice(EditorNotice notice) = 0;
};

}
