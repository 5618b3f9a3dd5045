#include "parameters/editor/ParameterEditor.h"

#include "parameters/ParameterAliases.h"
#include "parameters/ParameterStore.h"

#include <algorithm>

namespace editor {

namespace {

using C = EditorControl;

constexpr QChar kEnter = QLatin1Char('\r');
constexpr QChar kEscape = QChar(0x1b);

// The common layout every editor opens with.
constexpr int kEditorTop = 100;
constexpr int kOptionListHeight = 129;
constexpr int kNumericTop = 300;
constexpr int kButtonsBelowPanel = 8;
constexpr int kButton9Indent = 10;
constexpr int kButtonGap = 5;
// Check box widths: beside the right column, or across the group box.
constexpr int kLeftColumnGap = 5;
constexpr int kBoxMargin = 7;
constexpr int kBoxRowsExtra = 8;
// The mask panel of the signed choices: left of the list plus this, by window width.
constexpr int kNarrowWindow = 901;
constexpr int kMaskLeftNarrow = 110;
constexpr int kMaskLeftWide = 125;
// Main window help context while no editor is open.
constexpr int kIdleHelp = 1;

const C kRadioGroups[] = {C::RadioGroup1, C::RadioGroup2, C::RadioGroup3, C::RadioGroup4, C::RadioGroup5,
                          C::RadioGroup7, C::RadioGroup8, C::RadioGroup9, C::RadioGroup10};

// Window_enable: what the open editor disables.
const C kWindowControls[] = {C::StringGrid2, C::ManualWindow, C::Button3,    C::Button5,  C::Button8,
                             C::Sprache1,    C::Datei1,       C::Parameter1, C::Manuell1, C::Achse1,
                             C::Terminal1,   C::Beenden2,     C::Master1};

// The help-context tail of a click (step 6): prefix or exact name -> grid help context.
struct HelpTail {
    const char* name;
    bool prefix;
    int context;
};
const HelpTail kHelpTail[] = {
    {"R", true, 1080}, {"D", true, 1100}, {"O", true, 1201},  {"A", false, 138},
    {"V", false, 91},  {"W", false, 47},  {"B", false, 1096},
};

bool opensEditor(const QString& name) {
    return name.startsWith(QLatin1Char('P')) || name.startsWith(QLatin1Char('R')) || name == QLatin1String("V") ||
           name == QLatin1String("W") || name == QLatin1String("A") || name == QLatin1String("B");
}

bool selectsOnKey(const QString& name) {
    return name != QLatin1String("P0") && (name.startsWith(QLatin1Char('P')) || name == QLatin1String("A") ||
                                           name == QLatin1String("V") || name == QLatin1String("W"));
}

}

ParameterEditor::ParameterEditor(ParametersShared& params, TextsShared& texts, LinkShared& link,
                                 ControllerShared& controller, const ServiceShared& service, ParamGrid& grid,
                                 ParameterEditorView& view, SendFn send, PortOpenFn portOpen)
    : params_(params), texts_(texts), link_(link), controller_(controller), service_(service), grid_(grid), view_(view),
      send_(std::move(send)), portOpen_(std::move(portOpen)) {}

ParameterEditor::ParameterEditor(Shared& s, ParamGrid& grid, ParameterEditorView& view, SendFn send,
                                 PortOpenFn portOpen)
    : ParameterEditor(s, s, s, s, s, grid, view, std::move(send), std::move(portOpen)) {}

std::optional<int> ParameterEditor::parameterOfName(const QString& name) {
    const QString p = params::inverseAlias(name);
    if (p.size() < 2) return std::nullopt;
    bool ok = false;
    const int n = p.mid(1).toInt(&ok, 10);
    if (!ok || n < 0) return std::nullopt;
    return n;
}

// ---------------------------------------------------------------- opening

void ParameterEditor::StringGrid2Click(int col, int row) {
    if (isOpen()) return;  // the grid is disabled while an editor is open
    const QString name = grid_.cell(ParamGrid::colName, row);
    if (col == ParamGrid::colDescription) {
        if (const auto n = parameterOfName(name)) {
            SelectedParameter = *n;
            view_.setHelpContext(C::MainWindow, *n);
            view_.setHelpContext(C::StringGrid2, *n);
        }
        return;
    }
    if (opensEditor(name)) {
        commonLayout();
        if (const auto n = parameterOfName(name)) {
            SelectedParameter = *n;
            view_.setHelpContext(C::MainWindow, *n);
            view_.setHelpContext(C::StringGrid2, *n);
            const EditorEntry& e = editorEntry(*n);
            row_ = row;
            bool opened = false;
            switch (e.kind) {
            case EditorKind::None: break;
            case EditorKind::DisplayOnly: openDisplayOnly(e); break;
            case EditorKind::Numeric: opened = openNumeric(e); break;
            case EditorKind::Options:
            case EditorKind::SignedChoice: opened = openOptions(e); break;
            case EditorKind::Bits: opened = openBits(e); break;
            case EditorKind::ThreeWayBits: opened = openThreeWay(e); break;
            case EditorKind::StackedBits: opened = openStacked(e); break;
            case EditorKind::Command: runCommand(e); break;
            }
            if (opened) {
                open_ = &e;
                touched_ = false;
            }
        }
    }
    helpTail(name);
}

void ParameterEditor::commonLayout() {
    view_.setColumns(C::RadioGroup1, 1);
    view_.setHeight(C::RadioGroup1, kOptionListHeight);
    view_.setTop(C::RadioGroup1, kEditorTop);
    view_.setTop(C::GroupBox1, kEditorTop);
    const int left = view_.geometry(C::StringGrid2).right();
    view_.setLeft(C::GroupBox1, left);
    for (C g : kRadioGroups) view_.setLeft(g, left);
    view_.setLeft(C::GroupBox2, left);
    view_.setLeft(C::Panel1, left);
    const int button9 = left + kButton9Indent;
    view_.setLeft(C::Button9, button9);
    view_.setLeft(C::Button10, button9 + view_.geometry(C::Button9).width + kButtonGap);
}

void ParameterEditor::applyHelp(const EditorEntry& e, EditorControl editorControl) {
    if (e.editorHelp != kKeep)
        view_.setHelpContext(editorControl, e.editorHelp == kOwnNumber ? e.parameter : e.editorHelp);
    if (e.mainHelp != kKeep) view_.setHelpContext(C::MainWindow, e.mainHelp);
}

void ParameterEditor::helpTail(const QString& name) {
    for (const HelpTail& t : kHelpTail) {
        const QLatin1String n(t.name);
        if (t.prefix ? name.startsWith(n) : name == n) {
            view_.setHelpContext(C::StringGrid2, t.context);
            return;
        }
    }
}

bool ParameterEditor::openDisplayOnly(const EditorEntry& e) {
    view_.setEnabled(C::StringGrid2, false);
    view_.setEnabled(C::StringGrid2, true);
    applyHelp(e, C::StringGrid2);
    return false;
}

void ParameterEditor::placeButtonsAt(int panelTop) {
    view_.setTop(C::Panel1, panelTop);
    view_.setTop(C::Button9, panelTop + kButtonsBelowPanel);
    view_.setTop(C::Button10, panelTop + kButtonsBelowPanel);
}

bool ParameterEditor::openNumeric(const EditorEntry& e) {
    view_.setTop(C::GroupBox2, kNumericTop);
    view_.setText(C::Edit1, grid_.cell(ParamGrid::colValue, row_));
    view_.showEntryProblem({});
    view_.setVisible(C::GroupBox2, true);
    placeButtonsAt(view_.geometry(C::GroupBox2).bottom());
    view_.setVisible(C::Panel1, true);
    view_.setVisible(C::Button9, true);
    view_.setVisible(C::Button10, true);
    Window_enable(false);
    applyHelp(e, C::StringGrid2);
    view_.setFocus(C::Edit1);
    return true;
}

bool ParameterEditor::openOptions(const EditorEntry& e) {
    init_parameter_aendern(true);
    view_.setCaption(C::RadioGroup1, resolveText(e.caption, texts_));
    view_.setHint(C::RadioGroup1, resolveText(e.hint, texts_));
    applyHelp(e, C::RadioGroup1);
    view_.setColumns(C::RadioGroup1, e.columns);
    if (e.top != kKeep) view_.setTop(C::RadioGroup1, e.top);
    if (e.height != kKeep) view_.setHeight(C::RadioGroup1, e.height);
    // Nothing of an earlier editor may stay in the list.
    view_.removeOptions(C::RadioGroup1, view_.optionCount(C::RadioGroup1));
    params_.EditorItemCount = 0;
    for (const QString& option : optionTexts(e, texts_, params_)) view_.addOption(C::RadioGroup1, option);
    params_.EditorItemCount += e.optionCount();
    opened_ = stateForValue(e, grid_.cell(ParamGrid::colValue, row_));
    view_.setSelectedOption(C::RadioGroup1, opened_.option);
    if (e.kind == EditorKind::SignedChoice) {
        const Rect list = view_.geometry(C::RadioGroup1);
        const bool narrow = view_.geometry(C::MainWindow).width < kNarrowWindow;
        view_.setTop(e.maskPanel, list.top + e.maskTopOffset);
        view_.setLeft(e.maskPanel, list.left + (narrow ? kMaskLeftNarrow : kMaskLeftWide));
        view_.setVisible(e.maskPanel, true);
    }
    Platzieren_RadioGroup();
    return true;
}

int ParameterEditor::locateRow(const QString& name, int hint) const {
    if (hint >= 1 && hint <= params::kListRows && grid_.cell(ParamGrid::colName, hint) == name) return hint;
    for (int r = 1; r <= params::kListRows; ++r)
        if (grid_.cell(ParamGrid::colName, r) == name) return r;
    return 0;
}

void ParameterEditor::setBoxesShown(int count, int width) {
    for (int k = 0; k < kMaxBits; ++k) {
        const C box = checkBoxForBit(k);
        const bool used = k < count;
        if (used) {
            // Only the left column takes the width; the right one keeps its own.
            if (k < 8) view_.setWidth(box, width);
            view_.setEnabled(box, true);
        }
        view_.setVisible(box, used);
    }
}

bool ParameterEditor::openBits(const EditorEntry& e) {
    if (e.fullViewFirst && !params_.FullViewShown) {
        // The full view first, then the row where this parameter stands in it.
        view_.showFullView();
        const QString name = QStringLiteral("P%1").arg(e.parameter);
        const int index = e.parameter - 1060;
        const int hint = index >= 0 && index < int(params_.MaskRows.size()) ? params_.MaskRows[index] : 0;
        const int r = locateRow(name, hint);
        if (r == 0) return false;  // not in the list: nothing to edit
        row_ = r;
        view_.selectGridRow(r);
    }
    init_parameter_aendern(false);
    if (e.top != kKeep) view_.setTop(C::GroupBox1, e.top);
    view_.setCaption(C::GroupBox1, resolveText(e.caption, texts_));
    applyHelp(e, C::GroupBox1);
    view_.setHeight(C::GroupBox1, view_.geometry(C::CheckBox1).height * e.boxRows + kBoxRowsExtra);
    if (e.bits == kMaxBits) {
        setBoxesShown(kMaxBits, view_.geometry(C::GroupBox1).width - kBoxMargin);
        checkbox10_17_visible(true);
    } else {
        setBoxesShown(e.bits, view_.geometry(C::GroupBox1).width - kBoxMargin);
    }
    const QStringList captions = optionTexts(e, texts_, params_);
    for (int k = 0; k < e.bits && k < captions.size(); ++k) view_.setCaption(checkBoxForBit(k), captions.at(k));
    opened_ = stateForValue(e, grid_.cell(ParamGrid::colValue, row_));
    int shown = 0;
    for (int k = 0; k < kMaxBits; ++k)
        if (opened_.boxes[k]) shown |= 1 << k;
    checkbox_werte(shown);
    Platzieren_Groupbox();
    return true;
}

bool ParameterEditor::openThreeWay(const EditorEntry& e) {
    init_parameter_aendern(false);
    if (e.top != kKeep) view_.setTop(C::GroupBox1, e.top);
    view_.setCaption(C::GroupBox1, resolveText(e.caption, texts_));
    applyHelp(e, C::GroupBox1);
    view_.setHeight(C::GroupBox1, view_.geometry(C::CheckBox1).height * e.boxRows + kBoxRowsExtra);
    setBoxesShown(e.bits, view_.geometry(C::GroupBox1).width - kBoxMargin);
    const QStringList captions = optionTexts(e, texts_, params_);
    for (int k = 0; k < e.bits && k < captions.size(); ++k) view_.setCaption(checkBoxForBit(k), captions.at(k));
    opened_ = stateForValue(e, grid_.cell(ParamGrid::colValue, row_));
    for (int k = 0; k < kMaxBits; ++k) view_.setChecked(checkBoxForBit(k), k < e.bits && opened_.boxes[k]);
    for (int i = 0; i < 3; ++i) view_.setEnabled(checkBoxForBit(i), opened_.enabled[i]);
    Platzieren_Groupbox();
    return true;
}

bool ParameterEditor::openStacked(const EditorEntry& e) {
    init_parameter_aendern(true);
    const int h = view_.smallGroupHeight();
    const Rect group4 = view_.geometry(C::RadioGroup4);
    opened_ = stateForValue(e, grid_.cell(ParamGrid::colValue, row_));
    params_.EditorItemCount = 0;
    stackedUsed_.clear();
    int top = e.stackTop;
    for (int i = 0; i < e.groups.size(); ++i) {
        const StackedGroup& g = e.groups.at(i);
        view_.removeOptions(g.group, view_.optionCount(g.group));
        view_.setCaption(g.group, resolveText(g.caption, texts_));
        view_.setHint(g.group, resolveText(g.hint, texts_));
        applyHelp(e, g.group);
        view_.setColumns(g.group, 1);
        if (g.placeLikeGroup4) {
            view_.setLeft(g.group, group4.left);
            view_.setWidth(g.group, group4.width);
        }
        view_.setTop(g.group, top);
        view_.setHeight(g.group, h);
        view_.addOption(g.group, resolveText(g.first, texts_));
        view_.addOption(g.group, resolveText(g.second, texts_));
        if (g.group == C::RadioGroup1) params_.EditorItemCount += 2;
        view_.setSelectedOption(g.group, i < opened_.choices.size() ? opened_.choices.at(i) : -1);
        view_.setVisible(g.group, true);
        stackedUsed_ << g.group;
        top += h;
    }
    placeButtonsAt(top);
    return true;
}

void ParameterEditor::runCommand(const EditorEntry& e) {
    if (service_.MasterMode) return;
    const int parameter = e.parameter;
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
    case EditorKind::SignedChoice: s.option = view_.selectedOption(C::RadioGroup1); break;
    case EditorKind::Bits:
    case EditorKind::ThreeWayBits:
        for (int k = 0; k < e.bits && k < kMaxBits; ++k) s.boxes[k] = view_.isChecked(checkBoxForBit(k));
        break;
    case EditorKind::StackedBits:
        for (const StackedGroup& g : e.groups) s.choices << view_.selectedOption(g.group);
        break;
    default: break;
    }
    return s;
}

void ParameterEditor::Button9Click() {
    if (!open_) return;
    const EditorEntry& e = *open_;

    if (link_.Connected && portOpen_ && !portOpen_()) {
        closeEditor(false);
        view_.showNotice(EditorNotice::LineClosed);
        return;
    }

    std::optional<QString> value;
    int option = -1;
    if (e.kind == EditorKind::Numeric) {
        const QString typed = view_.text(C::Edit1);
        const valueinput::Check check = valueinput::checkNumericEntry(typed);
        if (!check.ok()) {
            view_.showEntryProblem(check);
            view_.setFocus(C::Edit1);
            return;
        }
        value = typed;
    } else {
        const EditorState chosen = readState(e);
        option = chosen.option;
        if (touched_ || opened_.exact) value = valueForState(e, chosen);
        if (!value) {
            closeEditor(false);
            view_.showNotice(EditorNotice::NothingChosen);
            return;
        }
    }

    closeEditor(true);
    const QString name = grid_.cell(ParamGrid::colName, row_);
    storeValue(name, *value);
    SelectedParameter = parameterOfName(name).value_or(e.parameter);
    PreviousValue = grid_.cell(ParamGrid::colValue, row_);
    setValueCell(row_, *value);
    writtenRow_ = row_;
    writtenName_ = name;
    if (e.setsP1017Is2) controller_.P1017Is2 = option == e.flagPosition;
    for (const Command& c : writeCommands(SelectedParameter, link_.DriveAddress, *value)) send(c);
}

void ParameterEditor::Button10Click() {
    closeEditor(false);
}

void ParameterEditor::closeEditor(bool afterOk) {
    view_.setHelpContext(C::MainWindow, kIdleHelp);
    for (C c : {C::Button9, C::Button10, C::Panel1, C::Panel2, C::Panel3}) view_.setVisible(c, false);
    for (C g : kRadioGroups) view_.setVisible(g, false);
    view_.setVisible(C::GroupBox1, false);
    view_.setVisible(C::GroupBox2, false);
    view_.showEntryProblem({});
    checkbox10_17_visible(false);
    Window_enable(true);

    view_.removeOptions(C::RadioGroup1, std::max(params_.EditorItemCount, view_.optionCount(C::RadioGroup1)));
    params_.EditorItemCount = 0;

    const EditorEntry* e = open_;
    if (e && e->kind == EditorKind::StackedBits) {
        for (C g : stackedUsed_)
            if (g != C::RadioGroup1) view_.removeOptions(g, view_.optionCount(g));
        stackedUsed_.clear();
        view_.setTop(C::Panel1, kPanel1RestTop);
        view_.setTop(C::Button9, kButtonRestTop);
        view_.setTop(C::Button10, kButtonRestTop);
    }
    if (e && e->kind == EditorKind::ThreeWayBits)
        for (int i = 0; i < 3; ++i) view_.setEnabled(checkBoxForBit(i), true);
    if (afterOk && e && e->afterOkTop != kKeep) {
        view_.setTop(C::RadioGroup1, e->afterOkTop);
        view_.setHeight(C::RadioGroup1, e->afterOkHeight);
    }
    open_ = nullptr;
    touched_ = false;
}

// ---------------------------------------------------------------- keys, clicks

bool ParameterEditor::Edit1KeyPress(QChar key) {
    if (service_.MasterMode) return false;
    if (key == kEnter) {
        Button9Click();
        return true;
    }
    if (key == kEscape) {
        Button10Click();
        return true;
    }
    return false;
}

void ParameterEditor::StringGrid2KeyPress(int row, QChar key) {
    if (isOpen()) return;
    const QString name = grid_.cell(ParamGrid::colName, row);
    std::optional<int> parameter;
    if (selectsOnKey(name)) {
        parameter = parameterOfName(name);
        if (parameter) SelectedParameter = *parameter;
    }
    if (key != kEnter || !parameter || !resendsOnEnter(*parameter)) return;
    if (!link_.Connected || !portOpen_ || !portOpen_()) return;
    const QString value = grid_.cell(ParamGrid::colValue, row);
    if (value.isEmpty() || !valueinput::isNumericEntry(value)) return;
    send(resendCommand(*parameter, link_.DriveAddress, value));
}

void ParameterEditor::RadioGroupClick(EditorControl) {
    if (open_) touched_ = true;
}

void ParameterEditor::CheckBoxClick(EditorControl box) {
    if (!open_) return;
    touched_ = true;
    if (open_->kind != EditorKind::ThreeWayBits) return;
    const C three[] = {C::CheckBox1, C::CheckBox2, C::CheckBox3};
    if (std::find(std::begin(three), std::end(three), box) == std::end(three)) return;
    const bool checked = view_.isChecked(box);
    for (C other : three)
        if (other != box) view_.setEnabled(other, !checked);
}

// ---------------------------------------------------------------- restore

void ParameterEditor::restorePreviousValue() {
    if (!link_.EditorWriteFailed) return;
    if (!writtenName_.isEmpty() || writtenRow_ != 0) {
        const int r = locateRow(writtenName_, writtenRow_);
        if (r != 0) setValueCell(r, PreviousValue);
        storeValue(writtenName_, PreviousValue);
    }
    link_.EditorWriteFailed = false;
}

void ParameterEditor::setValueCell(int row, const QString& value) {
    grid_.setCell(ParamGrid::colValue, row, value);
    view_.setGridCell(ParamGrid::colValue, row, value);
}

void ParameterEditor::storeValue(const QString& name, const QString& value) {
    params::Parameterwert_in_Par_Text(texts_, value, name);
}

void ParameterEditor::send(const Command& c) {
    if (send_) send_(c);
}

// ---------------------------------------------------------------- routines

void ParameterEditor::Window_enable(bool on) {
    for (C c : kWindowControls) view_.setEnabled(c, on);
}

void ParameterEditor::init_parameter_aendern(bool useOptions) {
    view_.setVisible(C::RadioGroup1, useOptions);
    view_.setVisible(C::GroupBox1, !useOptions);
    view_.setFocus(useOptions ? C::RadioGroup1 : C::GroupBox1);
    view_.setVisible(C::Button9, true);
    view_.setVisible(C::Button10, true);
    view_.setVisible(C::Panel1, true);
    Window_enable(false);
}

void ParameterEditor::checkbox_werte(int v) {
    for (int k = 0; k < kMaxBits; ++k) view_.setChecked(checkBoxForBit(k), (v >> k) & 1);
}

void ParameterEditor::checkbox10_17_visible(bool on) {
    const int width =
        on ? view_.geometry(C::CheckBox10).left - kLeftColumnGap : view_.geometry(C::GroupBox1).width - kBoxMargin;
    for (int k = 0; k < 8; ++k) view_.setWidth(checkBoxForBit(k), width);
    for (int k = 6; k < kMaxBits; ++k) view_.setVisible(checkBoxForBit(k), on);
}

void ParameterEditor::Platzieren_RadioGroup() {
    placeButtonsAt(view_.geometry(C::RadioGroup1).bottom());
}

void ParameterEditor::Platzieren_Groupbox() {
    placeButtonsAt(view_.geometry(C::GroupBox1).bottom());
}

}
