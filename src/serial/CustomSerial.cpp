/*
 * Opens, holds and closes the backend of one serial port and keeps the port manager's list of
 * holders in step. OpenPort takes the path from the manager's table, and only a backend that
 * opened is kept; a failed open leaves its reason in m_lastProblem. When the device vanishes, the
 * backend's signal merely prompts the manager to refresh, and that refresh closes the component
 * through DoCOMRemoved.
 */
#include "serial/Serial.h"

#include "serial/SerialBackend.h"

TCustomSerial::TCustomSerial(QObject* owner) : QObject(owner) {
    TCOMManager& manager = COMManager();
    manager.Register(this);
    if (!manager.PortList().empty()) m_comPort = manager.PortList().front().Number;
}

TCustomSerial::~TCustomSerial() {
    closeDevice();
    m_active = false;
    if (TCOMManager* m = COMManagerIfAlive()) m->Unregister(this);
}

void TCustomSerial::setCOMPort(int port) {
    // 0 is accepted as no port; a number that is not listed is ignored and the old choice stays.
    if (port == 0 || COMManager().PortExists(port)) m_comPort = port;
}

void TCustomSerial::setActive(bool on) {
    if (on && !m_active)
        m_active = OpenPort();
    else if (!on && m_active)
        ClosePort();
}

void TCustomSerial::setBufSizeTrm(int size) {
    m_bufSizeTrm = size < 4096 ? 4096 : size;
}

void TCustomSerial::setBufSizeRec(int size) {
    m_bufSizeRec = size < 4096 ? 4096 : size;
}

QString TCustomSerial::DevicePath() const {
    // The table may name another device by now, so an open port reports the path it was opened
    // with.
    if (m_active) return m_openPath;
    if (TCOMManager* m = COMManagerIfAlive()) return m->PathOfPort(m_comPort);
    return {};
}

bool TCustomSerial::DeviceLost() const {
    return m_backend && m_backend->lost();
}

bool TCustomSerial::openDevice(const SerialLineSettings& settings) {
    closeDevice();
    TCOMManager& manager = COMManager();
    const QString path = manager.PathOfPort(m_comPort);
    if (path.isEmpty()) {
        m_lastProblem = PortProblem{};
        m_lastProblem.Fault = PortFault::NotAssigned;
        m_lastProblem.Port = m_comPort;
        return false;
    }
    auto backend = SerialBackend::create(path, manager.SysDir());
    if (!backend->open(settings)) {
        m_lastProblem = backend->problem();
        m_lastProblem.Port = m_comPort;
        m_lastProblem.Path = path;
        return false;
    }
    m_lastProblem = PortProblem{};
    m_backend = std::move(backend);
    m_openPort = m_comPort;
    m_openPath = path;
    connect(m_backend.get(), &SerialBackend::deviceLost, this, &TCustomSerial::onDeviceLost);
    return true;
}

void TCustomSerial::closeDevice() {
    if (!m_backend) return;
    // Cut before close, so that a loss signalled while closing does not ask for a refresh.
    m_backend->disconnect(this);
    m_backend->close();
    // Not deleted here: the backend may be the sender of the signal that led here.
    m_backend.release()->deleteLater();
}

void TCustomSerial::setActiveFlag(bool on) {
    // Set first, because UpdateHolder reads Active to decide whether to enter this component or
    // only clear it.
    m_active = on;
    if (TCOMManager* m = COMManagerIfAlive()) m->UpdateHolder(this);
}

// The vanished port leaves through the manager's refresh, which calls DoCOMRemoved.
void TCustomSerial::onDeviceLost() {
    if (TCOMManager* m = COMManagerIfAlive()) m->DeviceChanged();
}

bool TCustomSerial::OpenPort() {
    if (m_active || m_comPort <= 0) return false;
    if (!openDevice(SerialLineSettings{})) return false;
    setActiveFlag(true);
    return true;
}

void TCustomSerial::ClosePort() {
    if (!m_active) return;
    closeDevice();
    setActiveFlag(false);
}

void TCustomSerial::DoCOMRemoved() {
    closeDevice();
    setActiveFlag(false);
    // Runs last, so that the handler finds the port closed and released in the list.
    if (OnCOMRemoved) OnCOMRemoved(this);
}
