/*
 * Turns the position read after the test move into a factor, its text and a message, and builds
 * the command bodies around the test. The functions keep no state: encoderResult takes the ratio
 * through tableFactor, and resultBodies joins its factor with the restore list. Saved values go
 * into commands only if they pass the numeric entry rule.
 */
#include "parameters/encoder/EncoderFactor.h"

#include "parameters/editor/ValueInput.h"

#include <cmath>

namespace encoder {

const QList<FactorWindow>& factorTable() {
    // The windows ascend and do not overlap, so at most one can match. Two pairs share a bound: a
    // ratio of exactly 10.12 or 101.3 lies in neither neighbour and gets the computed factor.
    static const QList<FactorWindow> table = {
        {0.989, 1.011, 1.0},     {1.27, 1.3, 0.78125},    {1.97, 2.03, 0.5},    {2.53, 2.59, 0.39062},
        {3.95, 4.05, 0.25},      {5.06, 5.18, 0.19531},   {7.9, 8.1, 0.125},    {9.8, 10.12, 0.1},
        {10.12, 10.4, 0.09766},  {15.83, 16.17, 0.0625},  {19.7, 20.25, 0.05},  {20.26, 20.7, 0.04883},
        {39.5, 40.5, 0.025},     {40.51, 41.4, 0.02441},  {79.1, 80.9, 0.0125}, {98, 101.3, 0.01},
        {101.3, 103.5, 0.00976}, {158.3, 161.7, 0.00625}, {197, 203, 0.005},    {253, 259, 0.00391},
    };
    return table;
}

std::optional<double> tableFactor(double x) {
    for (const FactorWindow& w : factorTable())
        if (w.lower < x && x < w.upper) return w.factor;
    return std::nullopt;
}

QString factorText(double r) {
    return QString::asprintf("%3.5f", r);
}

QString incrementsText(double r) {
    // 0.25 gives 200, and 0.09766 gives 511.98, shown as 512. The sign of the factor plays no
    // part.
    const double n = r == 0 ? 0 : 50 / std::fabs(r);
    return QStringLiteral("%1").arg(std::round(n), 5, 'f', 0);
}

EncoderResult encoderResult(double position, int language) {
    const bool german = language == 1;
    EncoderResult result;
    const double x = position / kTestMove;
    result.ratio = std::fabs(x);
    // -1440 has ratio 4, finds 0.25 and becomes -0.25 below. 1080 has ratio 3, matches no window
    // and gives 360 / 1080 = 0.33333. The fallback is worked out even when a window matches, so it
    // tests for 0 before dividing.
    double r = tableFactor(result.ratio).value_or(position == 0 ? 0 : kTestMove / std::fabs(position));
    if (x < 0) r = -r;
    result.factor = r;
    result.factorText = factorText(r);
    // Five places leave no blank before a number of five digits or more.
    QString n = incrementsText(r);
    // A factor of 0.00391 gives "12788", which fills all five places and would touch the word
    // before it.
    if (!n.startsWith(QLatin1Char(' '))) n.prepend(QLatin1Char(' '));
    result.message = german ? QStringLiteral("Encoder mit") + n + QStringLiteral(" Strichen")
                            : QStringLiteral("Encoder with") + n + QStringLiteral(" increments");
    if (result.ratio == 0) {
        result.noEncoder = true;
        result.message = german ? QStringLiteral("Kein Encoder gefunden") : QStringLiteral("   No Encoder found");
    }
    return result;
}

QStringList testStateBodies() {
    // P51 is zeroed before the motion, so that it afterwards holds the counts of this move alone.
    // W must stay equal to kTestMove, by which encoderResult divides.
    return {QStringLiteral("ON P12=0"), QStringLiteral("P51=0"), QStringLiteral("P1029=2 P1053=8 P1054=1"),
            QStringLiteral("P44=2 P76=2 P160=2"), QStringLiteral("V=100 W=360 E")};
}

RestoreList restoreList(const EncoderSavedValues& saved) {
    RestoreList list;
    // Also records the refused name, so call it just once for each value.
    const auto fit = [&list](const QString& name, const QString& value) {
        if (valueinput::isNumericEntry(value)) return true;
        list.leftOut << name;
        return false;
    };
    QString inputs;
    if (fit(QStringLiteral("P44"), saved.P44)) inputs += QStringLiteral("P44=") + saved.P44;
    if (fit(QStringLiteral("P76"), saved.P76)) inputs += QStringLiteral("P76=") + saved.P76;
    if (fit(QStringLiteral("P160"), saved.P160)) inputs += QStringLiteral("P160=") + saved.P160;
    // With P76 empty, P44 "1" and P160 "3" the body is "P44=1P160=3"; with all three unfit no
    // command is added.
    if (!inputs.isEmpty()) list.bodies << inputs;
    QStringList motion;
    if (fit(QStringLiteral("V"), saved.V)) motion << QStringLiteral("V=") + saved.V;
    if (fit(QStringLiteral("W"), saved.W)) motion << QStringLiteral("W=") + saved.W;
    if (!motion.isEmpty()) list.bodies << motion.join(QLatin1Char(' '));
    if (fit(QStringLiteral("P51"), saved.position)) list.bodies << QStringLiteral("P51=") + saved.position;
    return list;
}

QStringList noEncoderBodies() {
    return {QStringLiteral("P1054=1"), QStringLiteral("P1029=0"), QStringLiteral("P1053=0")};
}

RestoreList resultBodies(const EncoderResult& result, const EncoderSavedValues& saved) {
    RestoreList list = restoreList(saved);
    list.bodies.prepend(QStringLiteral("P1054=") + result.factorText);
    // Appended last, so that its "P1054=1" follows the "P1054=0.00000" at the head of the list.
    if (result.noEncoder) list.bodies << noEncoderBodies();
    return list;
}

std::optional<double> leadingNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' ')) ++i;
    const qsizetype start = i;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) ++i;
    const auto digits = [&text, &i] {
        const qsizetype from = i;
        while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 0x80) ++i;
        return i - from;
    };
    // Digits on both sides of the point count together: ".5" and "5." are numbers, "-." is not.
    // Reading stops at the first character that does not fit.
    qsizetype count = digits();
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        ++i;
        count += digits();
    }
    if (count == 0) return std::nullopt;
    bool ok = false;
    const double v = text.mid(start, i - start).toDouble(&ok);
    // A very long run of digits can exceed the range of double.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

}
