#pragma once
// The parameter editor frame: opening the editor that the catalogue
// names for the clicked row and filling it, OK and Cancel, the keyboard
// shortcuts, the re-send on Enter in the grid, and the restore after a
// rejected write. It works on the parts of the shared state it needs and on
// the grid model, talks to the window only through ParameterEditorView (by
// role; the display decides where things go), and hands every command to
// the send callback (the main window passes it to Link::send).
//
// Rules that keep what the grid shows and what the drive holds in step:
// - OK while Connected with the serial port closed keeps the shown value,
//   sends nothing and tells the view (EditorNotice::LineClosed), for every
//   editor kind: the write would be lost and the grid would lie.
// - A numeric entry that ValueInput refuses is not sent; the editor stays
//   open and the view shows why (showEntryProblem).
// - A value cell that does not map onto the editor (unreadable, outside the
//   options, bits without a box) opens with none or the last option
//   selected, or its boxes cleared; OK then writes nothing unless the user
//   clicked in the editor (EditorNotice::NothingChosen).
// - Enter in the grid re-sends only the value of the row's own parameter,
//   and only a value the numeric entry rule accepts.
// - The restore after a rejected write goes to the row that was written,
//   even when another row has been selected since.
#include "core/ReplyKind.h"
#include "core/Shared.h"
#include "parameters/ParamGrid.h"
#include "parameters/editor/EditorCatalogue.h"
#include "parameters/editor/EditorValues.h"
#include "parameters/editor/ParameterEditorView.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace editor {

class ParameterEditor {
public:
    using SendFn = std::function<void(const Command&)>;
    using PortOpenFn = std::function<bool()>;

    ParameterEditor(ParametersShared& params, TextsShared& texts, LinkShared& link, ControllerShared& controller,
                    const ServiceShared& service, ParamGrid& grid, ParameterEditorView& view, SendFn send,
                    PortOpenFn portOpen);
    ParameterEditor(Shared& s, ParamGrid& grid, ParameterEditorView& view, SendFn send, PortOpenFn portOpen);

    // The parameter of the selected row; also the help context.
    int SelectedParameter = 0;
    // The value cell of the written row just before the last write.
    QString PreviousValue;
    // Options the open editor added to its list (ParametersShared::EditorItemCount).
    int OptionCount() const { return params_.EditorItemCount; }

    bool isOpen() const { return open_ != nullptr; }
    // The entry of the open editor, nullptr when closed.
    const EditorEntry* openEntry() const { return open_; }
    // The grid row the open editor (or the last one) edits.
    int editedRow() const { return row_; }

    // The parameter a grid name stands for: the inverse alias mapping, the
    // first character removed, the rest read as a decimal number.
    static std::optional<int> parameterOfName(const QString& name);

    // What the user does. A click on a grid cell opens the row's editor (the
    // description column only sets the help context); confirm is OK, which
    // writes the value, cancel closes without a change.
    void rowClicked(int col, int row);
    void confirm();
    void cancel();
    // A key in the value field: Enter acts as OK, Escape as Cancel; ignored
    // while MasterMode. Returns whether the key was used.
    bool valueFieldKey(QChar key);
    // A key in the grid on `row`; Enter re-sends the row's value.
    void gridKey(int row, QChar key);
    // The user clicked an option / the box of `bit` (not called for changes
    // the editor makes itself).
    void optionClicked();
    void boxClicked(int bit);
    // Called when the message dialog is confirmed while EditorWriteFailed is
    // set: the written row and table row get PreviousValue back.
    void restorePreviousValue();

private:
    ParametersShared& params_;
    TextsShared& texts_;
    LinkShared& link_;
    ControllerShared& controller_;
    const ServiceShared& service_;
    ParamGrid& grid_;
    ParameterEditorView& view_;
    SendFn send_;
    PortOpenFn portOpen_;

    const EditorEntry* open_ = nullptr;
    int row_ = 0;
    EditorState opened_;
    bool touched_ = false;
    int writtenRow_ = 0;
    QString writtenName_;

    void applyHelp(const EditorEntry& e, std::optional<int>* editorHelp);
    void helpTail(const QString& name);
    bool openDisplayOnly(const EditorEntry& e);
    bool openNumeric(const EditorEntry& e);
    bool openOptions(const EditorEntry& e);
    bool openBits(const EditorEntry& e);
    bool openStacked(const EditorEntry& e);
    void runCommand(const EditorEntry& e);
    int locateRow(const QString& name, int hint) const;
    EditorState readState(const EditorEntry& e) const;
    void closeEditor(bool afterOk);
    void setValueCell(int row, const QString& value);
    void storeValue(const QString& name, const QString& value);
    void send(const Command& c);
};

}
