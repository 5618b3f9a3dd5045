#pragma once
// The main window's side of the parameter editor: the editor's controls of
// the window layout behind ParameterEditorView.
#include "parameters/editor/ParameterEditor.h"
#include "parameters/editor/ParameterEditorView.h"

#include <QHash>
#include <QList>
#include <QSize>
#include <memory>

class TForm1;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class QRadioButton;
class QWidget;

class ParameterEditorDisplay : public editor::ParameterEditorView {
public:
    explicit ParameterEditorDisplay(TForm1& form);
    ~ParameterEditorDisplay() override;

    editor::ParameterEditor& editor() { return *editor_; }
    // Signals of the editor's controls, the grid's clicks and keys.
    void wire();

    editor::Rect geometry(editor::EditorControl c) const override;
    void setLeft(editor::EditorControl c, int left) override;
    void setTop(editor::EditorControl c, int top) override;
    void setWidth(editor::EditorControl c, int width) override;
    void setHeight(editor::EditorControl c, int height) override;
    void setVisible(editor::EditorControl c, bool on) override;
    void setEnabled(editor::EditorControl c, bool on) override;
    void setFocus(editor::EditorControl c) override;
    void setCaption(editor::EditorControl c, const QString& text) override;
    void setHint(editor::EditorControl c, const QString& text) override;
    void setHelpContext(editor::EditorControl c, int context) override;
    void setColumns(editor::EditorControl group, int columns) override;
    void addOption(editor::EditorControl group, const QString& text) override;
    void removeOptions(editor::EditorControl group, int count) override;
    int optionCount(editor::EditorControl group) const override;
    void setSelectedOption(editor::EditorControl group, int index) override;
    int selectedOption(editor::EditorControl group) const override;
    void setChecked(editor::EditorControl box, bool on) override;
    bool isChecked(editor::EditorControl box) const override;
    void setText(editor::EditorControl field, const QString& text) override;
    QString text(editor::EditorControl field) const override;
    void showEntryProblem(const valueinput::Check& check) override;
    void setGridCell(int col, int row, const QString& text) override;
    void selectGridRow(int row) override;
    void showFullView() override;
    int smallGroupHeight() const override;
    void ask(editor::EditorQuestion kind, const QString& text, std::function<void(bool)> answer) override;
    void showNotice(editor::EditorNotice notice) override;

    // After an editor opened: every shown group as high and wide as its
    // options need at the window's font, the ones below moved down to
    // match, the mask panel over the option it hides, and the window grown
    // to show it all.
    void fitOpenEditor();

    // The option buttons of a group, in order (tests click them).
    QList<QRadioButton*> options(editor::EditorControl group) const;

private:
    struct OptionGroup {
        QButtonGroup* buttons = nullptr;
        QList<QRadioButton*> items;
        int columns = 1;
    };
    QWidget* widget(editor::EditorControl c) const;
    OptionGroup& group(editor::EditorControl c) const;
    void layOut(editor::EditorControl c);
    void setControlEnabled(editor::EditorControl c, bool on);

    TForm1& f;
    QLabel* entryProblem_ = nullptr;
    int entryShift_ = 0;  // how far OK and Cancel moved down for it
    void placeEntryProblem(bool shown);
    // Lies under the open editor, so that nothing behind shows between its groups.
    QWidget* backing_ = nullptr;
    // The window's size before an editor made it grow; back when it closes.
    QSize sizeBeforeEditor_;
    mutable QHash<int, OptionGroup> groups_;
    std::unique_ptr<editor::ParameterEditor> editor_;
};
