// The alias table, storing the list, and the full and basic grid views.
#include "parameters/ParamGrid.h"
#include "parameters/ParameterAliases.h"
#include "parameters/ParameterStore.h"
#include "parameters/ParameterViews.h"
#include "ParameterFixture.h"

#include <QTest>

using namespace params;

namespace {

const char* const kBasicNames[] = {
    "P1010", "P1011", "P1014", "P147",  "P76",      "P44",   "P160",  "P121",  "P122",  "P123",  "P1037", "P91 (V)",
    "P41",   "P1003", "P1019", "P1020", "P138 (A)", "P1030", "P42",   "P1018", "P1021", "P1022", "P1029", "P1053",
    "P1054", "P1055", "P1143", "P1144", "P1145",    "P1138", "P1139", "P1140", "P1152", "P1153", "P1155", "P1156",
    "P1158", "P1160", "P1161", "P1162", "P1163",    "P1023", "P1130", "P1036", "P1125", "P1126", "P1131", "P1132",
};  // P1098 is left out: it is not in this list

// A stored list holding the basic view's parameters (in reverse, so that list
// order and view order differ), with headings 193..338 in the catalogue.
std::unique_ptr<Shared> sharedWithList() {
    auto s = std::make_unique<Shared>();
    int r = 1;
    for (int i = int(std::size(kBasicNames)) - 1; i >= 0; --i, ++r) {
        const QString name = QLatin1String(kBasicNames[i]);
        for (int plane = 1; plane <= 2; ++plane)
            s->ParameterDescriptions[plane][r] = {(plane == 1 ? "de " : "en ") + name, name, " u" + name, "v" + name};
    }
    for (int n : {193, 194, 195, 196, 222, 223, 323, 324, 338}) {
        s->TextCatalogue[1][n] = QStringLiteral("Gruppe %1").arg(n);
        s->TextCatalogue[2][n] = QStringLiteral("Group %1").arg(n);
    }
    s->ParamRowCount = r;
    return s;
}

ParamGrid junkGrid() {
    ParamGrid grid;
    for (int r = 0; r < ParamGrid::kRows; ++r)
        for (int c = 0; c < ParamGrid::kColumns; ++c) grid.setCell(c, r, QStringLiteral("junk"));
    return grid;
}

QStringList parameterRow(const QString& language, const QString& name) {
    return {language + " " + name, name, " u" + name, "v" + name};
}

QStringList headingRow(const QString& text) {
    return {text, "", "", ""};
}

const QStringList kBlank = {"", "", "", ""};

}

class TestParameterGridViews : public QObject {
    Q_OBJECT
private slots:
    void aliasBothWays_data();
    void aliasBothWays();
    void hiddenNames_data();
    void hiddenNames();
    void basicView_data();
    void basicView();
    void fullViewMaskRows_data();
    void fullViewMaskRows();
    void fullViewFillsFromCurrentLanguage();
    void storeLoadedFile();
    void valueIntoTable_data();
    void valueIntoTable();
};

void TestParameterGridViews::aliasBothWays_data() {
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("parameter");

    const struct {
        const char* sent;
        const char* shown;
        const char* parameter;
    } cases[] = {
        {"W", "P47 (W)", "P47"},
        {"V", "P91 (V)", "P91"},
        {"A", "P138 (A)", "P138"},
        {"C1", "P100 (C1)", "P100"},
        {"C3", "P102 (C3)", "P102"},
        {"R0", "P1080 (R0)", "P1080"},
        {"R1", "P1081 (R1)", "P1081"},
        {"R9", "P1089 (R9)", "P1089"},
        {"R10", "P1090 (R10)", "P1090"},
        {"R11", "P1091 (R11)", "P1091"},
        {"B", "P1096 (B)", "P1096"},
        {"M1", "P1101 (M1)", "P1101"},
        {"M3", "P1103 (M3)", "P1103"},
        {"LP", "P1042 (LP)", "P1042"},
        {"X", "P1047 (X)", "P1047"},
        {"ADC", "P1046 (ADC)", "P1046"},
        {"POS", "P336 (POS)", "P336"},
        {"D", "P1100 (D)", "P1100"},
        {"D2", "P1164 (D2)", "P1164"},
        {"DB", "P1165 (DB)", "P1165"},
        {"O1", "P1201 (O1)", "P1201"},
        {"O9", "P1209 (O9)", "P1209"},
        {"O16", "P1216 (O16)", "P1216"},
        // Not in the table: unchanged both ways.
        {"R12", "R12", "R12"},
        {"O17", "O17", "O17"},
        {"O0", "O0", "O0"},
        {"w", "w", "w"},
        {"P1010", "P1010", "P1010"},
        {"", "", ""},
    };
    for (const auto& c : cases) QTest::newRow(c.sent[0] ? c.sent : "empty") << c.sent << c.shown << c.parameter;
}

void TestParameterGridViews::aliasBothWays() {
    QFETCH(QString, sent);
    QFETCH(QString, shown);
    QFETCH(QString, parameter);
    QCOMPARE(aliasDisplayName(sent), shown);
    QCOMPARE(inverseAlias(shown), parameter);
    QCOMPARE(inverseAlias(sent), parameter);
}

void TestParameterGridViews::hiddenNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("stays");
    const struct {
        const char* name;
        bool stays;
    } cases[] = {
        {"P2", false},    {"P3", false},     {"IN", false},        {"P20", true},    {"P36", true},
        {"WA", false},    {"WR1", false},    {"WP", false},        {"P1099", false}, {"P1097", false},
        {"P1128", false}, {"P1154", false},  {"J6", false},        {"Z", false},     {"ZR", false},
        {"P1010", true},  {"P47 (W)", true}, {"P1087 (R7)", true}, {"", true},
    };
    for (const auto& c : cases) QTest::newRow(c.name[0] ? c.name : "empty") << c.name << c.stays;
}

void TestParameterGridViews::hiddenNames() {
    QFETCH(QString, name);
    QFETCH(bool, stays);
    QCOMPARE(check2_Parameter(name), stays);
}

void TestParameterGridViews::basicView_data() {
    QTest::addColumn<bool>("extended");
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("cells");

    QTest::newRow("header untouched") << false << 1 << 0 << QStringList{"junk", "junk", "junk", "junk"};
    QTest::newRow("first heading") << false << 1 << 1 << headingRow("Gruppe 193");
    QTest::newRow("first parameter") << false << 1 << 2 << parameterRow("de", "P1010");
    QTest::newRow("group end") << false << 1 << 5 << parameterRow("de", "P147");
    QTest::newRow("blank after group") << false << 1 << 6 << kBlank;
    QTest::newRow("second heading") << false << 1 << 7 << headingRow("Gruppe 194");
    QTest::newRow("alias V by display name") << false << 1 << 19 << parameterRow("de", "P91 (V)");
    QTest::newRow("alias A by display name") << false << 1 << 26 << parameterRow("de", "P138 (A)");
    QTest::newRow("missing parameter gives an empty row") << false << 1 << 34 << kBlank;
    QTest::newRow("blank before the last group") << false << 1 << 47 << kBlank;
    QTest::newRow("last heading") << false << 1 << 48 << headingRow("Gruppe 324");
    QTest::newRow("last row") << false << 1 << 55 << parameterRow("de", "P1132");
    QTest::newRow("English") << false << 2 << 19 << parameterRow("en", "P91 (V)");
    QTest::newRow("English heading") << false << 2 << 48 << headingRow("Group 324");
    QTest::newRow("extended: blank") << true << 1 << 47 << kBlank;
    QTest::newRow("extended: heading") << true << 1 << 48 << headingRow("Gruppe 338");
    QTest::newRow("extended: first") << true << 1 << 49 << parameterRow("de", "P1152");
    QTest::newRow("extended: last") << true << 1 << 57 << parameterRow("de", "P1163");
    QTest::newRow("extended: blank after") << true << 1 << 58 << kBlank;
    QTest::newRow("extended: last heading") << true << 1 << 59 << headingRow("Gruppe 324");
    QTest::newRow("extended: last row") << true << 1 << 66 << parameterRow("de", "P1132");
}

void TestParameterGridViews::basicView() {
    QFETCH(bool, extended);
    QFETCH(int, language);
    QFETCH(int, row);
    QFETCH(QStringList, cells);

    auto s = sharedWithList();
    s->ExtendedFirmware = extended;
    s->Language = std::uint8_t(language);
    s->FullViewShown = true;
    ParamGrid grid = junkGrid();

    const int count = showBasicParameters(grid, *s);
    QCOMPARE(count, extended ? 67 : 56);
    QCOMPARE(grid.rowCount(), count);
    QVERIFY(!s->FullViewShown);
    QCOMPARE(rowOf(grid, row), cells);
}

void TestParameterGridViews::fullViewMaskRows_data() {
    QTest::addColumn<bool>("fullViewShown");
    QTest::addColumn<QList<int>>("maskRows");

    // Entries start as {3, 3, 7, 3, ...}. Grid: P1060 in row 10, P1061 in rows
    // 11 and 15, P1068 in row 200, P1063 only in row 201 (not looked at),
    // P1062 nowhere: names not found keep their entry.
    QTest::newRow("after the basic view or a loaded file") << false << QList<int>{10, 15, 7, 3, 3, 3, 3, 3, 200};
    QTest::newRow("full list already shown") << true << QList<int>{3, 3, 7, 3, 3, 3, 3, 3, 3};
}

void TestParameterGridViews::fullViewMaskRows() {
    QFETCH(bool, fullViewShown);
    QFETCH(QList<int>, maskRows);

    auto s = sharedWithList();
    s->FullViewShown = fullViewShown;
    s->MaskRows = {3, 3, 7, 3, 3, 3, 3, 3, 3};
    ParamGrid grid;
    grid.setCell(ParamGrid::colName, 10, QStringLiteral("P1060"));
    grid.setCell(ParamGrid::colName, 11, QStringLiteral("P1061"));
    grid.setCell(ParamGrid::colName, 15, QStringLiteral("P1061"));
    grid.setCell(ParamGrid::colName, 200, QStringLiteral("P1068"));
    grid.setCell(ParamGrid::colName, 201, QStringLiteral("P1063"));  // past the rows looked at

    Alle_Parameter_Anzeigen(grid, *s);

    QList<int> got(s->MaskRows.begin(), s->MaskRows.end());
    QCOMPARE(got, maskRows);
    QVERIFY(s->FullViewShown);
}

void TestParameterGridViews::fullViewFillsFromCurrentLanguage() {
    auto s = sharedWithList();
    s->Language = 2;
    s->LinkState = 2;
    s->ParameterDescriptions[2][180] = {"late", "P9", "", "1"};  // above ParamRowCount - 1
    ParamGrid grid = junkGrid();

    Alle_Parameter_Anzeigen(grid, *s);

    QCOMPARE(s->LinkState, std::uint8_t(0));
    QCOMPARE(grid.rowCount(), s->ParamRowCount);
    QCOMPARE(rowOf(grid, 1), parameterRow("en", "P1132"));
    QCOMPARE(rowOf(grid, 180), (QStringList{"late", "P9", "", "1"}));  // filled, not shown
    QCOMPARE(rowOf(grid, 199), kBlank);
    QCOMPARE(rowOf(grid, 201), (QStringList{"junk", "junk", "junk", "junk"}));
    QCOMPARE(rowOf(grid, 0), (QStringList{"junk", "junk", "junk", "junk"}));
}

void TestParameterGridViews::storeLoadedFile() {
    // A parameter file loaded into the grid in English: the English plane
    // takes the file's descriptions, the German plane keeps RowDescriptions.
    auto s = fixture::sharedWithCatalogue();
    s->Language = 2;
    ParamGrid grid;
    const QString longValue(60, QLatin1Char('9'));
    grid.setCell(0, 1, QStringLiteral("From file"));
    grid.setCell(1, 1, QStringLiteral("P47 (W)"));
    grid.setCell(2, 1, QStringLiteral(" mm"));
    grid.setCell(3, 1, longValue);
    grid.setCell(0, 2, QStringLiteral("Second"));
    grid.setCell(1, 2, QStringLiteral("P1010"));
    grid.setCell(3, 2, QStringLiteral("5"));
    for (int c = 0; c < 4; ++c) grid.setCell(c, 201, QStringLiteral("x"));

    storeList(grid, *s, 2);

    const ParameterRow& de = s->ParameterDescriptions[1][1];
    const ParameterRow& en = s->ParameterDescriptions[2][1];
    QCOMPARE(de.Description, QStringLiteral("Endstufe"));  // RowDescriptions[1] in German
    QCOMPARE(en.Description, QStringLiteral("From file"));
    QCOMPARE(s->RowDescriptions[1][2], QStringLiteral("From file"));
    for (const ParameterRow* row : {&de, &en}) {
        QCOMPARE(row->Key, QStringLiteral("P47 (W)"));
        QCOMPARE(row->Unit, QStringLiteral(" mm"));
        QCOMPARE(row->Value, longValue.left(kFieldLength));
    }
    QCOMPARE(s->ParameterDescriptions[1][2].Key, QStringLiteral("P1010"));
    QCOMPARE(s->ParameterDescriptions[1][3].Key, QStringLiteral("P1031"));  // above n: catalogue kept

    storeList(grid, *s, 500);  // clipped: row 201 is never part of a list
    QCOMPARE(s->ParameterDescriptions[1][201].Key, QStringLiteral("SENTINEL"));
    QCOMPARE(s->ParameterDescriptions[1][200].Key, QString());
}

void TestParameterGridViews::valueIntoTable_data() {
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("row");

    QTest::newRow("first of two matches") << QStringLiteral("P47 (W)") << 2;
    QTest::newRow("no match") << QStringLiteral("P9999") << 0;
}

void TestParameterGridViews::valueIntoTable() {
    QFETCH(QString, selected);
    QFETCH(int, row);

    auto s = fixture::sharedWithCatalogue();
    s->Language = 2;
    s->ParameterDescriptions[2][2].Key = QStringLiteral("P47 (W)");
    s->ParameterDescriptions[2][6].Key = QStringLiteral("P47 (W)");
    const auto before = s->ParameterDescriptions;

    QCOMPARE(Parameterwert_in_Par_Text(*s, QStringLiteral("123"), selected), row);
    for (int plane = 1; plane <= 2; ++plane)
        for (int r = 1; r <= kParamRows; ++r)
            QCOMPARE(s->ParameterDescriptions[plane][r].Value,
                     r == row ? QStringLiteral("123") : before[plane][r].Value);
}

QTEST_GUILESS_MAIN(TestParameterGridViews)
#include "test_parameter_grid_views.moc"
