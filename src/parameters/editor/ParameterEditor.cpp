/*
 * Turns clicks and keys in the parameter grid into an open editor, and the user's choice into a
 * new cell, a stored text and commands. A click finds the row's catalogue entry, reads its value
 * cell into what the view shows, and keeps the entry in open_; while that is set, further row
 * clicks and grid keys are ignored. confirm reads the view back, closes the editor, updates grid
 * and text table, and sends last. It also records the written row, name and previous value, which
 * restorePreviousValue uses after a rejected write.
 */
#include "parameters/editor/ParameterEditor.h"

#include "parameters/ParameterAliases.h"
#include "parameters/ParameterStore.h"

#include <algorithm>

namespace editor {

namespace {

constexpr QChar kEnter = QLatin1Char('\r');
constexpr QChar kEscape = QChar(0x1b);

// Main window help context while no editor is open.
constexpr int kIdleHelp = 1;
// The three exclusive boxes of the three-way editor.
constexpr int kExclusiveBoxes = 3;
// Both stacked editors borrow the option list for one of their groups.
constexpr int kStackOptionsInList = 2;

// openBits copies EditorState::boxes into BitBoxes::checked index by index and clamps the count to
// kMaxBits alone, so the two arrays must have the same length.
static_assert(kBoxCount == kMaxBits);

// The help-context tail of a click (step 6): prefix or exact name -> grid help context.
struct HelpTail {
    const char* name;
    bool prefix;
    int context;
};
// helpTail stops at the first match. No name can match two of these entries, so their order does
// not matter; a new prefix that overlaps another entry would change that.
const HelpTail kHelpTail[] = {
    {"R", true, 1080}, {"D", true, 1100}, {"O", true, 1201},  {"A", false, 138},
    {"V", false, 91},  {"W", false, 47},  {"B", false, 1096},
};

// Names that fail this test, such as those starting with D or O, open nothing, but rowClicked
// still gives them their context through helpTail.
bool opensEditor(const QString& name) {
    return name.startsWith(QLatin1Char('P')) || name.startsWith(QLatin1Char('R')) || name == QLatin1String("V") ||
           name == QLatin1String("W") || name == QLatin1String("A") || name == QLatin1String("B");
}

// Narrower than opensEditor: P0, B and the names starting with R are left out, so a key on those
// rows neither selects a parameter nor re-sends a value.
bool selectsOnKey(const QString& name) {
    return name != QLatin1String("P0") && (name.startsWith(QLatin1Char('P')) || name == QLatin1String("A") ||
                                           name == QLatin1String("V") || name == QLatin1String("W"));
}

}

// The shared parts, the grid and the view are kept as references, so they must outlive the editor.
ParameterEditor::ParameterEditor(ParametersShared& params, TextsShared& texts, LinkShared& link,
                                 ControllerShared& controller, const ServiceShared& service, ParamGrid& grid,
                                 ParameterEditorView& view, SendFn send, PortOpenFn portOpen)
    : params_(params), texts_(texts), link_(link), controller_(controller), service_(service), grid_(grid), view_(view),
      send_(std::move(send)), portOpen_(std::move(portOpen)) {}

ParameterEditor::ParameterEditor(Shared& s, ParamGrid& grid, ParameterEditorView& view, SendFn send,
                                 PortOpenFn portOpen)
    : ParameterEditor(s, s, s, s, s, grid, view, std::move(send), std::move(portOpen)) {}

// After the alias mapping "P1053" gives 1053, while "P" alone, "Pabc" and "P-5" give nullopt. The
// first character is dropped without being compared, so callers that care about it test the name
// themselves.
std::optional<int> ParameterEditor::parameterOfName(const QString& name) {
    const QString p = params::inverseAlias(name);
    if (p.size() < 2) return std::nullopt;
    bool ok = false;
    const int n = p.mid(1).toInt(&ok, 10);
    if (!ok || n < 0) return std::nullopt;
    return n;
}

// ---------------------------------------------------------------- opening

void ParameterEditor::rowClicked(int col, int row) {
    if (isOpen()) return;  // the grid is disabled while an editor is open
    const QString name = grid_.cell(ParamGrid::colName, row);
    if (col == ParamGrid::colDescription) {
        if (const auto n = parameterOfName(name)) {
            SelectedParameter = *n;
            view_.setWindowHelp(*n);
            view_.setGridHelp(*n);
        }
        // Returning here skips helpTail, so a click on the description leaves the parameter number
        // as the grid's context.
        return;
    }
    if (opensEditor(name)) {
        if (const auto n = parameterOfName(name)) {
            SelectedParameter = *n;
            view_.setWindowHelp(*n);
            view_.setGridHelp(*n);
            const EditorEntry& e = editorEntry(*n);
            // Set before the switch because the open functions read the value cell of row_;
            // openBits may move it to another row.
            row_ = row;
            bool opened = false;
            switch (e.kind) {
            case EditorKind::None: break;
            case EditorKind::DisplayOnly: openDisplayOnly(e); break;
            case EditorKind::Numeric: opened = openNumeric(e); break;
            case EditorKind::Options:
            case EditorKind::SignedChoice: opened = openOptions(e); break;
            case EditorKind::Bits:
            case EditorKind::ThreeWayBits: opened = openBits(e); break;
            case EditorKind::StackedBits: opened = openStacked(e); break;
            case EditorKind::Command: runCommand(e); break;
            }
            // opened stays false for entries without an editor, for display-only and command
            // entries, and when openBits cannot find its row. open_ then stays null and the window
            // is not locked.
            if (opened) {
                open_ = &e;
                touched_ = false;
                view_.setRestOfWindowEnabled(false);
            }
        }
    }
    // Runs last so that its context replaces the one set above: a name starting with R ends with
    // 1080 in the grid, whatever its parameter number.
    helpTail(name);
}

// The editor's own help context goes with what it shows (editorHelp);
// the main window's is set here.
void ParameterEditor::applyHelp(const EditorEntry& e, std::optional<int>* editorHelp) {
    if (e.editorHelp != kKeep) {
        const int context = e.editorHelp == kOwnNumber ? e.parameter : e.editorHelp;
        // Kinds shown through a struct pass a pointer, so the context travels with what the view
        // shows. The value field and display-only entries have no such struct and pass null, which
        // sends it to the grid.
        if (editorHelp)
            *editorHelp = context;
        else
            view_.setGridHelp(context);
    }
    if (e.mainHelp != kKeep) view_.setWindowHelp(e.mainHelp);
}

void ParameterEditor::helpTail(const QString& name) {
    for (const HelpTail& t : kHelpTail) {
        const QLatin1String n(t.name);
        if (t.prefix ? name.startsWith(n) : name == n) {
            view_.setGridHelp(t.context);
            return;
        }
    }
}

// Returns false, so rowClicked does not treat the entry as open; the grid is left enabled.
bool ParameterEditor::openDisplayOnly(const EditorEntry& e) {
    view_.setGridEnabled(false);
    view_.setGridEnabled(true);
    applyHelp(e, nullptr);
    return false;
}

bool ParameterEditor::openNumeric(const EditorEntry& e) {
    // The cell text is shown unchanged, even when it is no number. opened_ is not refreshed here,
    // which is harmless because confirm reads it only for the other kinds.
    view_.showValueField(grid_.cell(ParamGrid::colValue, row_));
    applyHelp(e, nullptr);
    return true;
}

bool ParameterEditor::openOptions(const EditorEntry& e) {
    opened_ = stateForValue(e, grid_.cell(ParamGrid::colValue, row_));
    // For a signed choice the masked position stands for no value: by the mapping R + |v| with R =
    // 4, -1 selects option 5 and 3 selects option 3, so option 4 would be minus zero.
    ChoiceList list{.parameter = e.parameter,
                    .caption = resolveText(e.caption, texts_),
                    .hint = resolveText(e.hint, texts_),
                    .columns = e.columns,
                    .options = optionTexts(e, texts_, params_),
                    .selected = opened_.option,
                    .maskedOption = e.kind == EditorKind::SignedChoice ? e.hiddenPosition : -1};
    applyHelp(e, &list.help);
    params_.EditorItemCount = int(list.options.size());
    view_.showChoices(list);
    return true;
}

// Tries the hint first, so it wins if a name stands in several rows; otherwise the first match
// counts. Row 0 is never searched, which leaves 0 free to mean "not found".
int ParameterEditor::locateRow(const QString& name, int hint) const {
    if (hint >= 1 && hint <= params::kListRows && grid_.cell(ParamGrid::colName, hint) == name) return hint;
    for (int r = 1; r <= params::kListRows; ++r)
        if (grid_.cell(ParamGrid::colName, r) == name) return r;
    return 0;
}

bool ParameterEditor::openBits(const EditorEntry& e) {
    if (e.fullViewFirst && !params_.FullViewShown) {
        // The full view first, then the row where this parameter stands in it.
        view_.showFullView();
        const QString name = QStringLiteral("P%1").arg(e.parameter);
        // Parameter 1063 gives index 3 and so the hint MaskRows[3]. Outside the table the hint is
        // 0, which locateRow rejects before it scans every list row.
        const int index = e.parameter - 1060;
        const int hint = index >= 0 && index < int(params_.MaskRows.size()) ? params_.MaskRows[index] : 0;
        const int r = locateRow(name, hint);
        if (r == 0) return false;  // not in the list: nothing to edit
        // The clicked row number belongs to the view shown before, so row_ must change before the
        // value cell is read below.
        row_ = r;
        view_.selectGridRow(r);
    }
    opened_ = stateForValue(e, grid_.cell(ParamGrid::colValue, row_));
    BitBoxes boxes{.parameter = e.parameter, .caption = resolveText(e.caption, texts_)};
    applyHelp(e, &boxes.help);
    const QStringList captions = optionTexts(e, texts_, params_);
    const int count = std::clamp(e.bits, 0, kMaxBits);
    // value(k) gives an empty text when captions run short, so the number of boxes follows the
    // entry: 8 bits with 6 captions still make 8 boxes.
    for (int k = 0; k < count; ++k) boxes.captions << captions.value(k);
    for (int k = 0; k < count; ++k) boxes.checked[k] = opened_.boxes[k];
    if (e.kind == EditorKind::ThreeWayBits)
        for (int i = 0; i < kExclusiveBoxes; ++i) boxes.enabled[i] = opened_.enabled[i];
    view_.showBitBoxes(boxes);
    return true;
}

bool ParameterEditor::openStacked(const EditorEntry& e) {
    opened_ = stateForValue(e, grid_.cell(ParamGrid::colValue, row_));
    ChoiceStack stack{.parameter = e.parameter};
    applyHelp(e, &stack.help);
    for (int i = 0; i < e.groups.size(); ++i) {
        const StackedGroup& g = e.groups.at(i);
        // A group without a choice in opened_ gets -1 and opens with nothing selected, so a short
        // list is never read past its end.
        stack.groups << TwoChoices{.caption = resolveText(g.caption, texts_),
                                   .hint = resolveText(g.hint, texts_),
                                   .first = resolveText(g.first, texts_),
                                   .second = resolveText(g.second, texts_),
                                   .selected = i < opened_.choices.size() ? opened_.choices.at(i) : -1};
    }
    params_.EditorItemCount = kStackOptionsInList;
    view_.showChoiceStack(stack);
    return true;
}

void ParameterEditor::runCommand(const EditorEntry& e) {
    if (service_.MasterMode) return;
    const int parameter = e.parameter;
    // The answers may arrive after this function has returned, so they capture the parameter
    // number and look the entry up again. They also capture this, so the editor must still exist
    // then. The command goes out only after Yes and then OK, to the address valid at that moment.
    view_.ask(EditorQuestion::YesNo, texts_.text(e.confirmText), [this, parameter](bool yes) {
        if (!yes) return;
        const EditorEntry& entry = editorEntry(parameter);
        view_.ask(EditorQuestion::OkCancel, texts_.text(entry.warningText), [this, parameter](bool ok) {
            if (ok) send(commandOf(editorEntry(parameter), link_.DriveAddress));
        });
    });
}

// ---------------------------------------------------------------- OK, Cancel

EditorState ParameterEditor::readState(const EditorEntry& e) const {
    EditorState s;
    switch (e.kind) {
    case EditorKind::Options:
    case EditorKind::SignedChoice: s.option = view_.chosenOption(); break;
    case EditorKind::Bits:
    case EditorKind::ThreeWayBits:
        // Boxes beyond the entry's bits stay false, so they add nothing to the value.
        for (int k = 0; k < e.bits && k < kMaxBits; ++k) s.boxes[k] = view_.boxChecked(k);
        break;
    case EditorKind::StackedBits:
        for (int i = 0; i < e.groups.size(); ++i) s.choices << view_.chosenInStack(i);
        break;
    default: break;
    }
    return s;
}

void ParameterEditor::confirm() {
    if (!open_) return;
    const EditorEntry& e = *open_;

    // Checked before anything is read or written, so a refusal leaves cell and text table as they
    // were. Without a connection, or without a portOpen_ callback, the write goes ahead.
    if (link_.Connected && portOpen_ && !portOpen_()) {
        closeEditor(false);
        view_.showNotice(EditorNotice::LineClosed);
        return;
    }

    std::optional<QString> value;
    int option = -1;
    if (e.kind == EditorKind::Numeric) {
        const QString typed = view_.valueFieldText();
        const valueinput::Check check = valueinput::checkNumericEntry(typed);
        if (!check.ok()) {
            view_.showEntryProblem(check);
            return;
        }
        value = typed;
    } else {
        const EditorState chosen = readState(e);
        option = chosen.option;
        // If the cell held a value past the options, the last option is shown although it is not
        // the value. Without a click, value stays empty here and that option is not written.
        if (touched_ || opened_.exact) value = valueForState(e, chosen);
        if (!value) {
            closeEditor(false);
            view_.showNotice(EditorNotice::NothingChosen);
            return;
        }
    }

    // Everything needed from the view has been read by now, since hiding drops its options. This
    // clears open_, but e still refers to the catalogue entry and row_ keeps its row.
    closeEditor(true);
    const QString name = grid_.cell(ParamGrid::colName, row_);
    storeValue(name, *value);
    SelectedParameter = parameterOfName(name).value_or(e.parameter);
    // Must come before setValueCell, which overwrites the cell this is taken from.
    PreviousValue = grid_.cell(ParamGrid::colValue, row_);
    setValueCell(row_, *value);
    // Kept apart from row_, which the next click changes while the reply to this write may still
    // be pending.
    writtenRow_ = row_;
    writtenName_ = name;
    if (e.setsP1017Is2) controller_.P1017Is2 = option == e.flagPosition;
    // Sent last, so that the previous value and written row are already recorded if a send fails
    // at once. The order of the list matters: a writeFirst command precedes the value.
    for (const Command& c : writeCommands(SelectedParameter, link_.DriveAddress, *value)) send(c);
}

void ParameterEditor::cancel() {
    closeEditor(false);
}

void ParameterEditor::closeEditor(bool afterOk) {
    view_.setWindowHelp(kIdleHelp);
    view_.hideEditor(afterOk);
    view_.setRestOfWindowEnabled(true);
    params_.EditorItemCount = 0;
    // boxClicked may have left some of these boxes disabled. The test needs open_, so it has to
    // stand before the reset below.
    if (open_ && open_->kind == EditorKind::ThreeWayBits)
        for (int i = 0; i < kExclusiveBoxes; ++i) view_.setBoxEnabled(i, true);
    open_ = nullptr;
    touched_ = false;
}

// ---------------------------------------------------------------- keys, clicks

bool ParameterEditor::valueFieldKey(QChar key) {
    if (service_.MasterMode) return false;
    if (key == kEnter) {
        confirm();
        return true;
    }
    if (key == kEscape) {
        cancel();
        return true;
    }
    return false;
}

void ParameterEditor::gridKey(int row, QChar key) {
    if (isOpen()) return;
    const QString name = grid_.cell(ParamGrid::colName, row);
    std::optional<int> parameter;
    if (selectsOnKey(name)) {
        parameter = parameterOfName(name);
        // Any key moves the selection to this row, not just Enter.
        if (parameter) SelectedParameter = *parameter;
    }
    if (key != kEnter || !parameter || !resendsOnEnter(*parameter)) return;
    // Stricter than confirm: without a portOpen_ callback nothing is sent.
    if (!link_.Connected || !portOpen_ || !portOpen_()) return;
    const QString value = grid_.cell(ParamGrid::colValue, row);
    if (value.isEmpty() || !valueinput::isNumericEntry(value)) return;
    send(resendCommand(*parameter, link_.DriveAddress, value));
}

void ParameterEditor::optionClicked() {
    if (open_) touched_ = true;
}

void ParameterEditor::boxClicked(int bit) {
    if (!open_) return;
    touched_ = true;
    if (open_->kind != EditorKind::ThreeWayBits || bit < 0 || bit >= kExclusiveBoxes) return;
    // Checking box 1 disables boxes 0 and 2, and unchecking it enables them again, so the user
    // cannot check two of the three. Boxes from 3 up stay independent.
    const bool checked = view_.boxChecked(bit);
    for (int other = 0; other < kExclusiveBoxes; ++other)
        if (other != bit) view_.setBoxEnabled(other, !checked);
}

// ---------------------------------------------------------------- restore

void ParameterEditor::restorePreviousValue() {
    if (!link_.EditorWriteFailed) return;
    // Before the first write both are unset, and only the flag is cleared.
    if (!writtenName_.isEmpty() || writtenRow_ != 0) {
        // The row is looked up again by name because the grid may show another view by now. If the
        // name is not in it, the text table still gets the old value back.
        const int r = locateRow(writtenName_, writtenRow_);
        if (r != 0) setValueCell(r, PreviousValue);
        storeValue(writtenName_, PreviousValue);
    }
    link_.EditorWriteFailed = false;
}

void ParameterEditor::setValueCell(int row, const QString& value) {
    // The grid model and the window's copy are separate; setting just one would let the display
    // and later reads of the cell disagree.
    grid_.setCell(ParamGrid::colValue, row, value);
    view_.setGridCell(ParamGrid::colValue, row, value);
}

void ParameterEditor::storeValue(const QString& name, const QString& value) {
    params::Parameterwert_in_Par_Text(texts_, value, name);
}

void ParameterEditor::send(const Command& c) {
    if (send_) send_(c);
}

}
