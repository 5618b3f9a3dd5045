#include "parameters/ParameterListReader.h"

#include "link/ReplyRules.h"
#include "parameters/ParameterAliases.h"
#include "parameters/ParameterStore.h"
#include "traffic/TrafficFormat.h"

#include <algorithm>

namespace {

constexpr int kCatalogueRows = 200;   // rows searched for a description
constexpr int kSinkRow = kParamRows;  // takes lines once rows 1..200 are full
constexpr int kNameLength = 11;
constexpr int kWholeListChars = 1800;  // received characters counted as 100 %
constexpr int kListEntries = 200;      // names counted as 100 %
// The longest listing line taken: name, value and unit are far shorter; a
// longer one is lines run together or noise.
constexpr int kMaxListingLine = 64;
constexpr int kQuotedLine = 40;  // characters of a faulty line quoted

// Capped at 100: the received text is only an estimate of the listing's
// length, and noise on the line must not drive the label past it.
int roundedPercent(qint64 part, qint64 whole) {
    return static_cast<int>(std::min<qint64>(100, (part * 100 + whole / 2) / whole));
}

bool isNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// Bytes outside ASCII text before the first record are noise of the line
// (a bus turning round), not part of a name.
void dropLeadingNoise(QByteArray& text) {
    qsizetype n = 0;
    while (n < text.size()) {
        const auto b = static_cast<unsigned char>(text.at(n));
        if (b == '\r' || (b >= 0x20 && b < 0x7F)) break;
        ++n;
    }
    text.remove(0, n);
}

// Acknowledgements before any record are late ones of earlier commands, not
// an empty listing.
void dropLeadingAcks(QByteArray& text) {
    for (qsizetype cr = text.indexOf('\r'); cr >= 0 && replyrules::isAckLine(QByteArrayView(text).first(cr));
         cr = text.indexOf('\r'))
        text.remove(0, cr + 1);
}

// Cuts the text up to and including the first `marker`; false (and nothing
// cut) when there is none.
bool dropThrough(QByteArray& text, QByteArrayView marker) {
    const qsizetype at = text.indexOf(marker);
    if (at < 0) return false;
    text.remove(0, at + marker.size());
    return true;
}

bool startsWithAny(const QByteArray& text, std::initializer_list<const char*> heads) {
    return std::any_of(heads.begin(), heads.end(), [&](const char* h) { return text.startsWith(h); });
}

}

bool isParameterLine(const QByteArray& line) {
    for (const char* word : {"ON", "OFF", "RS", "LS", "RF", "LF", "POSR", "POS0"})
        if (line == word) return true;
    if (line.size() > kMaxListingLine) return false;
    for (const char c : line) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) return false;
    }
    // The record step takes a name only from the first eight characters.
    const qsizetype eq = line.indexOf('=');
    if (eq < 1 || eq > 7 || line.indexOf('=', eq + 1) >= 0) return false;
    for (qsizetype i = 0; i < eq; ++i) {
        const char c = line.at(i);
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    }
    return true;
}

QString listingFaultText(const ListingFault& fault, int language) {
    const bool german = language != 2;
    switch (fault.kind) {
    case ListingFault::None: break;
    case ListingFault::NoRows:
        return german ? QStringLiteral("Die DRIX hat eine Parameterliste ohne Parameter gesendet; sie wird nicht "
                                       "\u00fcbernommen.")
                      : QStringLiteral("The DRIX sent a parameter list without any parameters; it is not taken.");
    case ListingFault::NotAParameterLine: {
        QString quoted = visibleBytes(fault.text.left(kQuotedLine));
        if (fault.text.size() > kQuotedLine) quoted += QStringLiteral("\u2026");
        return german ? QStringLiteral("Die Parameterliste der DRIX ist gest\u00f6rt: Zeile %1 \"%2\" ist keine "
                                       "Parameterzeile. Die Liste wird nicht \u00fcbernommen.")
                            .arg(fault.line)
                            .arg(quoted)
                      : QStringLiteral("The DRIX's parameter list is garbled: line %1 \"%2\" is not a parameter "
                                       "line. The list is not taken.")
                            .arg(fault.line)
                            .arg(quoted);
    }
    }
    return {};
}

void ParameterListReader::resetCursors() {
    ListRow = 1;
    NameCount = 1;
    CatalogueIndex = 1;
    fault_ = {};
    linesSeen_ = 0;
}

void ParameterListReader::clampCursors() {
    ListRow = std::clamp(ListRow, 1, kSinkRow);
    NameCount = std::clamp(NameCount, 1, kParamRows + 1);
    CatalogueIndex = std::clamp(CatalogueIndex, 1, kCatalogueRows);
}

ListReplyOutcome ParameterListReader::handleReply(ReplyKind kind) {
    ListReplyOutcome out;
    const bool whole = kind == rkParamListAll;
    const bool first = kind == rkParamListFirst;
    const bool last = kind == rkParamListLast;
    if (!whole && !first && !last && kind != rkParamListChunk) return out;

    QByteArray& copy = s_.ReplyCopy;
    copy = s_.RxText;
    if (whole) out.receiveProgress = roundedPercent(s_.RxText.size(), kWholeListChars);
    out.restartLoadWatchdog = true;

    // The echo of the request: on a single drive (or a bus without echo) the
    // request was "listp", otherwise a chunk request ending in ".20".
    if (s_.RS485Mode || s_.DriveCount < 2) {
        if (!dropThrough(copy, "listp\r\r") && !dropThrough(copy, "listp\r")) {
            dropLeadingNoise(copy);
            if (!s_.RS485Mode) dropLeadingAcks(copy);
        }
    } else if (!dropThrough(copy, ".20\r\r")) {
        return out;
    }
    const qsizetype ack = replyrules::wholeAckLine(copy, 0);
    if (ack < 0) return out;
    copy.truncate(ack);

    if (whole || first) {
        resetCursors();
        s_.KeyParameterRows.fill(0);
        truncated_ = false;
    }
    checkLines(copy);
    parseLines();
    s_.RxText.clear();
    out.parsed = true;
    out.parseProgress = roundedPercent(NameCount, kListEntries);
    if (whole || last) {
        out.finished = finishListing();
        out.failed = !out.finished;
    }
    return out;
}

void ParameterListReader::checkLines(const QByteArray& body) {
    // The body ends with a CR: each line is whole.
    QByteArray kept;
    for (qsizetype at = 0; at < body.size();) {
        const qsizetype cr = body.indexOf('\r', at);
        const QByteArray line = body.mid(at, (cr < 0 ? body.size() : cr) - at);
        at = cr < 0 ? body.size() : cr + 1;
        ++linesSeen_;
        // An empty line (the one that opens a listing) holds no record.
        if (line.isEmpty()) continue;
        if (fault_.kind == ListingFault::None && !isParameterLine(line))
            fault_ = {ListingFault::NotAParameterLine, linesSeen_, line};
        kept += line + '\r';
    }
    s_.ReplyCopy = kept;
}

void ParameterListReader::parseLines() {
    QByteArray& copy = s_.ReplyCopy;
    while (!copy.isEmpty()) {
        const qsizetype before = copy.size();
        recordStep();
        if (copy.size() >= before) break;  // cannot happen; never spin on it
    }
}

void ParameterListReader::parseReply() {
    QByteArray& copy = s_.ReplyCopy;
    do {
        const qsizetype before = copy.size();
        recordStep();
        if (copy.size() >= before) break;  // cannot happen; never spin on it
    } while (!copy.isEmpty() && !copy.startsWith("ok"));
}

void ParameterListReader::recordStep() {
    clampCursors();
    QByteArray& copy = s_.ReplyCopy;
    if (copy.startsWith("ON")) {
        recordStatus(QStringLiteral("ON"), QStringLiteral("P134"));
        copy.remove(0, 3);  // the word and its CR
    } else if (copy.startsWith("OFF")) {
        recordStatus(QStringLiteral("OFF"), QStringLiteral("P134"));
        copy.remove(0, 4);
    } else if (startsWithAny(copy, {"RS", "LS", "RF", "LF"})) {
        recordStatus(QString::fromLatin1(copy.left(2)), QStringLiteral("P1031"));
        copy.remove(0, 3);
    } else if (startsWithAny(copy, {"POSR", "POS0"})) {
        recordStatus(QStringLiteral("0"), QStringLiteral("P1043"));
        copy.remove(0, 5);
    } else if (copy.startsWith("P3") && !copy.contains("P336")) {
        copy.remove(0, 5);
    }
    // Nothing left after a status word: no line to record.
    if (!copy.isEmpty()) recordLine();
}

void ParameterListReader::recordStatus(const QString& value, const QString& name) {
    grid_.setCell(ParamGrid::colValue, ListRow, value);
    grid_.setCell(ParamGrid::colName, ListRow, name);
    addName(name);
    // Status words have no name of their own in the catalogue: they take the
    // row after the one matched last.
    describeRow();
    advanceRow();
    CatalogueIndex = std::min(CatalogueIndex + 1, kCatalogueRows);
}

void ParameterListReader::recordLine() {
    QByteArray& copy = s_.ReplyCopy;
    const int row = ListRow;

    // A name is taken from before an '=' among the first eight characters of
    // the line; the line ends at its CR, or with the text when cut off.
    qsizetype cr = copy.indexOf('\r');
    const qsizetype eq = copy.indexOf('=');
    if (eq >= 0 && eq < 8 && (cr < 0 || eq < cr)) {
        grid_.setCell(ParamGrid::colName, row, QString::fromLatin1(copy.first(eq)));
        copy.remove(0, eq + 1);
        cr = copy.indexOf('\r');
    }
    const qsizetype lineEnd = cr >= 0 ? cr : copy.size();
    // The value is the leading number; the rest of the line is its unit.
    qsizetype digits = 0;
    while (digits < lineEnd && isNumberChar(copy.at(digits))) ++digits;
    if (digits > 0) {
        grid_.setCell(ParamGrid::colValue, row, QString::fromLatin1(copy.first(digits)));
        grid_.setCell(ParamGrid::colUnit, row, QString::fromLatin1(copy.sliced(digits, lineEnd - digits)));
    } else {
        grid_.setCell(ParamGrid::colValue, row, QString::fromLatin1(copy.first(lineEnd)));
    }
    copy.remove(0, lineEnd + 1);  // the line and its CR
    s_.RxText.clear();

    // Description: the catalogue row whose Key or third field is the name.
    const QString sent = grid_.cell(ParamGrid::colName, row);
    const auto& catalogue = s_.ParameterDescriptions[params::languagePlane(s_)];
    CatalogueIndex = 1;
    while (CatalogueIndex < kCatalogueRows && sent != catalogue[CatalogueIndex].Key &&
           sent != catalogue[CatalogueIndex].Unit)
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

void ParameterListReader::describeRow() {
    const int plane = params::languagePlane(s_);
    grid_.setCell(ParamGrid::colDescription, ListRow, s_.ParameterDescriptions[plane][CatalogueIndex].Description);
    for (int language = 1; language <= 2; ++language)
        s_.RowDescriptions[ListRow][language] = s_.ParameterDescriptions[language][CatalogueIndex].Description;
}

void ParameterListReader::addName(const QString& name) {
    if (NameCount > kParamRows) return;
    s_.ParameterNames[NameCount] = name.left(kNameLength);
    ++NameCount;
}

void ParameterListReader::advanceRow() {
    if (ListRow < kSinkRow) {
        ++ListRow;
        return;
    }
    // Row 201 is overwritten by every further line; only a real value is lost.
    if (grid_.cell(ParamGrid::colValue, ListRow) != QLatin1String("ok")) truncated_ = true;
}

bool ParameterListReader::finishListing() {
    clampCursors();
    int last = ListRow - 1;
    while (last >= 1 && grid_.cell(ParamGrid::colValue, last) == QLatin1String("ok")) --last;
    if (fault_.kind == ListingFault::None && last == 0) fault_.kind = ListingFault::NoRows;
    if (fault_.kind != ListingFault::None) return false;
    ListRow = std::max(last, 0);
    s_.ParamRowCount = ListRow + 1;
    grid_.setRowCount(s_.ParamRowCount);
    for (auto& keyRow : s_.KeyParameterRows)
        if (keyRow > ListRow) keyRow = 0;
    params::storeList(grid_, s_, ListRow);
    return true;
}
