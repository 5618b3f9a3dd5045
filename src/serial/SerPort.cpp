/*
 * Works a port's modem lines without passing data on: outputs are set directly, inputs are either
 * read on demand or reported by a watch. The stored flags are inverted, true meaning the line is
 * off. Outputs set while the port is closed are remembered and applied by OpenPort.
 */
#include "serial/SerPort.h"

#include "serial/SerialBackend.h"

TSerPort::TSerPort(QObject* owner) : TCustomSerial(owner) {}

TSerPort::~TSerPort() {
    if (Active()) ClosePort();
}

void TSerPort::setOut_DTR(bool off) {
    m_outDtr = off;
    if (Active() && backend()) backend()->setDtr(!off);
}

void TSerPort::setOut_RTS(bool off) {
    m_outRts = off;
    if (Active() && backend()) backend()->setRts(!off);
}

// Released means no break, so true switches the break condition off.
void TSerPort::setOut_TxD(bool released) {
    m_outTxd = released;
    if (Active() && backend()) backend()->setBreak(!released);
}

void TSerPort::store(const ModemLines& lines) {
    m_dcdOff = !lines.Dcd;
    m_dsrOff = !lines.Dsr;
    m_ctsOff = !lines.Cts;
    m_riOff = !lines.Ri;
}

void TSerPort::poll() {
    ModemLines lines;
    // With a watch running, or when the read fails, the getters return the state stored last.
    if (m_polling && Active() && backend() && backend()->readModemLines(lines)) store(lines);
}

bool TSerPort::In_DCD() {
    poll();
    return m_dcdOff;
}
bool TSerPort::In_DSR() {
    poll();
    return m_dsrOff;
}
bool TSerPort::In_CTS() {
    poll();
    return m_ctsOff;
}
bool TSerPort::In_RI() {
    poll();
    return m_riOff;
}

void TSerPort::lineChanged(const ModemLines& lines, unsigned changes) {
    // Stored before the handlers run, so that one reading In_CTS already sees the new state.
    store(lines);
    if ((changes & mcCts) && OnCts) OnCts(this);
    if ((changes & mcDsr) && OnDsr) OnDsr(this);
    if ((changes & mcRing) && OnRing) OnRing(this);
    if ((changes & mcDcd) && OnDcd) OnDcd(this);
}

bool TSerPort::OpenPort() {
    if (Active() || COMPort() <= 0) return false;
    // poll() and the choice of a watch below both go by this copy.
    m_polling = m_pollingMode;
    SerialLineSettings s;  // 9600 baud, no parity, 8 data bits, 1 stop bit
    // Nothing here reads data, so a serial device's received bytes are thrown away instead of
    // piling up.
    s.DiscardInput = true;
    s.DTRActive = !m_outDtr;
    s.RTSActive = !m_outRts;
    if (!openDevice(s)) return false;
    if (!m_polling)
        backend()->startModemWatch([this](const ModemLines& l, unsigned c) { lineChanged(l, c); }, ThreadPriority());
    // Lines a pseudo-terminal lacks fail without harm.
    backend()->setDtr(!m_outDtr);
    backend()->setRts(!m_outRts);
    backend()->setBreak(!m_outTxd);
    setActiveFlag(true);
    return true;
}

void TSerPort::ClosePort() {
    if (!Active()) return;
    // The watch works on the open device's handle, so it has to end before the device is closed.
    if (backend()) backend()->stopModemWatch();
    closeDevice();
    m_polling = false;
    setActiveFlag(false);
}

void TSerPort::DoCOMRemoved() {
    if (backend()) backend()->stopModemWatch();
    m_polling = false;
    TCustomSerial::DoCOMRemoved();
}
