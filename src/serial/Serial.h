#pragma once
// Chief header of the serial unit: the port components, the port manager and
// the settings dialog. Ports are numbered "COM" + n as on the controllers'
// home platform; TCOMManager maps each number to a Linux device path.
#include "serial/PortProblem.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

enum TDataBits { db_4, db_5, db_6, db_7, db_8 };
enum TParityBit { none, odd, even, mark, space };
enum TStopBits { sb_1, sb_15, sb_2 };
enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

class TCustomSerial;
class TSerial;
class SerialBackend;
struct SerialLineSettings;

using TNotifyEvent = std::function<void(QObject* sender)>;

struct TSerialSettings {
    quint8 Valid = 0;
    qint32 COMPort = 0;
    qint32 Baudrate = 0;
    quint8 DataBits = 0, ParityBit = 0, StopBits = 0;
    qint32 BufSizeTrm = 0, BufSizeRec = 0;
    quint8 HandshakeRtsCts = 0, HandshakeDtrDsr = 0, HandshakeXOnXOff = 0, RTSActive = 0, DTRActive = 0;
    quint8 XOnChar = 0, XOffChar = 0;
    qint32 XOffLimit = 0, XOnLimit = 0;
    quint8 ErrorChar = 0, EofChar = 0, EventChar = 0;
    quint8 ContinueOnXOff = 0, UseErrorChar = 0, EliminateNullChar = 0, AbortOnError = 0;
    qint32 RecTimeOut = 0, TrmTimeOut = 0;
};

// The rate the port really runs at for a requested one: the nearest rate that
// divides 9216000, within 50 ... 921600. Values of 0 and below give 50, values
// above 9216000 give 921600 (the division would otherwise be by zero).
int MapBaudrate(int requested);

// Base of TSerial and TSerPort: port number, open state, queue sizes and the
// registration with the port manager. Opening goes through a SerialBackend
// chosen by the device path (a real device or an in-process endpoint).
class TCustomSerial : public QObject {
    Q_OBJECT
public:
    explicit TCustomSerial(QObject* owner = nullptr);
    ~TCustomSerial() override;

    int COMPort() const { return m_comPort; }
    void setCOMPort(int port);  // 0 or a listed port, anything else is ignored
    TThreadPriority ThreadPriority() const { return m_priority; }
    void setThreadPriority(TThreadPriority p) { m_priority = p; }
    bool Active() const { return m_active; }
    void setActive(bool on);
    int BufSizeTrm() const { return m_bufSizeTrm; }
    void setBufSizeTrm(int size);
    int BufSizeRec() const { return m_bufSizeRec; }
    virtual void setBufSizeRec(int size);

    TNotifyEvent OnCOMRemoved;

    // The port manager calls this when the held port has vanished.
    virtual void DoCOMRemoved();
    virtual bool OpenPort();
    virtual void ClosePort();

    // Device path of the open port, or the one COMPort maps to while closed.
    QString DevicePath() const;
    // Why the last OpenPort failed; PortFault::None after a success.
    PortProblem LastProblem() const { return m_lastProblem; }
    // The open device hung up (unplugged, other side gone); the manager's next
    // refresh treats its port as absent and calls DoCOMRemoved.
    bool DeviceLost() const;
    // Port number the component holds while active (COMPort at open).
    int HeldPort() const { return m_active ? m_openPort : 0; }

protected:
    bool openDevice(const SerialLineSettings& settings);
    void closeDevice();
    SerialBackend* backend() const { return m_backend.get(); }
    void setActiveFlag(bool on);

    bool m_active = false;

private:
    void onDeviceLost();

    int m_comPort = 0;
    int m_openPort = 0;
    QString m_openPath;
    TThreadPriority m_priority = tpNormal;
    int m_bufSizeTrm = 16384;
    int m_bufSizeRec = 16384;
    PortProblem m_lastProblem;
    std::unique_ptr<SerialBackend> m_backend;
};

// The data port: line settings, text and buffer transfer, receive and line
// events. Receive events are raised from the event loop of the thread that
// owns the component (the GUI thread for Serial1), one at a time: bytes that
// arrive while a handler runs give the next event after it has returned.
// Modem-line events come from a line-watch thread and are handed to the
// owner's thread when SyncEventHandling is set. A break is not reported on
// this platform (OnBreak is never raised).
class TSerial : public TCustomSerial {
    Q_OBJECT
public:
    explicit TSerial(QObject* owner = nullptr);
    ~TSerial() override;

    int Baudrate() const { return m_baudrate; }
    void setBaudrate(int v) { m_baudrate = MapBaudrate(v); }
    TDataBits DataBits() const { return m_dataBits; }
    void setDataBits(TDataBits v) { m_dataBits = v; }
    TParityBit ParityBit() const { return m_parityBit; }
    void setParityBit(TParityBit v) {
        m_parityBit = v;
        m_parityCheck = (v != none);
    }
    bool ParityCheck() const { return m_parityCheck; }
    TStopBits StopBits() const { return m_stopBits; }
    void setStopBits(TStopBits v) { m_stopBits = v; }
    bool HandshakeRtsCts() const { return m_rtsCts; }
    void setHandshakeRtsCts(bool v) { m_rtsCts = v; }
    bool HandshakeDtrDsr() const { return m_dtrDsr; }
    void setHandshakeDtrDsr(bool v) { m_dtrDsr = v; }
    bool HandshakeXOnXOff() const { return m_xonXoff; }
    void setHandshakeXOnXOff(bool v) { m_xonXoff = v; }
    bool RTSActive() const { return m_rtsActive; }
    void setRTSActive(bool v) { m_rtsActive = v; }
    bool DTRActive() const { return m_dtrActive; }
    void setDTRActive(bool v) { m_dtrActive = v; }
    char XOnChar() const { return m_xonChar; }
    void setXOnChar(char c) { m_xonChar = c; }
    char XOffChar() const { return m_xoffChar; }
    void setXOffChar(char c) { m_xoffChar = c; }
    int XOffLimit() const { return m_xoffLimit; }
    void setXOffLimit(int a);
    int XOnLimit() const { return m_xonLimit; }
    void setXOnLimit(int a);
    char ErrorChar() const { return m_errorChar; }
    void setErrorChar(char c) { m_errorChar = c; }
    char EofChar() const { return m_eofChar; }
    void setEofChar(char c) { m_eofChar = c; }
    char EventChar() const { return m_eventChar; }
    void setEventChar(char c) { m_eventChar = c; }
    int DataSize() const { return m_dataSize; }
    void setDataSize(int v);
    bool ContinueOnXOff() const { return m_continueOnXOff; }
    void setContinueOnXOff(bool v) { m_continueOnXOff = v; }
    bool UseErrorChar() const { return m_useErrorChar; }
    void setUseErrorChar(bool v) { m_useErrorChar = v; }
    bool EliminateNullChar() const { return m_eliminateNull; }
    void setEliminateNullChar(bool v) { m_eliminateNull = v; }
    bool AbortOnError() const { return m_abortOnError; }
    void setAbortOnError(bool v) { m_abortOnError = v; }
    int RecTimeOut() const { return m_recTimeOut; }
    void setRecTimeOut(int v) { m_recTimeOut = v < 0 ? 0 : v; }
    int TrmTimeOut() const { return m_trmTimeOut; }
    void setTrmTimeOut(int v) { m_trmTimeOut = v < 0 ? 0 : v; }
    bool SyncEventHandling() const { return m_syncEvents; }
    void setSyncEventHandling(bool v) { m_syncEvents = v; }
    bool EnableEvents() const { return m_enableEvents; }
    void setEnableEvents(bool v) { m_enableEvents = v; }
    bool SyncWait() const { return m_syncWait; }
    void setSyncWait(bool v) { m_syncWait = v; }
    void setBufSizeRec(int size) override;

    TNotifyEvent OnBreak, OnCts, OnDsr, OnError, OnRing, OnDcd, OnRxChar, OnEventChar, OnTxEmpty, OnData;

    // Closed: writes give 0 and ReadText an empty text. Open: ReadText returns
    // exactly what is queued, writes hand over all bytes.
    int WriteText(const QByteArray& text);
    QByteArray ReadText();
    int WriteBuffer(const char* data, int count);
    // With SyncWait, waits for `capacity` bytes, at most the receive time-out
    // (RecTimeOut, or one second when it is 0) plus the bytes' time on the line.
    int ReadBuffer(char* data, int capacity);
    void GetQueueCounts(int& inQueue, int& outQueue);
    int RxCount();
    int TxCount();

    bool OpenPort() override;
    void ClosePort() override;
    void DoCOMRemoved() override;

    void SetSettings(const TSerialSettings& s);
    void GetSettings(TSerialSettings& s);
    QString SettingsToText(const TSerialSettings& s);
    void TextToSettings(const QString& text, TSerialSettings& s);

private:
    enum EventBit : unsigned {
        evBreak = 1,
        evCts = 2,
        evDsr = 4,
        evErr = 8,
        evRing = 16,
        evDcd = 32,
        evRxChar = 64,
        evRxFlag = 128,
        evTxEmpty = 256,
    };
    unsigned eventMaskFromHandlers() const;
    void connectBackendEvents();
    void onReadyRead();
    void scheduleReceive();
    void dispatchReceive();
    void dispatchTxEmpty();
    void dispatchLineError();
    void dispatchModem(unsigned changes);
    bool readable() const;
    void consumed(int n);

    int m_baudrate = 9600;
    TDataBits m_dataBits = db_8;
    TParityBit m_parityBit = none;
    bool m_parityCheck = false;
    TStopBits m_stopBits = sb_1;
    bool m_rtsCts = false, m_dtrDsr = false, m_xonXoff = false, m_rtsActive = false, m_dtrActive = false;
    char m_xonChar = 17, m_xoffChar = 19;
    int m_xoffLimit = 8192, m_xonLimit = 512;
    char m_errorChar = '?', m_eofChar = 26, m_eventChar = 13;
    int m_dataSize = 0;
    bool m_continueOnXOff = false, m_useErrorChar = false, m_eliminateNull = false, m_abortOnError = false;
    int m_recTimeOut = 0, m_trmTimeOut = 0;
    bool m_syncEvents = false, m_enableEvents = true, m_syncWait = true;

    unsigned m_mask = 0;         // events asked for at open
    bool m_rxPosted = false;     // a receive dispatch is queued
    bool m_inRxHandler = false;  // a receive handler runs
    bool m_rxPending = false;    // bytes came while it ran
    bool m_eventCharSeen = false;
    int m_scanned = 0;  // queued bytes already searched for EventChar
};

#include "serial/COMManager.h"
#include "serial/SerPort.h"
#include "serial/SerStdDlg.h"
