#include "util/AtomicWrite.h"

#include "util/FileErrorText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

QString writeFileAtomically(const QString& path, const QByteArray& bytes) {
    const QString name = QFileInfo(path).fileName();

    // Unbuffered, so that a short write (disk full) shows in write()'s count:
    // a buffered QSaveFile can commit the cut-off file without an error.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return fileWriteErrorText(name, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const bool reported = file.error() != QFileDevice::NoError;
        const QString reason = reported ? file.errorString() : QStringLiteral("disk full?");
        file.cancelWriting();
        return fileWriteErrorText(name, reason, reported ? QString() : QStringLiteral("Datenträger voll?"));
    }
    if (!file.commit()) return fileWriteErrorText(name, file.errorString());

    // Make the rename itself durable.
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return {};
}
