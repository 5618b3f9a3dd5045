#pragma once
// The parameter editor catalogue as data: one entry per
// parameter number naming its editor kind, caption, hint, options or box
// captions, value mapping and help contexts. The editor frame
// (ParameterEditor) has its view show what an entry names; where it goes
// on the screen is the display's; the mappings themselves are in
// EditorValues.h.
//
// Texts are patterns: "{n}" stands for text n of the text catalogue in the
// current language, everything else is fixed text ("O1 : {132}" is "O1 : "
// followed by text 132, "{130} 1" is text 130 followed by " 1").
#include "core/Shared.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <map>

namespace editor {

enum class EditorKind {
    None,          // not in the catalogue: no editor, only the help context
    DisplayOnly,   // no editor; the main window's help context is set
    Numeric,       // the value field
    Options,       // a list of options
    SignedChoice,  // a list in two columns, the right one the negatives
    Bits,          // one check box per bit
    ThreeWayBits,  // P1038: three exclusive boxes and two bit boxes
    StackedBits,   // P147, P1140: one two-option group per bit
    Command,       // P1004: a confirmed command instead of an editor
};

// How opening turns the value cell into a selection, and OK the selection
// back into the value written.
enum class ValueMapping {
    None,           // display only, command
    Text,           // numeric: the text typed (ValueInput.h decides if it may go)
    Position,       // option p <-> value p
    ValueSet,       // option p <-> values[p]; other values open otherPosition
    Offset,         // option p <-> value p + offset
    Signed,         // v >= 0 <-> p = v; v < 0 <-> p = R + |v|; R writes "0"
    BitSum,         // box k <-> bit k; OK writes the sum of the checked boxes
    ThreeWay,       // P1038: m + 4 * box 4 + 8 * box 5
    StackedBitSum,  // second option of a group <-> its bit set
};

// Not set: the frame leaves the help context as it is.
constexpr int kKeep = -1;
// ValueSet: a value outside the set opens the option at its own position.
constexpr int kValueIsPosition = -1;
// editorHelp: the parameter number.
constexpr int kOwnNumber = -2;

// One group of a stacked editor: which bit it shows.
struct StackedGroup {
    int bit = 0;
    QString caption{};
    QString first{};   // option for a clear bit
    QString second{};  // option for a set bit
    QString hint{};    // empty: hint emptied
};

struct EditorEntry {
    int parameter = 0;
    EditorKind kind = EditorKind::None;
    ValueMapping mapping = ValueMapping::None;

    // Texts (patterns).
    QString caption{};
    QString hint{};         // empty: an option editor's hint is emptied
    QStringList options{};  // options in order, or box captions from bit 0

    // Options: how many columns the list is filled into.
    int columns = 1;

    // ValueSet.
    QList<int> values{};
    int otherPosition = kValueIsPosition;
    // Offset.
    int offset = 0;
    // Signed: R, the position of the "minus zero" option, which is masked
    // so that it can be neither seen nor chosen.
    int hiddenPosition = -1;

    // Bits: how many.
    int bits = 0;
    // Box captions from ParameterNames[namesFirst + k] instead of `options`.
    int namesFirst = 0;
    // 1060..1066: show the full view first and select the row MaskRows names.
    bool fullViewFirst = false;

    // StackedBits: groups from top to bottom.
    QList<StackedGroup> groups{};

    // Help contexts: the editor's own control (kOwnNumber: the parameter
    // number) and the main window's (kKeep: as the click left it).
    int editorHelp = kOwnNumber;
    int mainHelp = kKeep;

    // OK with option position p sets P1017Is2 to (p == flagPosition) (1017).
    bool setsP1017Is2 = false;
    int flagPosition = -1;
    // Queued (rkPlain) before the editor's write (1152: "P1053=0").
    QByteArray writeFirst{};

    // Command: confirmation text, then warning text, then the body queued.
    int confirmText = 0;
    int warningText = 0;
    QByteArray commandBody{};

    int optionCount() const { return int(options.size()); }
};

// The whole catalogue, by parameter number.
const std::map<int, EditorEntry>& editorCatalogue();
// The entry of a parameter; a parameter not listed gets an entry of kind None.
const EditorEntry& editorEntry(int parameter);

// Parameters whose value Enter in the grid re-sends (ParameterEditor::gridKey).
const QList<int>& enterResendParameters();
bool resendsOnEnter(int parameter);

// A text pattern with "{n}" replaced by text n of the current language; a
// fixed "German|English" pair gives the current language's half.
QString resolveText(const QString& pattern, const TextsShared& texts);
// The text numbers a pattern uses, in order.
QList<int> textNumbers(const QString& pattern);

// The captions of an entry's options or boxes in the current language;
// for namesFirst, the ParameterNames entries.
QStringList optionTexts(const EditorEntry& entry, const TextsShared& texts, const ParametersShared& params);

}
