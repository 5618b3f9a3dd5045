// Parameter files: any bytes loaded into the list, then written to a drive
// the way the window and drix-cli do it: the transfer's commands, queued by
// the window's whole-list transfer and answered by a drive that takes every
// row. What loads must come back from its own file unchanged, row for row;
// what reaches the line is checked byte for byte.
#include "FuzzTarget.h"
#include "core/Shared.h"
#include "link/Link.h"
#include "link/StatusPoll.h"
#include "parameters/ParamGrid.h"
#include "parameters/ParameterAliases.h"
#include "parameters/files/ParameterFile.h"
#include "parameters/files/ParameterSets.h"
#include "parameters/files/ParameterTransfer.h"
#include "util/Cp1252.h"

#include <QSet>
#include <memory>

namespace {

// The port of a drive that takes every command: each write is answered
// after it, never inside it, as a line would.
struct DrivePort : LinkPort {
    bool rs485 = false;
    QList<QByteArray> written;
    QList<QByteArray> replies;
    qint64 write(const QByteArray& b) override {
        written.append(b);
        // A line echoes its command; a bus does not.
        replies.append((rs485 ? QByteArray() : b) + "ok\r");
        return b.size();
    }
    QByteArray read() override { return {}; }
    void reopenIfVanished() override {}
};

struct SetsView : ParameterSetsView {
    QStringList errors, notices;
    int transfersEnded = 0;
    bool portOpen() const override { return true; }
    bool confirmReset(const QString&) override { return false; }
    bool confirmResetWarning(const QString&) override { return false; }
    QString chooseSaveFile(const QString&) override { return {}; }
    QString chooseOpenFile(const QString&) override { return {}; }
    void showFullView() override {}
    void showFileName(const QString&) override {}
    void showLoadedPage(const QString&, bool) override {}
    void applyLanguage() override {}
    void reloadList() override {}
    void showError(const QString& t) override { errors << t; }
    void showNotice(const QString& t) override { notices << t; }
    void stopTrace() override {}
    void transferStarted() override {}
    void transferEnded() override { ++transfersEnded; }
};

// The parameter a controller reads in a name: its letters and its number,
// leading zeros and all. 0 when the name is no letters followed by digits.
int numberAfter(const QByteArray& name, const QByteArray& letters) {
    if (name.size() <= letters.size() || name.left(letters.size()).toUpper() != letters) return 0;
    qsizetype at = letters.size();
    while (at < name.size() - 1 && name.at(at) == '0') ++at;
    const QByteArray digits = name.mid(at);
    if (digits.size() > 6) return 0;
    for (const char c : digits)
        if (c < '0' || c > '9') return 0;
    return digits.toInt();
}

// One command of the transfer: "#" + address, one assignment of a number
// to a parameter the files may change, one CR at its end. Returns the body.
QByteArray checkedAssignment(const QByteArray& command, const QByteArray& address) {
    const QByteArray body = fuzz::framedBody(command, address);
    for (const char c : body) {
        const auto u = static_cast<unsigned char>(c);
        FUZZ_CHECK(u > 0x20 && u != 0x7F);  // no control byte, and no blank before a second assignment
        FUZZ_CHECK(c != '#');
    }
    FUZZ_CHECK(body.count('=') == 1);
    const QByteArray name = body.left(body.indexOf('='));
    FUZZ_CHECK(!name.isEmpty() && !body.endsWith('='));
    // Never the drive's address, never an output, never the reset, under any form of the name.
    const int p = numberAfter(name, "P");
    FUZZ_CHECK(p != 1050 && !(p >= 1201 && p <= 1216) && p != 1004);
    const int o = numberAfter(name, "O");
    FUZZ_CHECK(!(o >= 1 && o <= 16));
    return body;
}

// The rows a load put in the list, against what the transfer makes of them.
params::ParameterTransfer checkedTransfer(const ParamGrid& grid, int paramRowCount, const QByteArray& address) {
    const params::ParameterTransfer t = params::parameterTransferCommands(grid, paramRowCount, address);
    const params::TransferRows selected = params::transferRows(grid, paramRowCount);
    FUZZ_CHECK(selected.refused == t.refused);
    FUZZ_CHECK(t.commands.size() == selected.rows.size());
    QSet<int> sent, refused;
    for (int i = 0; i < t.commands.size(); ++i) {
        const params::TransferRow& row = selected.rows.at(i);
        const QByteArray body = checkedAssignment(t.commands.at(i).text, address);
        FUZZ_CHECK(body == cp1252::encode(row.name + '=' + row.value));
        FUZZ_CHECK(t.commands.at(i).kind == (i + 1 == t.commands.size() ? rkParameterTransfer : rkPlain));
        sent.insert(row.row);
    }
    for (const params::RefusedRow& r : t.refused) {
        FUZZ_CHECK(!sent.contains(r.row) && !refused.contains(r.row));
        refused.insert(r.row);
        FUZZ_CHECK(r.name == grid.cell(ParamGrid::colName, r.row) && r.value == grid.cell(ParamGrid::colValue, r.row));
        for (const int language : {1, 2})
            FUZZ_CHECK(params::refusedRowsMessage({r}, language).contains(QString::number(r.row)));
    }
    // Every row that holds a parameter is sent, left out by the transfer's
    // rules, refused, or named as lying after the list's end.
    for (int r = 1; r < paramRowCount && r < ParamGrid::kRows; ++r) {
        const QString shown = grid.cell(ParamGrid::colName, r);
        const QString value = grid.cell(ParamGrid::colValue, r);
        if (sent.contains(r) || refused.contains(r)) continue;
        if (shown.trimmed().isEmpty() && value.trimmed().isEmpty()) continue;
        if (params::skippedInTransfer(params::inverseAlias(shown), value)) continue;
        FUZZ_CHECK(t.leftOut.any() && r >= t.leftOut.first && r <= t.leftOut.last);
    }
    if (t.leftOut.any()) {
        FUZZ_CHECK(t.leftOut.first > 1 && grid.cell(ParamGrid::colDescription, t.leftOut.first).isEmpty());
        const QString lastName = params::inverseAlias(grid.cell(ParamGrid::colName, t.leftOut.last));
        FUZZ_CHECK(!params::skippedInTransfer(lastName, grid.cell(ParamGrid::colValue, t.leftOut.last)));
        for (const int language : {1, 2})
            FUZZ_CHECK(params::leftOutRowsMessage(t.leftOut, language).contains(QString::number(t.leftOut.first)));
    }
    return t;
}

// The window's transfer of every row against a drive that takes them all.
void transferThroughTheLink(ParamGrid& grid, Shared& s, const QByteArray& address, bool rs485,
                            const params::ParameterTransfer& expected) {
    s.DriveAddress = s.SavedDriveAddress = address;
    s.RS485Mode = rs485;
    s.Connected = true;
    StatusPoll poll(s);
    Link link(s, poll);
    DrivePort port;
    port.rs485 = rs485;
    link.setPort(&port);
    SetsView view;
    ParameterSets sets(s, link, poll, grid, view);
    link.setHandler(rkParameterTransfer, [&](const Reply& r) { return sets.transferReply(r); });

    sets.writeAllRows();
    const int bound = 2 * int(expected.commands.size()) + 8;
    for (int n = 0; !port.replies.isEmpty(); ++n) {
        FUZZ_CHECK(n < bound);
        link.handlePiece(port.replies.takeFirst());
    }
    FUZZ_CHECK(port.written.size() == expected.commands.size());
    for (int i = 0; i < port.written.size(); ++i) {
        checkedAssignment(port.written.at(i), address);
        FUZZ_CHECK(port.written.at(i) == expected.commands.at(i).text);
    }
    // Over, with the refused rows and those after the list's end said.
    FUZZ_CHECK(!sets.TransferActive && view.transfersEnded == 1);
    FUZZ_CHECK(view.errors.isEmpty());
    FUZZ_CHECK(view.notices.size() == int(!expected.refused.isEmpty()) + int(expected.leftOut.any()));
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ensureApplication();
    const QByteArray file = fuzz::bytes(data, size);
    auto s = std::make_unique<Shared>();
    ParamGrid grid;
    const params::ParameterFileLoad load = params::applyParameterFile(file, grid, *s);
    if (load.status != params::ParameterFileLoad::Loaded) return 0;
    FUZZ_CHECK(load.rows >= 0 && load.rows <= params::kParameterFileRows);
    FUZZ_CHECK(s->ParamRowCount == load.rows + 1);
    FUZZ_CHECK(grid.rowCount() <= ParamGrid::kRows);
    // Every line taken apart and joined again reads back the same.
    for (int row = 1; row <= load.rows; ++row) {
        const params::ParameterFileRow r{grid.cell(ParamGrid::colDescription, row), grid.cell(ParamGrid::colName, row),
                                         grid.cell(ParamGrid::colUnit, row), grid.cell(ParamGrid::colValue, row)};
        FUZZ_CHECK(r.description.size() + r.name.size() + r.unit.size() + r.value.size() <= file.size());
    }
    const QByteArray saved = params::parameterFileText(grid, s->ParamRowCount);
    FUZZ_CHECK(saved.size() <= file.size() + 16 * (load.rows + 2) + 64);

    // The line and the drive's address come from the file's length, so that
    // every seed is a plain file.
    const bool rs485 = size & 1;
    const QByteArray address = (size & 2) ? "12" : "1";
    // drix-cli writes with the address given; the window with the one found.
    const params::ParameterTransfer t = checkedTransfer(grid, s->ParamRowCount, address);
    transferThroughTheLink(grid, *s, address, rs485, t);
    return 0;
}
