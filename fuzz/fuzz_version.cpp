// The version answer, as the connection reads it and as the search reads it.
#include "FuzzTarget.h"
#include "connection/SearchReplies.h"
#include "service/VersionReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ensureApplication();
    fuzz::Input in(data, size);
    const std::uint8_t flags = in.byte();
    const QByteArray reply = in.rest();
    const VersionAnswer a = readVersionAnswer(reply, flags & 1);
    if (a.complete) {
        FUZZ_CHECK(a.labelText.size() <= 14);
        FUZZ_CHECK(a.FirmwareVersion >= 0 && a.FirmwareVersion <= 990000);
        FUZZ_CHECK(a.P1028Text == "40" || a.P1028Text == "8");
    } else {
        FUZZ_CHECK(a.labelText.isEmpty() && a.FirmwareVersion == 0);
    }
    const VersionDate d = versionDateNumber(reply);
    FUZZ_CHECK(d.dateNumber >= 0 && d.dateNumber <= 999999);
    // The search's answers from the same bytes.
    const QList<int> addresses = parseAddressAnswer(reply);
    FUZZ_CHECK(addresses.isEmpty() == !reply.contains('=') && addresses.size() <= kMaxDrives);
    for (int a : addresses) FUZZ_CHECK(a >= 0 && a <= 255);
    return 0;
}
