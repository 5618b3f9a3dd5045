#pragma once
// How the simulated drives time a reply's "ok": with the value line, a few
// milliseconds after it, or the whole reply byte by byte. A test that
// matters runs under each.
#include "SimOptions.h"

#include <QList>
#include <utility>

inline QList<std::pair<const char*, SimBusOptions>> simTimings(const SimBusOptions& base = {}) {
    QList<std::pair<const char*, SimBusOptions>> timings;
    SimBusOptions together = base, later = base, byteWise = base;
    together.ackGapMs = kAckTogether;
    later.ackGapMs = 5;
    byteWise.faults.byteByByte = true;
    timings << std::pair{"ok with its value", together} << std::pair{"ok 5 ms later", later}
            << std::pair{"replies byte by byte", byteWise};
    return timings;
}

// The reply timing a test of the simulator itself looks at: the "ok" with its
// value unless the test asks for another timing.
inline SimBusOptions whatTheyShow(SimBusOptions o) {
    if (o.ackGapMs == kDefaultAckGapMs) o.ackGapMs = kAckTogether;
    return o;
}
