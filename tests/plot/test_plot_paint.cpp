// The plot as painted into a picture: the position line where the samples
// are, rising as they rise, and a lane's bar only while it is on.
#include "plot/PlotModel.h"
#include "plot/PlotPainter.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {
// The columns and rows where `colour` was painted.
struct Extent {
    int left = INT_MAX, right = -1, topAtLeft = -1, topAtRight = -1;
    int pixels = 0;
};

Extent extentOf(const QImage& image, QRgb colour) {
    Extent e;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) != colour) continue;
            ++e.pixels;
            if (x < e.left) {
                e.left = x;
                e.topAtLeft = y;
            }
            if (x > e.right) {
                e.right = x;
                e.topAtRight = y;
            }
        }
    return e;
}

const QRgb kPositionColour = qRgb(0x1F, 0x5F, 0xBF);
const QRgb kInputColour = qRgb(0x2E, 0x9E, 0x4E);
const QRgb kOutputColour = qRgb(0xC8, 0x3C, 0x3C);
}

class TestPlotPaint : public QObject {
    Q_OBJECT
private slots:
    void positionAndLanesWhereTheSamplesAre() {
        PlotModel model;
        model.setSpan(10'000);
        for (qint64 ms = 0; ms <= 10'000; ms += 100) {
            model.addPosition(ms, double(ms));
            // Input 1 goes on half way; the outputs never change.
            model.setLane(0, ms, ms >= 5'000);
        }
        QImage image(QSize(880, 500), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        {
            QPainter p(&image);
            paintPlot(p, image.size(), model, true);
        }
        QCOMPARE(image.pixel(0, 0), qRgb(255, 255, 255));

        const Extent position = extentOf(image, kPositionColour);
        QVERIFY(position.pixels > 0);
        // Across most of the picture, rising: the right end higher on screen.
        QVERIFY2(position.right - position.left > image.width() / 2,
                 qPrintable(QStringLiteral("%1..%2").arg(position.left).arg(position.right)));
        QVERIFY(position.topAtRight < position.topAtLeft);

        // The bar from the middle of the time shown to its end.
        const Extent input = extentOf(image, kInputColour);
        QVERIFY(input.pixels > 0);
        const int middle = (position.left + position.right) / 2;
        QVERIFY2(qAbs(input.left - middle) <= 2, qPrintable(QStringLiteral("%1 vs %2").arg(input.left).arg(middle)));
        QVERIFY(qAbs(input.right - position.right) <= 2);
        QCOMPARE(extentOf(image, kOutputColour).pixels, 0);
    }
};

QTEST_MAIN(TestPlotPaint)
#include "test_plot_paint.moc"
