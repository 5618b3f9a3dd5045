#include "app/TitlePicture.h"

#include <QFile>
#include <csetjmp>
#include <cstdio>  // jpeglib.h expects FILE and size_t to be declared
#include <jpeglib.h>

namespace {

struct JpegErrorManager {
    jpeg_error_mgr pub;  // first, so libjpeg's pointer to it is a pointer to the whole
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg's default handler ends the process; ours returns to the decoder.
[[noreturn]] void jpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// A warning (level -1) means damaged data, after which libjpeg would carry on
// and paint the missing part grey. A damaged picture is refused instead.
// Trace messages (level 0 and up) are ignored.
void jpegEmitMessage(j_common_ptr cinfo, int msgLevel) {
    if (msgLevel < 0) jpegErrorExit(cinfo);
}

struct Decoder {
    jpeg_decompress_struct cinfo;
    JpegErrorManager err;
    QImage* image;
};

// Runs libjpeg under setjmp. Everything that a jump back must leave intact
// lives outside this frame (in Decoder and the caller's image), and nothing
// here has a destructor, so the jump skips none.
bool runDecoder(Decoder& d, const unsigned char* data, unsigned long size) {
    if (setjmp(d.err.jump)) return false;
    jpeg_create_decompress(&d.cinfo);
    jpeg_mem_src(&d.cinfo, data, size);
    jpeg_read_header(&d.cinfo, TRUE);
    d.cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d.cinfo);
    if (d.cinfo.output_components != 3) {
        std::snprintf(d.err.message, sizeof d.err.message, "unsupported colour format");
        return false;
    }
    *d.image =
        QImage(static_cast<int>(d.cinfo.output_width), static_cast<int>(d.cinfo.output_height), QImage::Format_RGB888);
    if (d.image->isNull()) {
        std::snprintf(d.err.message, sizeof d.err.message, "picture too large (%u x %u)", d.cinfo.output_width,
                      d.cinfo.output_height);
        return false;
    }
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        JSAMPROW row = d.image->scanLine(static_cast<int>(d.cinfo.output_scanline));
        jpeg_read_scanlines(&d.cinfo, &row, 1);
    }
    jpeg_finish_decompress(&d.cinfo);
    return true;
}

QString readFailure(const QString& why) {
    return QStringLiteral("Bild kann nicht gelesen werden / picture cannot be read: ") + why;
}

}  // namespace

QImage decodeJpeg(const QByteArray& jpegBytes, QString* error) {
    if (jpegBytes.isEmpty()) {
        if (error) *error = readFailure(QStringLiteral("no data"));
        return {};
    }
    QImage image;
    Decoder d{};
    d.image = &image;
    d.cinfo.err = jpeg_std_error(&d.err.pub);
    d.err.pub.error_exit = jpegErrorExit;
    d.err.pub.emit_message = jpegEmitMessage;
    const bool ok = runDecoder(d, reinterpret_cast<const unsigned char*>(jpegBytes.constData()),
                               static_cast<unsigned long>(jpegBytes.size()));
    jpeg_destroy_decompress(&d.cinfo);
    if (!ok) {
        if (error) *error = readFailure(QString::fromLocal8Bit(d.err.message));
        return {};  // a half-filled image is not handed out
    }
    if (error) error->clear();
    return image;
}

void initPictureResources() {
    Q_INIT_RESOURCE(resources);
}

QImage loadTitlePicture(QString* error) {
    initPictureResources();
    QFile file(QStringLiteral(":/pictures/title.jpg"));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = readFailure(QStringLiteral("title picture missing from the program"));
        return {};
    }
    return decodeJpeg(file.readAll(), error);
}
