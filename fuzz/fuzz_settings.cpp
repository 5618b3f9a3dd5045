// The settings file: any bytes, read into a fresh state. What a file sets
// stays within the tables and the timers never stop.
#include "FuzzTarget.h"
#include "connection/SettingsFile.h"

#include <memory>

namespace {
struct Target : SettingsTarget {
    int port = 1, rate = 19200;
    std::array<int, 4> timers{};
    int choices = 0;
    void setComPort(int p) override { port = p; }
    int comPort() const override { return port; }
    void setBaudrate(int r) override { rate = r; }
    int baudrate() const override { return rate; }
    void setHandshakeRtsCts(bool) override {}
    int timerInterval(Timer t) const override { return timers.at(std::size_t(t)); }
    void setTimerInterval(Timer t, int ms) override { timers.at(std::size_t(t)) = ms; }
    void addAddressChoice(const QString&) override { ++choices; }
    void showComboBox1(const QString&) override {}
};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ensureApplication();
    const QByteArray file = fuzz::bytes(data, size);
    auto s = std::make_unique<Shared>();
    Target t;
    readSettings(file, *s, t);
    FUZZ_CHECK(s->DriveCount >= 0 && s->DriveCount <= kMaxDrives);
    FUZZ_CHECK(t.choices <= kMaxDrives + 1);
    for (int ms : t.timers) FUZZ_CHECK(ms >= 0);
    FUZZ_CHECK(s->InterfaceText.size() <= 64 + file.size());
    FUZZ_CHECK(storedDriveAddress(file).size() <= file.size() + 1);
    // Reading it twice must not make anything grow.
    const QString once = s->InterfaceText;
    readSettings(file, *s, t);
    FUZZ_CHECK(s->InterfaceText.size() == once.size());
    return 0;
}
