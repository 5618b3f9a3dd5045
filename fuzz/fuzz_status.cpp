// The reply to a status query, read with each combination of the flags
// that decide how a cycle ends.
#include "FuzzTarget.h"
#include "manual/StatusReply.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ensureApplication();
    fuzz::Input in(data, size);
    const std::uint8_t flags = in.byte();
    const QByteArray reply = in.rest();
    auto s = std::make_unique<Shared>();
    s->RS485Mode = flags & 1;
    s->EncoderSetupActive = flags & 2;
    s->TerminalOpen = flags & 4;
    s->Language = (flags & 8) ? 2 : 1;
    const manual::StatusDisplay d = manual::readStatusReply(reply, *s);
    if (d.item == manual::StatusItem::None) FUZZ_CHECK(!d.position && !d.analogue && !d.inputs && !d.output);
    if (d.position) FUZZ_CHECK(d.position->size() <= reply.size());
    if (d.analogue) FUZZ_CHECK(d.analogue->size() <= reply.size());
    if (d.output) FUZZ_CHECK(d.output->number >= 1 && d.output->number <= 4);
    return 0;
}
