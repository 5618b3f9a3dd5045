#pragma once
// The modem-line port: drives DTR, RTS and break on TxD and reads DCD, DSR,
// CTS and RI, either by polling or through a line-watch thread. A property
// that is true means the line is off.
#include "serial/Serial.h"

#include <atomic>

struct ModemLines;

class TSerPort : public TCustomSerial {
    Q_OBJECT
public:
    explicit TSerPort(QObject* owner = nullptr);
    ~TSerPort() override;

    bool Out_DTR() const { return m_outDtr; }
    void setOut_DTR(bool off);
    bool Out_RTS() const { return m_outRts; }
    void setOut_RTS(bool off);
    bool Out_TxD() const { return m_outTxd; }
    void setOut_TxD(bool released);

    // In polling mode each read asks the device; otherwise the line-watch
    // thread keeps them current.
    bool In_DCD();
    bool In_DSR();
    bool In_CTS();
    bool In_RI();

    bool PollingMode() const { return m_pollingMode; }
    void setPollingMode(bool v) { m_pollingMode = v; }

    // Raised on the line-watch thread; a handler that touches widgets must
    // hand over to the GUI thread itself.
    TNotifyEvent OnCts, OnDsr, OnRing, OnDcd;

    bool OpenPort() override;
    void ClosePort() override;
    void DoCOMRemoved() override;

private:
    void poll();
    void store(const ModemLines& lines);
    void lineChanged(const ModemLines& lines, unsigned changes);

    bool m_outDtr = false, m_outRts = false, m_outTxd = true;
    bool m_pollingMode = false;
    bool m_polling = false;  // PollingMode as it was at open
    std::atomic<bool> m_dcdOff{false}, m_dsrOff{false}, m_ctsOff{false}, m_riOff{false};
};
