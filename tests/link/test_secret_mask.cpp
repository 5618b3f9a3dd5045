// The access value never reaches the screen: not in the terminal's echo of
// its write, not in the message of a controller that rejects it, however the
// line cuts the reply into pieces.
#include "LinkTestSupport.h"

#include <QTest>

namespace {

const QByteArray kValue = "40917263";
const QByteArray kCommand = "#0p1716=" + kValue + "\r";
// The value comes back twice here, in the echo and in the message, so both places have to be
// masked.
const QByteArray kRejected = kCommand + "\n** invalid value: p1716=" + kValue + "\n\rok0\n\r";
const QByteArray kAccepted = kCommand + "\nok0\n\r";

QList<QByteArray> cut(const QByteArray& text, int every) {
    QList<QByteArray> pieces;
    // every must be above 0 or the loop never ends; mid() shortens the last piece to what is left.
    for (qsizetype at = 0; at < text.size(); at += every) pieces << text.mid(at, every);
    return pieces;
}

}

class TestSecretMask : public QObject {
    Q_OBJECT

private slots:
    void maskedPieceByPiece_data();
    void maskedPieceByPiece();
    void maskReleasesWhatIsNotTheValue();
    void maskedAfterTheKeyWhateverTheValue_data();
    void maskedAfterTheKeyWhateverTheValue();
};

void TestSecretMask::maskedPieceByPiece_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("every");
    QTest::addColumn<bool>("rejected");
    // Pieces of 1 to 7 bytes cannot hold the eight-digit value, so it spans several of them; 1000
    // is longer than either reply and delivers it in one piece.
    for (int every : {1, 2, 3, 5, 7, 11, 1000}) {
        QTest::addRow("rejected, pieces of %d", every) << kRejected << every << true;
        QTest::addRow("accepted, pieces of %d", every) << kAccepted << every << false;
    }
}

void TestSecretMask::maskedPieceByPiece() {
    QFETCH(QByteArray, reply);
    QFETCH(int, every);
    QFETCH(bool, rejected);

    Shared s;
    s.AccessValue = kValue;
    StatusPoll poll(s);
    Link link(s, poll);
    link.setTerminalShown(true);
    RecordingPort port;
    RecordingView view;
    link.setPort(&port);
    link.setView(&view);
    QByteArray message;
    link.setHandler(rkPlain, [&](const Reply& r) {
        if (r.event == Reply::Message) message = r.text;
        return ReplyUse::Done;
    });
    link.send(kCommand);
    // This command waits behind the first and is not written until that one is answered, which is
    // why port.written still equals kCommand below.
    link.send("#0B\r");
    QCOMPARE(port.written, kCommand);  // the controller needs the value itself

    for (const QByteArray& piece : cut(reply, every)) link.handlePiece(piece);

    QVERIFY2(!view.terminal.contains(kValue), view.terminal.constData());
    // While a message arrives the terminal holds back, so only the echo of
    // an accepted write is sure to be shown.
    if (!rejected) QVERIFY(view.terminal.contains("p1716=********"));
    if (rejected) {
        // The view is called once for the message, and RxText and the handler both hold the text
        // with the stars already in place.
        QCOMPARE(view.calls, QStringList{"controllerMessage"});
        QCOMPARE(s.RxText, QByteArray("** invalid value: p1716=********"));
        QCOMPARE(message, s.RxText);
    } else {
        QVERIFY(view.calls.isEmpty());
        // The ok0 has released the second command, so masking does not disturb the reading of
        // acknowledgements.
        QCOMPARE(port.written, kCommand + "#0B\r");
    }
}

void TestSecretMask::maskReleasesWhatIsNotTheValue() {
    // The start of the value is held back only until the text goes another way.
    SecretMask mask;
    // 409 could be the start of the value and is held; the 5 that follows breaks the match, and
    // all four digits come out together.
    QCOMPARE(mask.pass("P51=409", kValue), QByteArray("P51="));
    QCOMPARE(mask.pass("5\r", kValue), QByteArray("4095\r"));
    QCOMPARE(mask.pass("x" + kValue.left(4), kValue), QByteArray("x"));
    // The four bytes held from the call before join the next four to make one value, and a second
    // value follows directly: 8 + 8 gives 16 stars.
    QCOMPARE(mask.pass(kValue.mid(4) + kValue, kValue), QByteArray(16, '*'));
    QCOMPARE(maskSecret("a" + kValue + kValue + "b", kValue), "a" + QByteArray(16, '*') + "b");
    QCOMPARE(maskSecret("abc", QByteArray()), QByteArray("abc"));
    QCOMPARE(mask.flush(), QByteArray());
    QCOMPARE(mask.pass("P1=" + kValue.left(3), kValue), QByteArray("P1="));
    // flush() serves the end of the text: it gives out a held start that nothing more will
    // complete.
    QCOMPARE(mask.flush(), kValue.left(3));
}

void TestSecretMask::maskedAfterTheKeyWhateverTheValue_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("secret");
    QTest::addColumn<QByteArray>("masked");
    // The key with its '=' is enough to mask what follows, with a small or a capital p and
    // whatever the secret is. One star stands for each character, so 123 gives three.
    QTest::newRow("another value typed") << QByteArray("#1p1716=11112222\r\nok0") << kValue
                                         << QByteArray("#1p1716=********\r\nok0");
    QTest::newRow("no value configured") << QByteArray("** invalid value: P1716=123") << QByteArray()
                                         << QByteArray("** invalid value: P1716=***");
    QTest::newRow("the value without its key")
        << QByteArray("value " + kValue + " refused\r") << kValue << QByteArray("value ******** refused\r");
    // Masking by key stops at the line end, so the 5 of the next parameter stays readable.
    QTest::newRow("the next line is not masked")
        << QByteArray("p1716=1\rP1010=5\r") << QByteArray() << QByteArray("p1716=*\rP1010=5\r");
    QTest::newRow("a query is not a value")
        << QByteArray("#1p1716?\r#1P1010=20081014\r") << QByteArray() << QByteArray("#1p1716?\r#1P1010=20081014\r");
}

void TestSecretMask::maskedAfterTheKeyWhateverTheValue() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, secret);
    QFETCH(QByteArray, masked);
    QCOMPARE(maskSecret(text, secret), masked);
    // Cut anywhere, the stream gives the same.
    for (int every : {1, 2, 5}) {
        // Each size needs a new mask, since held bytes carry over from call to call; without
        // flush() a tail still held would be missing from the result.
        SecretMask mask;
        QByteArray out;
        for (qsizetype at = 0; at < text.size(); at += every) out += mask.pass(text.mid(at, every), secret);
        QCOMPARE(out + mask.flush(), masked);
    }
}

QTEST_GUILESS_MAIN(TestSecretMask)
#include "test_secret_mask.moc"
