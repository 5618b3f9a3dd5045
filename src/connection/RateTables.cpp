/*
 * Gives the values and label texts that depend on the baud rate. The search functions share one
 * chain of rates, so its order, length and positions change together. Each lookup has its own
 * answer for a rate it does not know: the chain starts again, the search timers take a default,
 * and the manual table falls back to a slower row.
 */
#include "connection/RateTables.h"

namespace {

constexpr int kChain[] = {19200, 38400, 57600, 115200, 9600, 4800, 2400, 1200};

struct ManualRow {
    int rate, timer1, timer3, timer9, watchdog;
};
// Ascending by rate; timer9 0 means unchanged.
constexpr ManualRow kManualRows[] = {
    {1200, 500, 400, 3000, 2000}, {2400, 500, 400, 3000, 2000}, {4800, 400, 300, 3000, 2000},
    {9600, 400, 250, 0, 2000},    {19200, 400, 200, 0, 2000},   {38400, 400, 100, 0, 2000},
    {57600, 400, 100, 0, 2000},   {115200, 400, 100, 0, 2000},
};

}

int nextSearchRate(int rate) {
    constexpr int n = sizeof(kChain) / sizeof(kChain[0]);
    // 115200 stands at index 3 and leads to 9600; 1200 at index 7 is the last and gives 0.
    for (int i = 0; i < n; ++i)
        if (kChain[i] == rate) return i + 1 < n ? kChain[i + 1] : 0;
    return kChain[0];
}

int searchRateCount() {
    return int(sizeof(kChain) / sizeof(kChain[0]));
}

int searchRateIndex(int rate) {
    for (int i = 0; i < searchRateCount(); ++i)
        if (kChain[i] == rate) return i;
    return -1;
}

QString searchInterfaceText(const QString& portName, int rate) {
    return portName + QStringLiteral(":%1 Baud - address ").arg(rate);
}

SearchRateTimers searchRateTimers(int rate) {
    switch (rate) {
    case 1200: return {800, 2500};
    case 2400: return {400, 2000};
    case 4800: return {300, 1500};
    case 9600: return {250, 1000};
    case 38400: return {250, 500};
    case 57600: return {250, 400};
    case 115200: return {250, 300};
    default: return {250, 500};
    }
}

QString directConnectionLabel(int comPort, int rate) {
    const QString tail = rate == 115200 ? QStringLiteral("Baud- address ") : QStringLiteral("Baud - address ");
    return QStringLiteral("COM%1:%2 ").arg(comPort).arg(rate) + tail;
}

ManualRateSettings manualRateSettings(int comPort, int rate) {
    const ManualRow* row = &kManualRows[0];
    // The last row not above the rate wins, which needs the ascending order: 14400 takes the 9600
    // row, while 300 matches none and keeps the first.
    for (const ManualRow& r : kManualRows)
        if (r.rate <= rate) row = &r;
    const QString blanks = rate < 10000 ? QStringLiteral("  ") : QStringLiteral(" ");
    return {QStringLiteral("COM%1:").arg(comPort) + blanks + QString::number(rate) + QStringLiteral(" baud - address"),
            row->timer1, row->timer3, row->timer9, row->watchdog};
}
