// Decoding of the title picture with libjpeg: pictures made by libjpeg's own
// encoder come back as they went in, and damaged data is refused without a
// crash and with a reason.
#include "app/TitlePicture.h"

#include <QFile>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace {

// Encodes straight with libjpeg, so the decoder is checked against the
// library's encoder and not against a Qt image plugin.
QByteArray encodeJpeg(const QImage& source, bool grey) {
    const QImage pixels = source.convertToFormat(grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(pixels.width());
    cinfo.image_height = static_cast<JDIMENSION>(pixels.height());
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.constScanLine(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return bytes;
}

// Four coloured quarters, or one colour when all four are the same.
QImage quarters(int w, int h, const QList<QColor>& colours) {
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixelColor(x, y, colours[(y >= h / 2 ? 2 : 0) + (x >= w / 2 ? 1 : 0)]);
    return img;
}

int channelDistance(QColor a, QColor b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

QByteArray titleBytes() {
    initPictureResources();
    QFile file(QStringLiteral(":/pictures/title.jpg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TestTitlePicture : public QObject {
    Q_OBJECT
private slots:
    void decodesWhatWasEncoded_data();
    void decodesWhatWasEncoded();
    void titlePictureFromResources();
    void refusesDamagedData_data();
    void refusesDamagedData();
};

void TestTitlePicture::decodesWhatWasEncoded_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QList<QColor>>("colours");
    QTest::addColumn<bool>("grey");
    const QList<QColor> orange(4, QColor(255, 128, 0));
    const QList<QColor> four{QColor(220, 30, 30), QColor(30, 200, 40), QColor(40, 60, 210), QColor(250, 250, 250)};
    QTest::newRow("one pixel") << 1 << 1 << orange << false;
    QTest::newRow("odd size, partial blocks") << 17 << 9 << QList<QColor>(4, QColor(0, 128, 128)) << false;
    QTest::newRow("colour quarters") << 64 << 48 << four << false;
    QTest::newRow("quarters, size not a multiple of 16") << 333 << 201 << four << false;
    QTest::newRow("greyscale picture comes out as RGB") << 40 << 30 << QList<QColor>(4, QColor(100, 100, 100)) << true;
}

void TestTitlePicture::decodesWhatWasEncoded() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QList<QColor>, colours);
    QFETCH(bool, grey);

    QString error = QStringLiteral("left over from an earlier call");
    const QImage image = decodeJpeg(encodeJpeg(quarters(width, height, colours), grey), &error);
    QVERIFY2(!image.isNull(), qPrintable(error));
    QVERIFY(error.isEmpty());
    QCOMPARE(image.size(), QSize(width, height));
    QCOMPARE(image.format(), QImage::Format_RGB888);
    // The middle of each quarter, away from the block edges where JPEG blurs.
    const QList<QPoint> probes{{width / 4, height / 4},
                               {3 * width / 4, height / 4},
                               {width / 4, 3 * height / 4},
                               {3 * width / 4, 3 * height / 4}};
    for (int q = 0; q < 4; ++q) {
        const QColor got = image.pixelColor(probes[q]);
        QVERIFY2(
            channelDistance(got, colours[q]) <= 8,
            qPrintable(QStringLiteral("quarter %1: got %2, expected %3").arg(q).arg(got.name(), colours[q].name())));
    }
}

void TestTitlePicture::titlePictureFromResources() {
    QString error;
    const QImage title = loadTitlePicture(&error);
    QVERIFY2(!title.isNull(), qPrintable(error));
    QVERIFY(error.isEmpty());
    QCOMPARE(title.size(), QSize(640, 436));
    // The background is blue; a picture that libjpeg filled up with grey is not.
    const QColor corner = title.pixelColor(5, 430);
    QVERIFY2(corner.blue() > corner.red() + 40, qPrintable(corner.name()));
}

void TestTitlePicture::refusesDamagedData_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray title = titleBytes();
    QVERIFY(title.size() > 4000);

    QByteArray png;
    {
        QFile file(QStringLiteral(":/pictures/drive_off.png"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        png = file.readAll();
    }
    QByteArray earlyEnd = title;  // an end-of-image marker in the middle of the scan data
    earlyEnd[title.size() / 2] = char(0xFF);
    earlyEnd[title.size() / 2 + 1] = char(0xD9);
    QByteArray precision = title;  // 12-bit samples, which this decoder does not take
    const qsizetype sof = title.indexOf(QByteArray("\xFF\xC0", 2));
    QVERIFY(sof > 0);
    precision[sof + 4] = char(12);

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text, not a picture") << QByteArray("hello world");
    QTest::newRow("PNG picture") << png;
    QTest::newRow("only the first 200 bytes") << title.left(200);
    QTest::newRow("first half") << title.left(title.size() / 2);
    QTest::newRow("end marker missing") << title.left(title.size() - 2);
    QTest::newRow("end marker inside the scan") << earlyEnd;
    QTest::newRow("unsupported sample precision") << precision;
}

void TestTitlePicture::refusesDamagedData() {
    QFETCH(QByteArray, bytes);
    QString error;
    QVERIFY(decodeJpeg(bytes, &error).isNull());
    QVERIFY(!error.isEmpty());
    QVERIFY(decodeJpeg(bytes).isNull());  // without an error text as well
}

QTEST_GUILESS_MAIN(TestTitlePicture)
#include "test_titlepicture.moc"
