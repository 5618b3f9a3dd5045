/*
 * Two lookups without state for the controls of the editor: one finds the check box that stands
 * for a bit, the other gives a control's name as text. They can be chained, so bit 8 leads to
 * "CheckBox10".
 */
#include "parameters/editor/ParameterEditorView.h"

namespace editor {

// Bits 0 to 7 map to CheckBox1 to CheckBox8 and bits 8 to 15 to CheckBox10 to CheckBox17, as the
// numbering skips 9. Bit 7 gives CheckBox1 + 7 = CheckBox8, and bit 15 gives CheckBox10 + 15 - 8 =
// CheckBox17. The arithmetic needs the enumerators of each run to be consecutive and in this
// order.
EditorControl checkBoxForBit(int k) {
    // Out-of-range bits are clamped rather than refused: -3 gives CheckBox1 and 20 gives
    // CheckBox17, so the casts below stay within the two runs.
    if (k < 0) k = 0;
    if (k > 15) k = 15;
    return k < 8 ? EditorControl(int(EditorControl::CheckBox1) + k)
                 : EditorControl(int(EditorControl::CheckBox10) + k - 8);
}

QString controlName(EditorControl c) {
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a control added without a name.
    switch (c) {
    // The two windows are the exceptions here: their text, TForm1 and TForm2, differs from the
    // enumerator's name.
    case EditorControl::MainWindow: return QStringLiteral("TForm1");
    case EditorControl::StringGrid2: return QStringLiteral("StringGrid2");
    case EditorControl::RadioGroup1: return QStringLiteral("RadioGroup1");
    case EditorControl::RadioGroup2: return QStringLiteral("RadioGroup2");
    case EditorControl::RadioGroup3: return QStringLiteral("RadioGroup3");
    case EditorControl::RadioGroup4: return QStringLiteral("RadioGroup4");
    case EditorControl::RadioGroup5: return QStringLiteral("RadioGroup5");
    case EditorControl::RadioGroup7: return QStringLiteral("RadioGroup7");
    case EditorControl::RadioGroup8: return QStringLiteral("RadioGroup8");
    case EditorControl::RadioGroup9: return QStringLiteral("RadioGroup9");
    case EditorControl::RadioGroup10: return QStringLiteral("RadioGroup10");
    case EditorControl::GroupBox1: return QStringLiteral("GroupBox1");
    case EditorControl::GroupBox2: return QStringLiteral("GroupBox2");
    case EditorControl::Edit1: return QStringLiteral("Edit1");
    case EditorControl::Panel1: return QStringLiteral("Panel1");
    case EditorControl::Panel2: return QStringLiteral("Panel2");
    case EditorControl::Panel3: return QStringLiteral("Panel3");
    case EditorControl::Button9: return QStringLiteral("Button9");
    case EditorControl::Button10: return QStringLiteral("Button10");
    case EditorControl::CheckBox1: return QStringLiteral("CheckBox1");
    case EditorControl::CheckBox2: return QStringLiteral("CheckBox2");
    case EditorControl::CheckBox3: return QStringLiteral("CheckBox3");
    case EditorControl::CheckBox4: return QStringLiteral("CheckBox4");
    case EditorControl::CheckBox5: return QStringLiteral("CheckBox5");
    case EditorControl::CheckBox6: return QStringLiteral("CheckBox6");
    case EditorControl::CheckBox7: return QStringLiteral("CheckBox7");
    case EditorControl::CheckBox8: return QStringLiteral("CheckBox8");
    case EditorControl::CheckBox10: return QStringLiteral("CheckBox10");
    case EditorControl::CheckBox11: return QStringLiteral("CheckBox11");
    case EditorControl::CheckBox12: return QStringLiteral("CheckBox12");
    case EditorControl::CheckBox13: return QStringLiteral("CheckBox13");
    case EditorControl::CheckBox14: return QStringLiteral("CheckBox14");
    case EditorControl::CheckBox15: return QStringLiteral("CheckBox15");
    case EditorControl::CheckBox16: return QStringLiteral("CheckBox16");
    case EditorControl::CheckBox17: return QStringLiteral("CheckBox17");
    case EditorControl::ManualWindow: return QStringLiteral("TForm2");
    case EditorControl::Button3: return QStringLiteral("Button3");
    case EditorControl::Button5: return QStringLiteral("Button5");
    case EditorControl::Button8: return QStringLiteral("Button8");
    case EditorControl::Sprache1: return QStringLiteral("Sprache1");
    case EditorControl::Datei1: return QStringLiteral("Datei1");
    case EditorControl::Parameter1: return QStringLiteral("Parameter1");
    case EditorControl::Manuell1: return QStringLiteral("Manuell1");
    case EditorControl::Achse1: return QStringLiteral("Achse1");
    case EditorControl::Terminal1: return QStringLiteral("Terminal1");
    case EditorControl::Beenden2: return QStringLiteral("Beenden2");
    case EditorControl::Master1: return QStringLiteral("Master1");
    }
    // Reached only by a value without a case, such as an integer cast to EditorControl; the result
    // is then a null QString, for which isEmpty() is true.
    return {};
}

}
