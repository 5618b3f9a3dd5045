/*
 * Opens a device with the stored line settings, passes bytes through it and turns its signals into
 * handler calls. OpenPort fixes the event mask from the handlers assigned by then, and the
 * dispatch methods raise only what that mask holds. Arriving bytes go from onReadyRead through
 * scheduleReceive to a queued dispatchReceive, and the read methods report what they took to
 * consumed. Settings travel as a record or as text, and the setters keep the flow limits in order.
 */
#include "serial/Serial.h"

#include "serial/RemoteAddress.h"
#include "serial/SerialBackend.h"
#include "serial/SerialSettingsText.h"

#include <QMetaObject>
#include <QPointer>
#include <algorithm>

int MapBaudrate(int v) {
    if (v <= 0) return 50;
    if (v > 9216000) return 921600;
    // The inner quotient is a whole divisor, rounded down, so the result is never below the
    // request. 10000 gives divisor 921 and a rate of 10006; 5000000 gives divisor 1 and is then
    // clamped to 921600.
    v = 9216000 / (9216000 / v);
    return std::clamp(v, 50, 921600);
}

TSerial::TSerial(QObject* owner) : TCustomSerial(owner) {}

TSerial::~TSerial() {
    if (Active()) ClosePort();
}

void TSerial::setBufSizeRec(int size) {
    TCustomSerial::setBufSizeRec(size);
    // Restores the order XOnLimit < XOffLimit <= BufSizeRec after the queue shrinks. With a size
    // of 256 and the default limits, XOffLimit becomes 256 and XOnLimit 255.
    if (m_xoffLimit > BufSizeRec()) m_xoffLimit = BufSizeRec();
    if (m_xonLimit >= m_xoffLimit) m_xonLimit = m_xoffLimit - 1;
}

void TSerial::setXOffLimit(int a) {
    // The limit must stay above XOnLimit: asking for 100 while that is 512 gives 513.
    if (m_xonLimit >= a) a = m_xonLimit + 1;
    m_xoffLimit = std::min(BufSizeRec(), a);
}

void TSerial::setXOnLimit(int a) {
    if (a >= m_xoffLimit) a = m_xoffLimit - 1;
    m_xonLimit = std::max(0, a);
}

void TSerial::setDataSize(int v) {
    // 0 turns OnData off. A block larger than the receive queue could not fill up, hence the upper
    // bound.
    m_dataSize = std::clamp(v, 0, BufSizeRec());
}

// ---------------------------------------------------------------- open/close

unsigned TSerial::eventMaskFromHandlers() const {
    unsigned m = 0;
    if (OnBreak) m |= evBreak;
    if (OnCts) m |= evCts;
    if (OnDsr) m |= evDsr;
    if (OnError) m |= evErr;
    if (OnRing) m |= evRing;
    if (OnDcd) m |= evDcd;
    // Both handlers depend on arriving bytes and share one bit; dispatchReceive tells them apart.
    if (OnRxChar || OnData) m |= evRxChar;
    if (OnEventChar) m |= evRxFlag;
    if (OnTxEmpty) m |= evTxEmpty;
    return m;
}

bool TSerial::OpenPort() {
    if (Active() || COMPort() <= 0) return false;
    // A port at a server's fixed rate runs at that rate whatever was asked,
    // and says so, so that what is shown and stored is the line's true speed.
    if (const int fixed = FixedBaudOfPort(COMManager().PathOfPort(COMPort()))) m_baudrate = fixed;
    SerialLineSettings s;
    s.Baudrate = m_baudrate;
    s.DataBits = m_dataBits;
    s.Parity = m_parityBit;
    s.StopBits = m_stopBits;
    s.ParityCheck = m_parityCheck;
    s.RtsCts = m_rtsCts;
    s.DtrDsr = m_dtrDsr;
    s.XOnXOff = m_xonXoff;
    s.RTSActive = m_rtsActive;
    s.DTRActive = m_dtrActive;
    s.XOnChar = m_xonChar;
    s.XOffChar = m_xoffChar;
    if (!openDevice(s)) return false;
    // Handlers assigned after this point do not change what is reported.
    m_mask = eventMaskFromHandlers();
    // State left from an earlier session is dropped. m_inRxHandler is not reset, since a receive
    // handler that is still running may be the one reopening the port.
    m_rxPosted = m_rxPending = m_eventCharSeen = false;
    m_scanned = 0;
    connectBackendEvents();
    setActiveFlag(true);
    // Bytes queued before the signals were connected announced themselves to nobody. Without this
    // call they would wait until more arrive.
    if (backend()->inQueue() > 0) onReadyRead();
    return true;
}

void TSerial::connectBackendEvents() {
    SerialBackend* b = backend();
    if (m_mask & (evRxChar | evRxFlag)) connect(b, &SerialBackend::readyRead, this, &TSerial::onReadyRead);
    // This and the error signal are queued, so their handlers run from the event loop and not
    // inside the device's own read or write.
    if (m_mask & evTxEmpty) connect(b, &SerialBackend::txEmpty, this, &TSerial::dispatchTxEmpty, Qt::QueuedConnection);
    if (m_mask & evErr) connect(b, &SerialBackend::lineError, this, &TSerial::dispatchLineError, Qt::QueuedConnection);
    if (m_mask & (evCts | evDsr | evRing | evDcd)) {
        QPointer<TSerial> self(this);
        b->startModemWatch(
            [self, this](const ModemLines&, unsigned changes) {
                if (!changes) return;
                // Tested at each change, so switching SyncEventHandling works while the port is
                // open. When it is off, the handlers run on the watching thread.
                if (m_syncEvents)
                    QMetaObject::invokeMethod(
                        this,
                        [self, changes] {
                            // The queued call may run late: self covers a destroyed component, and
                            // dispatchModem's Active() test a closed port.
                            if (self) self->dispatchModem(changes);
                        },
                        Qt::QueuedConnection);
                else
                    dispatchModem(changes);
            },
            ThreadPriority());
    }
}

void TSerial::ClosePort() {
    if (!Active()) return;
    closeDevice();
    // Events still queued from this session find an empty mask and an inactive port, and raise
    // nothing.
    m_mask = 0;
    setActiveFlag(false);
}

void TSerial::DoCOMRemoved() {
    // Cleared first, so no receive or line event is raised while the base class handles the
    // removal.
    m_mask = 0;
    TCustomSerial::DoCOMRemoved();
}

// ---------------------------------------------------------------- transfer

bool TSerial::readable() const {
    // A lost device counts as closed for transfers: the queue counts are 0 and writes give 0.
    return Active() && backend() && !backend()->lost();
}

void TSerial::GetQueueCounts(int& inQueue, int& outQueue) {
    inQueue = outQueue = 0;
    if (!readable()) return;
    backend()->clearError();
    inQueue = backend()->inQueue();
    outQueue = backend()->outQueue();
}

int TSerial::RxCount() {
    int in = 0, out = 0;
    GetQueueCounts(in, out);
    return in;
}

int TSerial::TxCount() {
    int in = 0, out = 0;
    GetQueueCounts(in, out);
    return out;
}

QByteArray TSerial::ReadText() {
    const int n = RxCount();
    if (n <= 0) return {};
    QByteArray text(n, '\0');
    text.resize(int(backend()->read(text.data(), n)));
    // Must come before the null bytes are removed, because m_scanned counts raw queued bytes. Five
    // bytes with two nulls count as 5 here, though the caller gets 3.
    consumed(int(text.size()));
    if (m_eliminateNull) text.removeIf([](char c) { return c == '\0'; });
    return text;
}

int TSerial::ReadBuffer(char* data, int capacity) {
    if (!readable() || !data || capacity <= 0) return 0;
    if (m_syncWait) {
        // Milliseconds for twelve bits, at least 1. At 300 baud a byte gets 40 ms, so ten bytes
        // without RecTimeOut wait at most 1000 + 400 ms. m_baudrate is never 0: MapBaudrate gives
        // at least 50 and OpenPort ignores a fixed rate of 0.
        const int perChar = std::max(1, 12000 / m_baudrate);
        const int base = m_recTimeOut > 0 ? m_recTimeOut : 1000;
        backend()->waitForInput(capacity, base + perChar * capacity);
    }
    // Counted again after the wait, which can time out with fewer bytes or end with the port
    // closed; RxCount is then 0 and the device is not touched.
    const int n = std::min(capacity, RxCount());
    if (n <= 0) return 0;
    const int got = int(backend()->read(data, n));
    consumed(got);
    return got;
}

int TSerial::WriteBuffer(const char* data, int count) {
    if (!readable() || !data || count <= 0) return 0;
    return int(backend()->write(data, count));
}

int TSerial::WriteText(const QByteArray& text) {
    return WriteBuffer(text.constData(), int(text.size()));
}

// ---------------------------------------------------------------- events

void TSerial::onReadyRead() {
    if ((m_mask & evRxFlag) && backend()) {
        // Only the bytes that came since the last look are searched.
        const QByteArray queued = backend()->peek();
        // With 10 bytes searched, 4 read and 3 new ones, the search starts at 6 of 9. The flag
        // stays set until OnEventChar is raised, even if the character has been read by then.
        if (queued.indexOf(m_eventChar, std::min<qsizetype>(m_scanned, queued.size())) >= 0) m_eventCharSeen = true;
        m_scanned = int(queued.size());
    }
    scheduleReceive();
}

void TSerial::scheduleReceive() {
    // A handler that runs its own event loop can get here; the arrival is only noted, so that
    // receive handlers do not nest.
    if (m_inRxHandler) {
        m_rxPending = true;
        return;
    }
    // A burst of arrivals shares one queued dispatch.
    if (m_rxPosted) return;
    m_rxPosted = true;
    QPointer<TSerial> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self) self->dispatchReceive();
        },
        Qt::QueuedConnection);
}

void TSerial::consumed(int n) {
    // Reads may take bytes that were never searched, so the count stops at 0.
    m_scanned = std::max(0, m_scanned - n);
}

void TSerial::dispatchReceive() {
    // Reset before any return, otherwise scheduleReceive would never post again.
    m_rxPosted = false;
    if (m_inRxHandler) {
        m_rxPending = true;
        return;
    }
    // With events off the bytes stay queued, and the next arrival after switching them on reports
    // them.
    if (!readable() || !m_enableEvents) return;
    if (RxCount() == 0) return;  // a handler has already taken the bytes
    // A handler may destroy the component, so self is tested after the handlers, before members
    // are used again.
    QPointer<TSerial> self(this);
    m_inRxHandler = true;
    m_rxPending = false;
    if ((m_mask & evRxChar) && OnRxChar) OnRxChar(this);
    // Counts what OnRxChar left in the queue: with a DataSize of 100 and 60 bytes queued, OnData
    // waits for more.
    if (self && (m_mask & evRxChar) && OnData && m_dataSize > 0 && RxCount() >= m_dataSize) OnData(this);
    if (self && (m_mask & evRxFlag) && m_eventCharSeen && OnEventChar) {
        // Cleared before the call, so a character that arrives during the handler sets it again.
        m_eventCharSeen = false;
        OnEventChar(this);
    }
    if (!self) return;
    m_inRxHandler = false;
    // m_inRxHandler must be false by now. Otherwise scheduleReceive would only set m_rxPending,
    // which the next line clears, and the bytes would go unreported.
    if (m_rxPending && readable() && RxCount() > 0) scheduleReceive();
    m_rxPending = false;
}

void TSerial::dispatchTxEmpty() {
    // The mask dates from the opening and the handler may have been removed since; calling an
    // empty std::function throws.
    if (Active() && m_enableEvents && (m_mask & evTxEmpty) && OnTxEmpty) OnTxEmpty(this);
}

void TSerial::dispatchLineError() {
    if (Active() && m_enableEvents && (m_mask & evErr) && OnError) OnError(this);
}

void TSerial::dispatchModem(unsigned changes) {
    // One call can raise several events: changes of 9 (mcCts + mcDcd) raise OnCts, then OnDcd.
    if (!Active() || !m_enableEvents) return;
    if ((changes & mcCts) && (m_mask & evCts) && OnCts) OnCts(this);
    if ((changes & mcDsr) && (m_mask & evDsr) && OnDsr) OnDsr(this);
    if ((changes & mcRing) && (m_mask & evRing) && OnRing) OnRing(this);
    if ((changes & mcDcd) && (m_mask & evDcd) && OnDcd) OnDcd(this);
}

// ---------------------------------------------------------------- settings

void TSerial::SetSettings(const TSerialSettings& s) {
    if (!s.Valid) return;
    setCOMPort(s.COMPort);
    setBaudrate(s.Baudrate);
    // Codes past the last enumerator are cut to it, so 9 becomes db_8.
    setDataBits(TDataBits(std::min<int>(s.DataBits, db_8)));
    setParityBit(TParityBit(std::min<int>(s.ParityBit, space)));
    setStopBits(TStopBits(std::min<int>(s.StopBits, sb_2)));
    setBufSizeTrm(s.BufSizeTrm);
    // Set before the flow limits below, because setXOffLimit caps its value at the receive queue
    // size.
    setBufSizeRec(s.BufSizeRec);
    setHandshakeRtsCts(s.HandshakeRtsCts);
    setHandshakeDtrDsr(s.HandshakeDtrDsr);
    setHandshakeXOnXOff(s.HandshakeXOnXOff);
    setRTSActive(s.RTSActive);
    setDTRActive(s.DTRActive);
    setXOnChar(char(s.XOnChar));
    setXOffChar(char(s.XOffChar));
    setXOffLimit(s.XOffLimit);
    setXOnLimit(s.XOnLimit);
    setErrorChar(char(s.ErrorChar));
    setEofChar(char(s.EofChar));
    setEventChar(char(s.EventChar));
    setContinueOnXOff(s.ContinueOnXOff);
    setUseErrorChar(s.UseErrorChar);
    setEliminateNullChar(s.EliminateNullChar);
    setAbortOnError(s.AbortOnError);
    setRecTimeOut(s.RecTimeOut);
    setTrmTimeOut(s.TrmTimeOut);
}

void TSerial::GetSettings(TSerialSettings& s) {
    s.Valid = 1;
    s.COMPort = COMPort();
    s.Baudrate = m_baudrate;
    s.DataBits = quint8(m_dataBits);
    s.ParityBit = quint8(m_parityBit);
    s.StopBits = quint8(m_stopBits);
    s.BufSizeTrm = BufSizeTrm();
    s.BufSizeRec = BufSizeRec();
    s.HandshakeRtsCts = m_rtsCts;
    s.HandshakeDtrDsr = m_dtrDsr;
    s.HandshakeXOnXOff = m_xonXoff;
    s.RTSActive = m_rtsActive;
    s.DTRActive = m_dtrActive;
    s.XOnChar = quint8(m_xonChar);
    s.XOffChar = quint8(m_xoffChar);
    s.XOffLimit = m_xoffLimit;
    s.XOnLimit = m_xonLimit;
    s.ErrorChar = quint8(m_errorChar);
    s.EofChar = quint8(m_eofChar);
    s.EventChar = quint8(m_eventChar);
    s.ContinueOnXOff = m_continueOnXOff;
    s.UseErrorChar = m_useErrorChar;
    s.EliminateNullChar = m_eliminateNull;
    s.AbortOnError = m_abortOnError;
    s.RecTimeOut = m_recTimeOut;
    s.TrmTimeOut = m_trmTimeOut;
}

QString TSerial::SettingsToText(const TSerialSettings& s) {
    return EncodeSerialSettings(s);
}

void TSerial::TextToSettings(const QString& text, TSerialSettings& s) {
    // Starts from the port's current settings, so fields the decoder does not reach keep usable
    // values. The port itself changes only when the record is passed to SetSettings.
    GetSettings(s);
    s.Valid = 0;
    DecodeSerialSettings(text, s);
}
