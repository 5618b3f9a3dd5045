/*
 * Joins two sides within one process through a registry of named endpoints: a controller works on
 * an InprocPort, and an InprocBackend opens the same port by name. Delivered bytes collect in the
 * port's m_input and are announced to the backend by a queued call, while written bytes go
 * straight to onWrite. The registry and an open backend share ownership, so an endpoint removed
 * while open lives on until the backend closes. The registry's mutex guards the table and the
 * hook; each port's own mutex guards its input and its link to the backend.
 */
#include "serial/InprocPort.h"

#include <QHash>
#include <QMetaObject>
#include <QMutexLocker>

namespace {

struct Registry {
    QMutex mutex;
    QHash<QString, std::shared_ptr<InprocPort>> ports;
    std::function<void()> hook;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

// The caller gets a plain pointer and no share in the endpoint. The hook is told only when a new
// endpoint is made, not when a present one is returned.
InprocPort* InprocPort::create(const QString& name) {
    Registry& r = registry();
    InprocPort* port = nullptr;
    {
        QMutexLocker lock(&r.mutex);
        auto it = r.ports.find(name);
        if (it != r.ports.end() && it.value()->m_present) return it.value().get();
        auto fresh = std::make_shared<InprocPort>(name);
        port = fresh.get();
        r.ports.insert(name, fresh);
    }
    // Called outside the locked block, because notifyChange() takes the same mutex, which is not
    // recursive.
    notifyChange();
    return port;
}

InprocPort* InprocPort::find(const QString& name) {
    auto p = findShared(name);
    return p ? p.get() : nullptr;
}

std::shared_ptr<InprocPort> InprocPort::findShared(const QString& name) {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    auto it = r.ports.find(name);
    if (it == r.ports.end() || !it.value()->m_present) return {};
    return it.value();
}

void InprocPort::remove(const QString& name) {
    // This share keeps the endpoint alive through vanish(), after the registry has let go of it.
    std::shared_ptr<InprocPort> port;
    {
        Registry& r = registry();
        QMutexLocker lock(&r.mutex);
        port = r.ports.take(name);
    }
    if (!port) return;
    port->vanish();
}

void InprocPort::setChangeHook(std::function<void()> hook) {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    r.hook = std::move(hook);
}

void InprocPort::notifyChange() {
    std::function<void()> hook;
    {
        Registry& r = registry();
        QMutexLocker lock(&r.mutex);
        // The hook is copied and run without the mutex, so it may itself call find() or other
        // registry methods.
        hook = r.hook;
    }
    if (hook) hook();
}

bool InprocPort::isOpen() const {
    QMutexLocker lock(&m_mutex);
    return !m_backend.isNull();
}

void InprocPort::deliver(const QByteArray& bytes) {
    QMutexLocker lock(&m_mutex);
    if (!m_backend || !m_present || bytes.isEmpty()) return;
    m_input += bytes;
    // Queued, so readyRead comes from the backend's event loop and never from inside deliver(),
    // where m_mutex is still held.
    QMetaObject::invokeMethod(m_backend.data(), &InprocBackend::inputArrived, Qt::QueuedConnection);
}

void InprocPort::setModemLines(const ModemLines& lines) {
    // Only lines that differ set a bit; setting the same levels again makes no callback.
    const ModemLines old = m_lines;
    m_lines = lines;
    unsigned changes = 0;
    if (old.Cts != lines.Cts) changes |= mcCts;
    if (old.Dsr != lines.Dsr) changes |= mcDsr;
    if (old.Ri != lines.Ri) changes |= mcRing;
    if (old.Dcd != lines.Dcd) changes |= mcDcd;
    ModemCallback watch;
    {
        QMutexLocker lock(&m_mutex);
        // Copied under the mutex but called after its release, so the callback may use methods
        // such as inQueue() that lock it again.
        if (m_backend) watch = m_backend->m_watch;
    }
    // The caller's thread plays the line-watch thread.
    if (watch && changes) watch(lines, changes);
}

void InprocPort::vanish() {
    {
        QMutexLocker lock(&m_mutex);
        m_present = false;
        m_input.clear();
        if (m_backend) QMetaObject::invokeMethod(m_backend.data(), &InprocBackend::endpointGone, Qt::QueuedConnection);
    }
    notifyChange();
}

InprocBackend::~InprocBackend() {
    close();
}

bool InprocBackend::open(const SerialLineSettings& settings) {
    m_port = InprocPort::findShared(m_name);
    if (!m_port) {
        fail(PortFault::Missing);
        return false;
    }
    {
        QMutexLocker lock(&m_port->m_mutex);
        if (m_port->m_backend) {
            // One backend at a time: a second open() fails and gives up its share, so its other
            // methods treat it as closed.
            fail(PortFault::Busy);
            m_port.reset();
            return false;
        }
        m_port->m_backend = this;
        // Each opening starts with an empty input queue.
        m_port->m_input.clear();
    }
    m_settings = settings;
    m_port->m_settings = settings;
    // Flow control raises its line even if the setting for the line itself is off: DtrDsr with
    // DTRActive false still gives DTR on.
    m_port->m_dtr = settings.DtrDsr || settings.DTRActive;
    m_port->m_rts = settings.RtsCts || settings.RTSActive;
    m_port->m_break = false;
    return true;
}

void InprocBackend::close() {
    if (!m_port) return;
    {
        QMutexLocker lock(&m_port->m_mutex);
        // Cleared under the mutex that setModemLines() holds while copying the callback, so the
        // two cannot clash.
        m_watch = nullptr;
        if (m_port->m_backend == this) m_port->m_backend = nullptr;
        m_port->m_input.clear();
    }
    m_port.reset();
}

qint64 InprocBackend::read(char* data, qint64 max) {
    if (!m_port || max <= 0) return 0;
    QMutexLocker lock(&m_port->m_mutex);
    // With 10 bytes queued and max 4, 4 are copied and 6 stay for the next read.
    const qint64 n = std::min<qint64>(max, m_port->m_input.size());
    std::copy_n(m_port->m_input.constData(), n, data);
    m_port->m_input.remove(0, n);
    return n;
}

QByteArray InprocBackend::peek() {
    if (!m_port) return {};
    QMutexLocker lock(&m_port->m_mutex);
    return m_port->m_input;
}

qint64 InprocBackend::write(const char* data, qint64 count) {
    if (!m_port || lost() || count <= 0) return 0;
    const QByteArray bytes(data, count);
    if (m_port->onWrite) m_port->onWrite(bytes);
    // Nothing is buffered on the way out: onWrite has already returned here, which is why
    // outQueue() can report 0.
    emit txEmpty();
    return count;
}

int InprocBackend::inQueue() {
    if (!m_port) return 0;
    QMutexLocker lock(&m_port->m_mutex);
    return int(m_port->m_input.size());
}

bool InprocBackend::setDtr(bool on) {
    if (!m_port || lost()) return false;
    m_port->m_dtr = on;
    return true;
}

bool InprocBackend::setRts(bool on) {
    if (!m_port || lost()) return false;
    m_port->m_rts = on;
    return true;
}

bool InprocBackend::setBreak(bool on) {
    if (!m_port || lost()) return false;
    m_port->m_break = on;
    return true;
}

bool InprocBackend::readModemLines(ModemLines& lines) {
    if (!m_port || lost()) return false;
    lines = m_port->m_lines;
    return true;
}

bool InprocBackend::startModemWatch(ModemCallback callback, TThreadPriority) {
    if (!m_port || lost()) return false;
    {
        QMutexLocker lock(&m_port->m_mutex);
        m_watch = std::move(callback);
    }
    // The first call carries the present levels with no change bits, as ModemWatch::run() does
    // too.
    m_watch(m_port->m_lines, 0);
    return true;
}

void InprocBackend::stopModemWatch() {
    if (!m_port) return;
    QMutexLocker lock(&m_port->m_mutex);
    m_watch = nullptr;
}

void InprocBackend::inputArrived() {
    // The queued call may arrive after close() or a loss, when there is nothing left to announce.
    if (m_port && !lost()) emit readyRead();
}

void InprocBackend::endpointGone() {
    if (m_port) markLost();
}
