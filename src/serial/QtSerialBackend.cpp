#include "serial/QtSerialBackend.h"

#include "serial/DeviceScan.h"
#include "serial/InprocPort.h"
#include "serial/ModemWatch.h"
#include "serial/NetworkBackend.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QMetaObject>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>

std::unique_ptr<SerialBackend> SerialBackend::create(const QString& path, const QString& sysDir) {
    if (path.startsWith(QLatin1String(InprocPort::kPrefix)))
        return std::make_unique<InprocBackend>(path.mid(int(qstrlen(InprocPort::kPrefix))));
    if (IsRemotePortPath(path)) return std::make_unique<NetworkBackend>(path);
    return std::make_unique<QtSerialBackend>(path, sysDir);
}

QtSerialBackend::QtSerialBackend(const QString& path, const QString& sysDir) : m_path(path), m_sysDir(sysDir) {
    m_port.setPortName(path);
    connect(&m_port, &QSerialPort::errorOccurred, this, &QtSerialBackend::onError);
    connect(&m_port, &QSerialPort::bytesWritten, this, &QtSerialBackend::onBytesWritten);
    connect(&m_port, &QSerialPort::readyRead, this, &QtSerialBackend::onReadyRead);
}

QtSerialBackend::~QtSerialBackend() {
    close();
}

bool QtSerialBackend::open(const SerialLineSettings& settings) {
    m_problem = DeviceAccessProblem(m_path, m_sysDir);
    if (m_problem.isError()) return false;
    // Opened by the device a link leads to, so that the lock file bears the
    // device's name (LCK..ttyUSB0), as other programs' locks do, whichever
    // name the port table uses; looked up at each open, as a replugged
    // adapter's link may lead elsewhere.
    const QString device = QFileInfo(m_path).canonicalFilePath();
    m_port.setPortName(device.isEmpty() ? m_path : device);
    if (!m_port.open(QIODevice::ReadWrite)) {
        // Judged again after the attempt: the device may have gone or changed
        // meanwhile. What still speaks for it is a lock file or an exclusive
        // holder, which QSerialPort reports as a permission error (EBUSY too).
        m_problem = DeviceAccessProblem(m_path, m_sysDir);
        if (m_problem.isError()) return false;
        if (m_port.error() == QSerialPort::PermissionError)
            fail(PortFault::Busy);
        else if (m_port.error() == QSerialPort::DeviceNotFoundError)
            fail(PortFault::Missing);
        else
            fail(PortFault::Other, m_port.errorString());
        return false;
    }
    if (!applySettings(settings)) {
        m_port.close();
        return false;
    }
    m_discardInput = settings.DiscardInput;
    m_port.clearError();
    return true;
}

bool QtSerialBackend::applySettings(const SerialLineSettings& s) {
    // Named by the setting and its value, in words that read in either language.
    const auto refused = [&](const QString& what) {
        fail(PortFault::Setting, what);
        return false;
    };
    if (!m_port.setBaudRate(s.Baudrate)) return refused(QStringLiteral("Baudrate %1").arg(s.Baudrate));
    if (s.DataBits == db_4) return refused(QStringLiteral("Databits 4"));
    if (!m_port.setDataBits(QSerialPort::DataBits(int(s.DataBits) + 4)))
        return refused(QStringLiteral("Databits %1").arg(int(s.DataBits) + 4));
    static const QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                   QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                   QSerialPort::SpaceParity};
    if (!m_port.setParity(parities[s.Parity])) return refused(QStringLiteral("Parity"));
    // termios has no 1.5 stop bits: two stop bits give 1.5 with 5 data bits.
    if (!m_port.setStopBits(s.StopBits == sb_1 ? QSerialPort::OneStop : QSerialPort::TwoStop))
        return refused(QStringLiteral("Stopbits"));
    const auto flow = s.RtsCts ? QSerialPort::HardwareControl
                               : (s.XOnXOff ? QSerialPort::SoftwareControl : QSerialPort::NoFlowControl);
    if (!m_port.setFlowControl(flow)) return refused(QStringLiteral("Handshake"));

    termios t{};
    const int fd = int(m_port.handle());
    if (::tcgetattr(fd, &t) == 0) {
        t.c_cc[VSTART] = cc_t(s.XOnChar);
        t.c_cc[VSTOP] = cc_t(s.XOffChar);
        if (s.XOnXOff) t.c_iflag |= IXON | IXOFF;  // together with RTS/CTS as well
        if (s.ParityCheck) t.c_iflag |= INPCK;
        ::tcsetattr(fd, TCSANOW, &t);
    }
    // Lines a pseudo-terminal does not have fail harmlessly here.
    if (!s.RtsCts) m_port.setRequestToSend(s.RTSActive);
    m_port.setDataTerminalReady(s.DtrDsr || s.DTRActive);
    return true;
}

void QtSerialBackend::close() {
    stopModemWatch();
    if (m_port.isOpen()) m_port.close();
}

bool QtSerialBackend::hungUp() const {
    if (!m_port.isOpen()) return true;
    pollfd p{int(m_port.handle()), POLLIN, 0};
    if (::poll(&p, 1, 0) < 0) return false;
    return p.revents & (POLLHUP | POLLERR | POLLNVAL);
}

void QtSerialBackend::onError(QSerialPort::SerialPortError error) {
    switch (error) {
    case QSerialPort::NoError:
    case QSerialPort::TimeoutError:
    case QSerialPort::UnsupportedOperationError: return;
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
        if (lost()) return;
        if (hungUp()) {
            markLost();
            // QSerialPort keeps its read notifier armed on a hung-up device; it
            // must not be closed inside its own signal, so close right after.
            QMetaObject::invokeMethod(
                this, [this] { close(); }, Qt::QueuedConnection);
            return;
        }
        m_port.clearError();
        if (error == QSerialPort::ResourceError) {
            // A read found nothing (the bytes were taken by an earlier read) and
            // QSerialPort stopped reading; the device is fine, so read on.
            m_port.setReadBufferSize(m_port.readBufferSize());
            return;
        }
        emit lineError();
        return;
    default:
        if (!lost()) emit lineError();
    }
}

void QtSerialBackend::onBytesWritten() {
    if (m_port.bytesToWrite() == 0) emit txEmpty();
}

void QtSerialBackend::onReadyRead() {
    if (m_discardInput) {
        m_port.readAll();
        return;
    }
    emit readyRead();
}

// Bytes still in the kernel are part of the input queue too.
void QtSerialBackend::pullKernelInput() {
    if (!m_port.isOpen() || lost()) return;
    int pending = 0;
    if (::ioctl(int(m_port.handle()), FIONREAD, &pending) == 0 && pending > 0) m_port.waitForReadyRead(0);
}

qint64 QtSerialBackend::read(char* data, qint64 max) {
    if (!m_port.isOpen() || max <= 0) return 0;
    const qint64 n = m_port.read(data, max);
    return n < 0 ? 0 : n;
}

QByteArray QtSerialBackend::peek() {
    if (!m_port.isOpen()) return {};
    return m_port.peek(m_port.bytesAvailable());
}

qint64 QtSerialBackend::write(const char* data, qint64 count) {
    if (!m_port.isOpen() || lost() || count <= 0) return 0;
    const qint64 n = m_port.write(data, count);
    if (n <= 0) return 0;
    m_port.flush();  // hand it to the driver now; what does not fit follows from the event loop
    return n;
}

void QtSerialBackend::waitForInput(int count, int timeoutMs) {
    if (!m_port.isOpen()) return;
    QElapsedTimer clock;
    clock.start();
    pullKernelInput();
    while (!lost() && m_port.isOpen() && m_port.bytesAvailable() < count) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0 || !m_port.waitForReadyRead(int(left))) break;
    }
    m_port.clearError();
}

int QtSerialBackend::inQueue() {
    pullKernelInput();
    return m_port.isOpen() ? int(m_port.bytesAvailable()) : 0;
}

int QtSerialBackend::outQueue() {
    if (!m_port.isOpen()) return 0;
    int pending = 0;
    if (::ioctl(int(m_port.handle()), TIOCOUTQ, &pending) != 0) pending = 0;
    return int(m_port.bytesToWrite()) + pending;
}

bool QtSerialBackend::setDtr(bool on) {
    const bool ok = m_port.isOpen() && m_port.setDataTerminalReady(on);
    m_port.clearError();
    return ok;
}

bool QtSerialBackend::setRts(bool on) {
    const bool ok =
        m_port.isOpen() && m_port.flowControl() != QSerialPort::HardwareControl && m_port.setRequestToSend(on);
    m_port.clearError();
    return ok;
}

bool QtSerialBackend::setBreak(bool on) {
    const bool ok = m_port.isOpen() && m_port.setBreakEnabled(on);
    m_port.clearError();
    return ok;
}

bool QtSerialBackend::readModemLines(ModemLines& lines) {
    return m_port.isOpen() && !lost() && ModemWatch::readLines(int(m_port.handle()), lines);
}

bool QtSerialBackend::startModemWatch(ModemCallback callback, TThreadPriority priority) {
    stopModemWatch();
    if (!m_port.isOpen()) return false;
    m_watch = std::make_unique<ModemWatch>(int(m_port.handle()), std::move(callback));
    m_watch->start(ModemWatch::qtPriority(priority));
    return true;
}

void QtSerialBackend::stopModemWatch() {
    if (!m_watch) return;
    m_watch->stop();
    m_watch.reset();
}
