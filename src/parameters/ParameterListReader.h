#pragma once
// Reads the controller's parameter listing, whole or in chunks, into the
// parameter grid, and tells the window what to show after each reply.
#include "core/Shared.h"
#include "parameters/ParamGrid.h"

// What the window has to do after a receive event of a listing.
struct ListReplyOutcome {
    // Whole-list request: progress estimated from the text received, at
    // most 100; -1 when none is to be shown.
    int receiveProgress = -1;
    // Restart the load watchdog: the watchdog off, then on again unless PollingActive.
    bool restartLoadWatchdog = false;
    // The reply was complete and has been taken apart; RxText is empty. The
    // window: the watchdog off, Link::advanceQueue, on again, show parseProgress.
    bool parsed = false;
    int parseProgress = -1;
    // The listing is complete and stored (ParamRowCount, ParameterDescriptions,
    // the grid's row count). The window runs its own finish steps.
    bool finished = false;
    // The listing ended, but it is no parameter list (ParameterListReader::fault()
    // says why): nothing was stored, and the window must not show it as the drive's.
    bool failed = false;
};

// Why a listing that ended is not taken as the drive's parameter list.
struct ListingFault {
    enum Kind : std::uint8_t { None, NoRows, NotAParameterLine };
    Kind kind = None;
    int line = 0;     // NotAParameterLine: the listing's line, 1-based over all its chunks
    QByteArray text;  // that line as it came
};

// The fault in words (language 1 German, 2 English), the line quoted with its
// control bytes made visible.
QString listingFaultText(const ListingFault& fault, int language);

// A line of a listing is a parameter line: a status word ("ON", "OFF", "RS",
// "LS", "RF", "LF", "POSR", "POS0"), or a name of letters and digits, "=" and
// a value with its unit, printable, of bounded length and without a second "=".
bool isParameterLine(const QByteArray& line);

class ParameterListReader {
public:
    ParameterListReader(Shared& shared, ParamGrid& grid) : s_(shared), grid_(grid) {}

    // Parse cursors. ListRow: grid row filled next (1..201, where 201 only
    // takes lines past the tables' end); NameCount: next ParameterNames entry
    // (1..202, 202 = table full); CatalogueIndex: catalogue row looked at (1..200).
    int ListRow = 1;
    int NameCount = 1;
    int CatalogueIndex = 1;

    // The three cursors := 1.
    void resetCursors();

    // Handles a receive event while the head of SendQueue asks for a listing
    // (kind rkParamListAll, rkParamListFirst, rkParamListChunk or
    // rkParamListLast); works on Shared::RxText and Shared::ReplyCopy. Other
    // kinds are ignored (an empty outcome).
    // A reply is complete only at a whole acknowledgement line ("ok" or
    // "ok0".."ok4" ended by CR, at the start of the listing or after a CR);
    // "ok" inside a line, or an acknowledgement that came before the echo
    // of the request, does not end it. Only the lines before it are records.
    ListReplyOutcome handleReply(ReplyKind kind);

    // Takes ReplyCopy apart: the record step, at least once and until
    // ReplyCopy begins with "ok" or is empty. Ends for any text: every step
    // consumes at least one character.
    void parseReply();

    // One record step on the head of Shared::ReplyCopy: a status word or a
    // "name=value unit" line into grid row ListRow, with its descriptions,
    // key row, alias, visibility and ParameterNames entry.
    void recordStep();

    // Data part of the finish: drops the trailing rows whose value is "ok",
    // sets ParamRowCount and the grid's row count, forgets key rows that were
    // dropped, and stores rows 1..ListRow (Parameter_Sichern, Sortieren_Parameter).
    // A listing without rows, or with a line that is no parameter line, is
    // not stored: false, and fault() says why.
    bool finishListing();

    // Why the last listing was not taken; kind None while it is fine.
    const ListingFault& fault() const { return fault_; }

    // The last listing had more rows than the tables hold; the rows past 200
    // were read but not kept.
    bool truncated() const { return truncated_; }

private:
    void recordStatus(const QString& value, const QString& name);
    void recordLine();
    void describeRow();
    void addName(const QString& name);
    void advanceRow();
    void clampCursors();

    Shared& s_;
    ParamGrid& grid_;
    bool truncated_ = false;
    ListingFault fault_;
    int linesSeen_ = 0;  // lines of the current listing so far, over all chunks
    void checkLines(const QByteArray& body);
    void parseLines();
};
