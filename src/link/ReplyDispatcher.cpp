#include "link/ReplyDispatcher.h"

#include "app/Unit1.h"
#include "connection/DeviceSearch.h"
#include "link/ReplyRules.h"
#include "parameters/ParameterListForm.h"
#include "serial/Serial.h"
#include "service/VersionReader.h"
#include "texts/LanguageSwitch.h"
#include "ui_Unit1.h"
#include "util/Cp1252.h"

using namespace replyrules;

namespace {
constexpr int kMaxRxText = 256 * 1024;
constexpr int kKeepRxText = 64 * 1024;
const QByteArray kAckForms[] = {"ok\r", "ok0\r", "ok1\r", "ok2\r", "ok3\r", "ok4\r"};

// Length of the acknowledgement `text` begins with, 0 if none.
int leadingAck(const QByteArray& text) {
    for (const QByteArray& form : kAckForms)
        if (text.startsWith(form)) return form.size();
    return 0;
}

// `text` is the beginning of an acknowledgement still arriving ("o", "ok0").
bool ackStillArriving(const QByteArray& text) {
    for (const QByteArray& form : kAckForms)
        if (form.startsWith(text)) return true;
    return false;
}
}

ReplyDispatcher::ReplyDispatcher(TForm1& form) : f(form) {}

void ReplyDispatcher::Serial1EventChar() {
    if (!f.Serial1) return;
    const QByteArray piece = f.Serial1->ReadText();
    f.BytesRead += piece.size();
    if (!piece.isEmpty()) handlePiece(piece);
}

void ReplyDispatcher::appendToTerminal(const QByteArray& piece, int clearAbove, bool onlyIfVisible) {
    auto* memo = f.ui->MemoRxD;
    if (memo->toPlainText().size() > clearAbove) memo->clear();
    if (onlyIfVisible && memo->isHidden()) return;
    QString text = cp1252::decode(piece);
    text.replace('\r', '\n');
    if (text.endsWith('\n')) text.chop(1);
    memo->appendPlainText(text);
}

void ReplyDispatcher::dropOwedAck() {
    if (!AckOwed) return;
    QByteArray& rx = f.S.RxText;
    if (const int n = leadingAck(rx)) {
        rx.remove(0, n);
        AckOwed = false;
    } else if (!ackStillArriving(rx)) {
        AckOwed = false;
    }
}

void ReplyDispatcher::takeValueLine(int lineEnd) {
    QByteArray& rx = f.S.RxText;
    const QByteArray rest = lineEnd >= 0 ? rx.mid(lineEnd + 1) : QByteArray();
    rx.clear();
    AckOwed = leadingAck(rest) == 0;
    // Part of the acknowledgement came with the value; keep it so that the
    // rest completes it.
    if (AckOwed && !rest.isEmpty() && ackStillArriving(rest)) rx = rest;
}

void ReplyDispatcher::handlePiece(QByteArray piece) {
    Shared& s = f.S;

    // Master mode: relay everything, evaluate nothing.
    if (s.MasterMode) {
        if (piece != "#0R") f.rawWrite(piece);
        const int lf = piece.indexOf('\n');
        if (lf >= 0) piece.remove(lf, 1);
        appendToTerminal(piece, 200, true);
        return;
    }

    // While a controller message is shown the queue is held; what arrives
    // meanwhile (its acknowledgement, late text) would only garble the
    // message and is dropped when it is confirmed anyway.
    if (!s.DialogMessageMode) s.RxText.append(piece);
    // Line noise while an answer is awaited must not grow without bound; the
    // longest real answer, a full program listing, is far below this.
    if (s.RxText.size() > kMaxRxText) s.RxText.remove(0, s.RxText.size() - kKeepRxText);

    if (s.LinkState == 1)
        f.Search->scanAnswerTest();
    else if (s.LinkState == 2)
        f.Search->addressQueryTest();

    if (s.LinkState == 0) removeLineFeeds(s.RxText);
    removeLineFeeds(piece);

    if (s.TerminalOpen && s.LinkState == 0 && (s.RxText.contains("****") || !s.RxText.contains("**")))
        appendToTerminal(piece, f.Queue.head() ? 200 : 500, false);

    if (s.LinkState != 0 || s.DialogMessageMode) return;

    // The owed acknowledgement goes before the normalisation, so that the
    // one "ok" digit removed per event is that of the command in flight.
    dropOwedAck();
    normaliseOk(s.RxText);
    const int marker = errorMarker(s.RxText);

    if (const Senden_Zeichenliste* head = f.Queue.head())
        applyRules(head->Text, head->Kind);

    if (!f.Queue.head() && marker == 0) s.RxText.clear();

    if (const Senden_Zeichenliste* head = f.Queue.head(); head && head->Kind == rkTerminalChar) {
        if (s.RxText.contains("ok\r") || s.RxText == head->Text + "ok\r" || s.RxText == head->Text) {
            s.RxText.clear();
            f.Liste_aktualisieren();
        }
    }

    if (marker > 0) controllerMessage();

    searchAnswers();
}

void ReplyDispatcher::applyRules(const QByteArray& head, ReplyKind kind) {
    Shared& s = f.S;
    QByteArray& rx = s.RxText;

    if (rx == head + "ok\r" || (s.RS485Mode && rx == "ok\r")) {
        acknowledged(kind);
        rx.clear();
        f.Liste_aktualisieren();
        return;
    }
    if (rx.contains(head + "ok\r")) {
        rx.clear();
        f.Liste_aktualisieren();
        return;
    }
    switch (kind) {
    case rkParamListAll:
    case rkParamListFirst:
    case rkParamListChunk:
    case rkParamListLast:
        s.ReplyCopy = rx;
        f.Params->listReply(kind);
        return;
    case rkProgramList:
        s.ReplyCopy = rx;
        if (onProgramList) onProgramList();
        return;
    case rkProgramLine:
        if (rx.contains("pgm\r")) {
            rx.clear();
            f.stopTimer(7);
            f.Liste_aktualisieren();
        }
        return;
    default:
        break;
    }

    if (kind == rkSettingQuery) {
        settingQuery();
        return;
    }
    if (kind == rkVersion && rx.contains("Version")) {
        const VersionAnswer v = readVersionAnswer(rx, s.RS485Mode);
        if (!v.complete) return;
        f.ui->Label18->setText(v.labelText);
        s.FirmwareVersion = v.FirmwareVersion;
        s.P1028Text = v.P1028Text;
        s.ExtendedFirmware = v.ExtendedFirmware;
        takeValueLine(rx.indexOf('\r', rx.indexOf("Version")));
        f.Liste_aktualisieren();
        return;
    }
    if (kind == rkStatus || kind == rkOutputQuery) {
        QByteArray t = rx;
        if (const int cr = t.indexOf('\r'); cr >= 0) t.remove(cr, 1);
        const bool hasValue = kind == rkStatus
            ? (rx.contains('=') || rx.contains("ON") || rx.contains("OFF") || rx.contains("RUN"))
            : rx.contains('=');
        if (hasValue && rx.contains('\r') && (t.contains('\r') || s.RS485Mode)) {
            if (kind == rkStatus && onStatus) onStatus();
            if (kind == rkOutputQuery && onOutputQuery) onOutputQuery();
            const int eq = rx.indexOf('=');
            takeValueLine(rx.indexOf('\r', eq < 0 ? 0 : eq));
            f.Liste_aktualisieren();
        }
        return;
    }
    if (rx.contains("ok\r") && kind == rkTraceList) {
        if (onTraceList) onTraceList();
        return;
    }
    // "quit" is answered with "quit" CR and an acknowledgement. Its ok digit
    // has been normalised away by the time the whole answer is here, so the
    // normalised form is what is looked for.
    if (kind == rkSearchQuit && rx.contains("quit\rok\r")) {
        rx.clear();
        f.Liste_aktualisieren();
        return;
    }
    if (kind == rkEncoderQuery && onEncoderQuery) onEncoderQuery();
}

void ReplyDispatcher::acknowledged(ReplyKind kind) {
    Shared& s = f.S;
    switch (kind) {
    case rkParameterTransfer:
        f.stopTimer(2);
        f.stopTimer(7);
        f.ui->Label4->hide();
        f.ui->Label8->hide();
        f.startTimer(3);
        s.PollingActive = true;
        f.setEnabled(true);
        s.ProgramWriteActive = false;
        f.Params->neulesen1Click();
        break;
    case rkProgramEnd:
        f.stopTimer(2);
        f.stopTimer(7);
        f.ui->Label4->hide();
        f.ui->Label8->hide();
        f.ui->Shape1->setStyleSheet("background: lime; border-radius: 7px;");
        f.startTimer(3);
        s.PollingActive = true;
        f.setEnabled(true);
        f.ui->Button12->show();
        break;
    case rkAddressProbe:
        f.addressProbeAcknowledged();
        break;
    case rkReconnectProbe:
        f.reconnectProbeAcknowledged();
        break;
    default:
        break;
    }
}

void ReplyDispatcher::settingQuery() {
    Shared& s = f.S;
    QByteArray& rx = s.RxText;
    if (!valueLineComplete(rx, s.RS485Mode)) return;
    const bool isLanguage = rx.contains("P265");
    if (!isLanguage && !rx.contains("P1017")) return;
    const QByteArray value = valueOfLine(rx);
    takeValueLine(rx.indexOf('\r', rx.indexOf('=')));
    if (isLanguage) {
        s.Language = value == "0" ? 1 : 2;
        f.Texts->Sprachauswahl(s.Language, 0);
    } else {
        s.P1017Is2 = value == "2";
    }
    f.Liste_aktualisieren();
}

void ReplyDispatcher::controllerMessage() {
    Shared& s = f.S;
    QByteArray& rx = s.RxText;
    if (errorMarker(rx) == 0) return;   // a rule above consumed it
    const int at = rx.indexOf("**");
    // Only a complete message counts: the text before "**" is kept until the
    // message's CR is here, since more stars may still turn it into "****".
    if (rx.indexOf('\r', at) < 0) return;
    rx.remove(0, at);
    f.stopTimer(7);
    // The message ends at its own CR; anything glued behind it is not part of it.
    rx.truncate(rx.indexOf('\r'));
    const Senden_Zeichenliste* head = f.Queue.head();
    if (head && (head->Kind == rkProgramLine || head->Kind == rkParameterTransfer) && onRejectedLine)
        onRejectedLine();
    f.stopTimer(9);
    s.DialogMessageMode = true;
    if (rx.contains("label")) {
        f.stopTimer(2);
        f.ui->Label4->hide();
        f.ui->Shape1->setStyleSheet("background: lime; border-radius: 7px;");
        f.startTimer(3);
        s.PollingActive = true;
        s.ProgramWriteActive = false;
        f.stopTimer(7);
        f.setEnabled(true);
    }
    if (head && head->Kind == rkEditorWrite) s.EditorWriteFailed = true;
    f.timer(13)->setInterval(10);
    f.startTimer(13);
}

void ReplyDispatcher::searchAnswers() {
    const Senden_Zeichenliste* head = f.Queue.head();
    if (head && head->Kind == rkSearchVersion) f.Search->versionAnswer();
    head = f.Queue.head();
    if (head && head->Kind == rkSearchDone) {
        f.startTimer(1);
        f.S.LinkState = 2;
        f.Liste_aktualisieren();
    }
}
