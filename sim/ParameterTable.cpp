/*
 * Builds the list of parameters the simulated controller knows and finds entries in it by name or
 * number. Rows are appended one after the other in build(), and their position there is both the
 * listing order and the index that lookups return. The list is built once, on first use, and stays
 * constant, so an index remains good for the whole run. Lookups try the name first and the number
 * second, which is how one row answers to both "W" and "P47".
 */
#include "ParameterTable.h"

#include <limits>

namespace {

// The largest signed 32-bit value, 2^31 - 1. Used as -kLong to kLong it gives a symmetric range,
// so -2147483648 lies just outside it. Being a qint64, it can be negated or added to without
// overflow.
constexpr qint64 kLong = 2147483647;

using K = SimParameter::Kind;

// Fills one row from plain literals. The strings are copied into QStrings, so the caller's buffers
// need to live only until the call returns. Nothing here compares the default with min and max; a
// new row has to be consistent by itself. Give the name in upper case, because simParameterIndex()
// raises its query to upper case and then compares exactly.
SimParameter p(const char* name, int number, const char* def, const char* unit, qint64 min, qint64 max,
               const char* meaning, K kind = K::Value, bool decimal = false) {
    // The listed flag has no argument and keeps its default of true; a row that must stay out of
    // the listing is changed after this function returns.
    SimParameter s;
    s.name = QString::fromLatin1(name);
    s.number = number;
    s.defaultValue = QString::fromLatin1(def);
    s.unit = QString::fromLatin1(unit);
    s.min = min;
    s.max = max;
    s.meaning = QString::fromLatin1(meaning);
    s.kind = kind;
    s.decimal = decimal;
    return s;
}

// Numbered parameter "P<n>".
SimParameter n(int number, const char* def, const char* unit, qint64 min, qint64 max, const char* meaning,
               K kind = K::Value, bool decimal = false) {
    // Held in a variable because constData() points into it and p() reads it during the call. For
    // 1010 the name becomes "P1010".
    const QByteArray name = "P" + QByteArray::number(number);
    return p(name.constData(), number, def, unit, min, max, meaning, kind, decimal);
}

// Inserting a row in the middle shifts the index of each row after it and moves the listing lines
// with it. The on/off status word has to stay first, as the header promises.
QList<SimParameter> build() {
    QList<SimParameter> t;
    // Status and motion values first, as the controller lists them.
    t << p("P134", 134, "OFF", "", 0, 1, "Power stage state, ON or OFF", K::StatusWord);
    // Carries a letter name and a number at once: "W" is found by the name pass, "P47" by the
    // number pass. A query for "P47" would fail if the 47 were dropped.
    t << p("W", 47, "0", "", -kLong, kLong, "Target position of a positioning move");
    // -1 marks a row without a parameter number of its own, so it is to be looked up as "WA".
    t << p("WA", -1, "0", "", -kLong, kLong, "Internal: absolute target of the running move", K::ReadOnly);
    t << p("WR", -1, "0", "", -kLong, kLong, "Internal: remaining distance of the running move", K::ReadOnly);
    t << p("WP", -1, "0", "", -kLong, kLong, "Internal: position latched at the last stop", K::ReadOnly);
    // The blank in front of Hz belongs to the unit text, which follows the value directly: "1000"
    // and " Hz" read as "1000 Hz".
    t << p("V", 91, "1000", " Hz", 1, 100000, "Travel speed of a positioning move");
    t << p("A", 138, "100", " Hz/ms", 1, 10000, "Acceleration of a positioning move");
    t << p("C1", 100, "0", "", -kLong, kLong, "Counter 1 of the sequence program");
    t << p("C2", 101, "0", "", -kLong, kLong, "Counter 2 of the sequence program");
    t << p("C3", 102, "0", "", -kLong, kLong, "Counter 3 of the sequence program");
    t << n(103, "0", "", 0, kLong, "Step counter of the sequence program");
    // Zero is a real parameter number here, which is why a missing number is written as -1 and not
    // as 0.
    t << n(0, "0", "", 0, 1, "Program state: 1 while the sequence program runs", K::ReadOnly);
    t << n(2, "0", "", 0, 65535, "Internal state word", K::ReadOnly);
    // Kept as a plain value, not ReadOnly, since a write to a ReadOnly row is rejected and the
    // errors are reset by writing 0. The same holds for the warning word below.
    t << n(11, "0", "", 0, 65535, "Error word (bits); write 0 to reset the errors");
    t << n(12, "0", "", 0, 65535, "Warning word (bits); write 0 to reset the warnings");
    t << n(41, "4000", " Hz", 1, 100000, "Reference run: fast speed");
    t << n(42, "50", " Hz/ms", 1, 10000, "Reference run: acceleration");
    t << n(44, "0", "", 0, 127, "Encoder input A: signal mode");
    // The unit is a single blank, not an empty string, so trimming it would change the text after
    // the value.
    t << n(51, "0", " ", -kLong, kLong, "Actual position (steps or encoder counts)");
    t << n(76, "0", "", 0, 127, "Encoder input B: signal mode");
    t << n(108, "100", " %", 1, 200, "Speed override");
    t << n(121, "-1000000", "", -kLong, kLong, "Software limit, negative direction");
    t << n(122, "1000000", "", -kLong, kLong, "Software limit, positive direction");
    t << n(123, "10", "", 0, 100000, "In-position window");
    t << n(147, "0", "", 0, 511, "Direction and reference options (bits)");
    t << n(160, "0", "", 0, 127, "Encoder zero pulse: signal mode");
    t << n(265, "0", "", 0, 1, "Language of the controller: 0 German, 1 English");
    // The name starts with P but has no number behind it; it is found because names are compared
    // before the P is taken as a number prefix.
    t << p("POS", 336, "1", "", 0, 1, "In position: 1 at rest on target, 0 while moving", K::ReadOnly);
    t << n(403, "0", "", 0, kLong, "Step counter of the power stage");
    t << p("IN", -1, "0", "", 0, 255, "Internal: raw input levels", K::ReadOnly);
    // Drive settings.
    t << n(1001, "0", "", 0, 3, "Input filter");
    t << n(1002, "10", " ms", 0, 1000, "Input debounce time");
    t << n(1003, "500", " Hz", 1, 100000, "Reference run: slow speed");
    t << n(1004, "0", "", 0, 3, "Reset: 3 restores the factory settings");
    t << n(1005, "200", " Hz", 1, 10000, "Start and stop speed");
    t << n(1006, "100", " ms", 0, 10000, "Delay before the current is reduced at rest");
    t << n(1007, "50", " %", 0, 100, "Current at rest");
    t << n(1008, "0", "", -kLong, kLong, "Reference offset");
    t << n(1009, "0", "", 0, 5, "Current wave form");
    t << n(1010, "1000", " mA", 100, 14500, "Motor current");
    t << n(1011, "0", "", 0, 63, "Motor options (bits)");
    t << n(1012, "8", "", 1, 256, "Microsteps per full step");
    t << n(1013, "0", " h", 0, kLong, "Operating hours");
    t << n(1014, "0", "", 0, 3, "Operating mode");
    t << n(1017, "0", "", 0, 2, "Serial interface: 0 RS232, 1 RS232 three wires, 2 RS485");
    t << n(1018, "50", " Hz/ms", 1, 10000, "Jogging: acceleration");
    t << n(1019, "200", " Hz", 1, 100000, "Jogging: slow speed");
    t << n(1020, "2000", " Hz", 1, 100000, "Jogging: fast speed");
    t << n(1021, "0", "", 0, 255, "Input functions (bits)");
    t << n(1022, "0", "", 0, 127, "Program selection by inputs (bits)");
    t << n(1023, "0", "", 0, 1, "Behaviour after power on");
    t << n(1024, "0", " ms", 0, 10000, "Brake release delay");
    t << n(1025, "0", "", -7, 7, "Output for message 1");
    t << n(1026, "0", " ms", 0, 10000, "Length of a message pulse");
    t << n(1027, "0", "", -7, 7, "Output for message 2");
    t << n(1028, "8", "", 0, 255, "Reply format of the host interface");
    t << n(1029, "0", "", 0, 3, "Encoder function");
    t << n(1030, "100", " Hz/ms", 1, 10000, "Deceleration of a positioning move");
    // For a status word the default is the word itself, while min and max are numbers. Converting
    // this default to a number fails, so code that does so has to look at the kind first.
    t << p("P1031", 1031, "RF", "", 0, 3, "Limit switches: RS/LS switch made, RF/LF both free", K::StatusWord);
    t << n(1032, "0", "", 0, 1, "Current control mode");
    t << n(1033, "0", "", 0, 2, "Stop behaviour at a limit switch");
    t << n(1034, "2", "", 1, 12, "Controller model (current rating)");
    t << n(1035, "0", "", 0, 1, "Automatic status messages");
    t << n(1036, "0", "", -4, 4, "Output for in position");
    t << n(1037, "10", " ms", 0, 10000, "Settling time before in position");
    t << n(1038, "0", "", 0, 14, "Reference run mode (bits)");
    t << n(1039, "0", "", -kLong, kLong, "Position after the reference run");
    t << n(1040, "1000", " Hz", 1, 100000, "Reference run: speed off the switch");
    t << n(1041, "0", " ms", 0, 10000, "Reference run: pause on the switch");
    t << p("LP", 1042, "0", "", 0, kLong, "Loop counter of the sequence program");
    // The word "POS0" is the value of this row, not a name: looking it up gives -1, and "POS"
    // leads to the in-position row instead.
    t << p("P1043", 1043, "POS0", "", 0, 1, "Reference state: POSR referenced, POS0 not", K::StatusWord);
    t << n(1044, "0", "", -kLong, kLong, "Position preset");
    t << n(1045, "1", "", 1, 9, "Input of the reference switch");
    t << p("ADC", 1046, "0", "", 0, 1023, "Analogue input", K::ReadOnly);
    t << p("X", 1047, "0", "", -kLong, kLong, "Auxiliary register X");
    t << n(1050, "1", "", 0, 255, "Drive address");
    t << n(1053, "0", "", 0, 9, "Encoder monitoring mode");
    // The one row that takes a fraction. The kind is spelled out only because the decimal flag
    // comes after it in the argument list; the limits themselves are still whole numbers.
    t << n(1054, "1", "", -1000, 1000, "Encoder factor", K::Value, true);
    t << n(1055, "100", "", 0, 100000, "Following error limit");
    t << n(1058, "0", "", 0, 1, "Encoder direction");
    t << n(1059, "0", " ms", 0, 10000, "Following error filter time");
    // Nine rows, P1060 to P1068. P1069 is not in the table, so the next loop starts at 1070.
    for (int m = 1060; m <= 1068; ++m) t << n(m, "0", "", 0, 65535, "Parameter mask (bits)");
    // Four words of 16 bits each give the 64 bits needed for L1 to L64, hence the upper limit of
    // 65535 per word.
    for (int m = 1070; m <= 1073; ++m) t << n(m, "0", "", 0, 65535, "Program lock for programs L1 to L64 (bits)");
    // R0 to R11 take the numbers 1080 to 1091, so "R5" and "P1085" find the same row. A further
    // register would collide with 1092, which the next row uses.
    for (int r = 0; r <= 11; ++r) {
        const QByteArray name = "R" + QByteArray::number(r);
        t << p(name.constData(), 1080 + r, "0", "", -kLong, kLong, "User register of the sequence program");
    }
    t << n(1092, "0", "", 0, 1, "Register retention at power off");
    t << n(1093, "0", "", 0, 1, "Start input edge");
    t << n(1094, "0", "", 0, 1, "Stop input edge");
    t << n(1095, "0", "", 0, 1, "Limit switch polarity");
    t << p("B", 1096, "0", "", -kLong, kLong, "Auxiliary register B");
    t << n(1097, "0", "", 0, 65535, "Internal: parameter checksum", K::ReadOnly);
    t << n(1098, "0", "", 0, 255, "Program start by inputs (bits)");
    t << n(1099, "0", "", 0, 65535, "Internal: service word", K::ReadOnly);
    // The value counts tenths of a second, so the upper limit of 100000 stands for 10000 s. The
    // unit text is empty, and nothing after the value shows the scale.
    t << p("D", 1100, "0", "", 0, 100000, "Wait time of the sequence program, in 0.1 s");
    t << p("M1", 1101, "0", "", 0, 1, "Flag M1 of the sequence program");
    t << p("M2", 1102, "0", "", 0, 1, "Flag M2 of the sequence program");
    t << p("M3", 1103, "0", "", 0, 1, "Flag M3 of the sequence program");
    t << n(1117, "0", "", 0, 1, "Reaction to a following error");
    t << n(1119, "4711", "", 0, kLong, "Serial number", K::ReadOnly);
    t << n(1120, "3", "", 0, 255, "Hardware revision", K::ReadOnly);
    t << n(1121, "0", "", 0, 1, "Reaction to a lost step");
    t << n(1125, "0", "", -4, 4, "Output for ready");
    t << n(1126, "0", "", -4, 4, "Output for error");
    t << n(1127, "0", "", 0, 1, "Extended reply format");
    t << n(1128, "0", "", 0, 65535, "Internal: boot counter", K::ReadOnly);
    t << n(1129, "0", "", 0, 1, "Position counting at power off");
    t << n(1130, "0", "", 0, 8, "Input for the enable signal");
    t << n(1131, "0", "", -4, 4, "Output for warning");
    t << n(1132, "0", "", -4, 4, "Output for reference done");
    t << n(1134, "0", "", 0, 1, "Jog inputs");
    t << n(1135, "0", " ms", 0, 10000, "Jog input delay");
    t << n(1136, "0", "", 0, 1, "Analogue input function");
    t << n(1138, "0", "", 0, 1023, "Analogue input: offset");
    t << n(1139, "1000", "", 0, 10000, "Analogue input: gain");
    t << n(1140, "0", "", 0, 3, "Analogue input options (bits)");
    t << n(1141, "0", "", 0, 1, "Analogue speed direction");
    t << n(1142, "0", "", 0, 1, "Analogue input filter");
    t << n(1143, "0", "", 0, 5, "Second encoder mode");
    t << n(1144, "0", "", 0, 100000, "Second encoder window");
    t << n(1145, "0", " ms", 0, 10000, "Second encoder filter time");
    t << n(1148, "0", "", 0, 65535, "Bus time-out");
    t << n(1149, "0", "", 0, 1, "Bus time-out reaction");
    t << n(1150, "0", "", 0, 1, "Closed loop current control");
    t << n(1152, "0", "", 0, 2, "Closed loop mode");
    t << n(1153, "100", "", 0, 10000, "Closed loop gain P");
    t << n(1154, "0", "", 0, 65535, "Internal: closed loop state", K::ReadOnly);
    t << n(1155, "10", "", 0, 10000, "Closed loop gain I");
    t << n(1156, "0", "", 0, 10000, "Closed loop gain D");
    t << n(1158, "50", " %", 0, 100, "Closed loop current limit");
    t << n(1159, "0", " ms", 0, 10000, "Closed loop filter time");
    t << n(1160, "0", "", -8, 8, "Output for closed loop state");
    t << n(1161, "0", "", 0, 100000, "Closed loop error window");
    t << n(1162, "0", "", 0, 1, "Closed loop reaction to an error");
    t << n(1163, "0", " ms", 0, 10000, "Closed loop error time");
    t << p("D2", 1164, "0", "", 0, 100000, "Second wait time of the sequence program, in 0.1 s");
    t << p("DB", 1165, "0", " ms", 0, 1000000, "Brake wait time");
    t << n(1166, "0", "", 0, 100000, "Message 3 threshold");
    t << n(1167, "0", "", -7, 7, "Output for message 3");
    t << n(1168, "0", "", 0, 100000, "Message 4 threshold");
    t << n(1169, "0", "", -7, 7, "Output for message 4");
    t << n(1171, "0", " ms", 0, 10000, "Message hold time");
    t << p("Z", -1, "0", "", 0, kLong, "Internal: cycle counter", K::ReadOnly);
    t << p("J6", -1, "0", "", 0, 255, "Internal: jump table entry 6", K::ReadOnly);
    // O1 to O16 get the numbers 1201 to 1216, so "O16" and "P1216" are the same row.
    for (int o = 1; o <= 16; ++o) {
        const QByteArray name = "O" + QByteArray::number(o);
        t << p(name.constData(), 1200 + o, "0", "", 0, 1, "Output state (1 on, 0 off)");
    }
    // Queried by the status poll, not part of the listing.
    SimParameter in = n(1300, "0", "", 0, 255, "Inputs I1 to I8 (bits)", K::ReadOnly);
    // Hides the row from the listing only. simParameterIndex() still finds "P1300", so code that
    // walks the table to print it has to test this flag.
    in.listed = false;
    t << in;
    // Written by the tool at every connection; it is never read back.
    SimParameter access = n(1716, "0", "", 0, 99999999, "Access value for service functions");
    // Hidden like the inputs, but of kind Value, so that the write is not rejected as it would be
    // for a ReadOnly row.
    access.listed = false;
    t << access;
    return t;
}

}  // namespace

// The static is built by the first caller, and C++ guarantees that this happens once even with
// several threads. The reference stays valid until static objects are destroyed at program exit.
const QList<SimParameter>& simParameterTableRef() {
    static const QList<SimParameter> table = build();
    return table;
}

// Returns a list of the caller's own. QList shares its data until one side writes, so the copy is
// cheap, and changing it leaves the common table as it was.
QList<SimParameter> simParameterTable() {
    return simParameterTableRef();
}

// The result is a position in simParameterTableRef(), not a parameter number. Check for -1 before
// using it as an index.
int simParameterIndex(const QString& nameOrNumber) {
    // " w " becomes "W". This works because the names in the table are upper case; one with a
    // small letter could not be matched.
    const QString key = nameOrNumber.trimmed().toUpper();
    if (key.isEmpty()) return -1;
    const QList<SimParameter>& t = simParameterTableRef();
    // Rows are in listing order, not sorted by name or number, so both passes walk the list from
    // the front. "P1010" already matches here, as that is the row's name.
    for (int i = 0; i < t.size(); ++i) {
        if (t[i].name == key) return i;
    }
    // Only a query with the prefix is tried as a number: "P47" goes on, while a bare "47" falls
    // through to -1.
    if (key.startsWith(QLatin1Char('P'))) {
        bool ok = false;
        const int number = key.mid(1).toInt(&ok);
        // A failed conversion yields 0, which is the number of a real row. Without this test a
        // query such as "PX" would return the program state, P0.
        if (ok) {
            for (int i = 0; i < t.size(); ++i) {
                if (t[i].number == number) return i;
            }
        }
    }
    return -1;
}
