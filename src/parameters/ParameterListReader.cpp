#include "parameters/ParameterListReader.h"

#include "parameters/ParameterAliases.h"
#include "parameters/ParameterStore.h"
#include "util/Pos.h"

#include <algorithm>

namespace {

constexpr int kCatalogueRows = 200;   // rows searched for a description
constexpr int kSinkRow = kParamRows;  // takes lines once rows 1..200 are full
constexpr int kNameLength = 11;
constexpr int kWholeListChars = 1800; // received characters counted as 100 %
constexpr int kListEntries = 200;     // names counted as 100 %

// Capped at 100: the received text is only an estimate of the listing's
// length, and noise on the line must not drive the label past it.
int roundedPercent(qint64 part, qint64 whole)
{
    return static_cast<int>(std::min<qint64>(100, (part * 100 + whole / 2) / whole));
}

bool isNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool startsWithAny(const QByteArray& text, std::initializer_list<const char*> heads)
{
    return std::any_of(heads.begin(), heads.end(), [&](const char* h) { return text.startsWith(h); });
}

}

void ParameterListReader::resetCursors()
{
    ListRow = 1;
    NameCount = 1;
    CatalogueIndex = 1;
}

void ParameterListReader::clampCursors()
{
    ListRow = std::clamp(ListRow, 1, kSinkRow);
    NameCount = std::clamp(NameCount, 1, kParamRows + 1);
    CatalogueIndex = std::clamp(CatalogueIndex, 1, kCatalogueRows);
}

ListReplyOutcome ParameterListReader::handleReply(ReplyKind kind)
{
    ListReplyOutcome out;
    const bool whole = kind == rkParamListAll;
    const bool first = kind == rkParamListFirst;
    const bool last = kind == rkParamListLast;
    if (!whole && !first && !last && kind != rkParamListChunk) return out;

    QByteArray& copy = s_.ReplyCopy;
    copy = s_.RxText;
    if (whole) out.receiveProgress = roundedPercent(s_.RxText.size(), kWholeListChars);
    out.restartTimer11 = true;
    if (!copy.contains("ok")) return out;

    // The echo of the request: on a single drive (or a bus without echo) the
    // request was "listp", otherwise a chunk request ending in ".20".
    if (s_.RS485Mode || s_.DriveCount < 2) {
        if (const int p = Pos("listp\r\r", copy)) Delete(copy, 1, p + 6);
    } else {
        const int p = Pos(".20\r\r", copy);
        if (p == 0) return out;
        Delete(copy, 1, p + 4);
    }
    if (!copy.contains("ok")) return out;

    if (whole || first) {
        resetCursors();
        s_.KeyParameterRows.fill(0);
        truncated_ = false;
    }
    parseReply();
    s_.RxText.clear();
    out.parsed = true;
    out.parseProgress = roundedPercent(NameCount, kListEntries);
    if (whole || last) {
        finishListing();
        out.finished = true;
    }
    return out;
}

void ParameterListReader::parseReply()
{
    QByteArray& copy = s_.ReplyCopy;
    do {
        const qsizetype before = copy.size();
        recordStep();
        if (copy.size() >= before) break;  // cannot happen; never spin on it
    } while (!copy.isEmpty() && !copy.startsWith("ok"));
}

void ParameterListReader::recordStep()
{
    clampCursors();
    QByteArray& copy = s_.ReplyCopy;
    if (copy.startsWith("ON")) {
        recordStatus(QStringLiteral("ON"), QStringLiteral("P134"));
        Delete(copy, 1, 3);
    } else if (copy.startsWith("OFF")) {
        recordStatus(QStringLiteral("OFF"), QStringLiteral("P134"));
        Delete(copy, 1, 4);
    } else if (startsWithAny(copy, {"RS", "LS", "RF", "LF"})) {
        recordStatus(QString::fromLatin1(copy.left(2)), QStringLiteral("P1031"));
        Delete(copy, 1, 3);
    } else if (startsWithAny(copy, {"POSR", "POS0"})) {
        recordStatus(QStringLiteral("0"), QStringLiteral("P1043"));
        Delete(copy, 1, 5);
    } else if (copy.startsWith("P3") && !copy.contains("P336")) {
        Delete(copy, 1, 5);
    }
    // Nothing left after a status word: no line to record.
    if (!copy.isEmpty()) recordLine();
}

void ParameterListReader::recordStatus(const QString& value, const QString& name)
{
    grid_.setCell(ParamGrid::colValue, ListRow, value);
    grid_.setCell(ParamGrid::colName, ListRow, name);
    addName(name);
    // Status words have no name of their own in the catalogue: they take the
    // row after the one matched last.
    describeRow();
    advanceRow();
    CatalogueIndex = std::min(CatalogueIndex + 1, kCatalogueRows);
}

void ParameterListReader::recordLine()
{
    QByteArray& copy = s_.ReplyCopy;
    const int row = ListRow;

    // The line ends at its CR; a line cut off without one ends with the text.
    int c = Pos("\r", copy);
    const int e = Pos("=", copy);
    if (e >= 1 && e <= 8 && (c == 0 || e < c)) {
        grid_.setCell(ParamGrid::colName, row, QString::fromLatin1(Copy(copy, 1, e - 1)));
        Delete(copy, 1, e);
        c = Pos("\r", copy);
    }
    const int end = c > 0 ? c : int(copy.size()) + 1;
    int k = 1;
    while (k < end && isNumberChar(copy.at(k - 1))) ++k;
    if (k > 1) {
        grid_.setCell(ParamGrid::colValue, row, QString::fromLatin1(Copy(copy, 1, k - 1)));
        grid_.setCell(ParamGrid::colUnit, row, QString::fromLatin1(Copy(copy, k, end - k)));
    } else {
        grid_.setCell(ParamGrid::colValue, row, QString::fromLatin1(Copy(copy, 1, end - 1)));
    }
    Delete(copy, 1, end);
    s_.RxText.clear();

    // Description: the catalogue row whose Key or third field is the name.
    const QString sent = grid_.cell(ParamGrid::colName, row);
    const auto& catalogue = s_.ParameterDescriptions[params::languagePlane(s_)];
    CatalogueIndex = 1;
    while (CatalogueIndex < kCatalogueRows && sent != catalogue[CatalogueIndex].Key
           && sent != catalogue[CatalogueIndex].Unit)
        ++CatalogueIndex;
    describeRow();

    const QString shown = params::check_Parameter(s_, sent, row);
    grid_.setCell(ParamGrid::colName, row, shown);
    if (params::check2_Parameter(shown)) advanceRow();

    // The names of the lines before R7..R11 and P1092 are left out of
    // ParameterNames, so that the bit captions taken from it line up.
    if (!startsWithAny(copy, {"R7", "R8", "R9", "R10", "R11", "P1092"})) addName(shown);
    CatalogueIndex = std::min(CatalogueIndex + 1, kCatalogueRows);
}

void ParameterListReader::describeRow()
{
    const int plane = params::languagePlane(s_);
    grid_.setCell(ParamGrid::colDescription, ListRow, s_.ParameterDescriptions[plane][CatalogueIndex].Description);
    for (int language = 1; language <= 2; ++language)
        s_.RowDescriptions[ListRow][language] = s_.ParameterDescriptions[language][CatalogueIndex].Description;
}

void ParameterListReader::addName(const QString& name)
{
    if (NameCount > kParamRows) return;
    s_.ParameterNames[NameCount] = name.left(kNameLength);
    ++NameCount;
}

void ParameterListReader::advanceRow()
{
    if (ListRow < kSinkRow) {
        ++ListRow;
        return;
    }
    // Row 201 is overwritten by every further line; only a real value is lost.
    if (grid_.cell(ParamGrid::colValue, ListRow) != QLatin1String("ok")) truncated_ = true;
}

void ParameterListReader::finishListing()
{
    clampCursors();
    int last = ListRow - 1;
    while (last >= 1 && grid_.cell(ParamGrid::colValue, last) == QLatin1String("ok")) --last;
    ListRow = std::max(last, 0);
    s_.ParamRowCount = ListRow + 1;
    grid_.setRowCount(s_.ParamRowCount);
    for (auto& keyRow : s_.KeyParameterRows)
        if (keyRow > ListRow) keyRow = 0;
    params::storeList(grid_, s_, ListRow);
}
