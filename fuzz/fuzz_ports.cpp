// The port table: the DRIX_PORTS variable and ports.ini. The first byte
// picks which; every entry kept names a number in range and a path.
#include "FuzzTarget.h"
#include "serial/PortTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ensureApplication();
    fuzz::Input in(data, size);
    const std::uint8_t which = in.byte();
    const QString text = QString::fromUtf8(in.rest());
    QStringList warnings;
    const QList<PortMapping> variable =
        ParsePortsVariable(which & 1 ? text : QString(), QStringLiteral("/dev"), warnings);
    const QList<PortMapping> file =
        ParsePortsFile(which & 1 ? QString() : text, QStringLiteral("ports.ini"), QStringLiteral("/dev"), warnings);
    const QList<PortMapping> merged = MergePortMappings(variable, file, warnings);
    FUZZ_CHECK(merged.size() <= kMaxPortNumber);
    for (const PortMapping& m : merged) {
        FUZZ_CHECK(m.Number >= 1 && m.Number <= kMaxPortNumber);
        FUZZ_CHECK(!m.Path.isEmpty());
    }
    FUZZ_CHECK(warnings.size() <= text.size() + 2);
    PortTable table;
    table.setExplicit(merged);
    const QStringList present = {QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/ttyS0")};
    table.assign(present);
    for (const PortMapping& m : merged) FUZZ_CHECK(table.pathOf(m.Number) == m.Path);
    return 0;
}
