#pragma once
// The title picture that covers the main window at start and for the about
// command: a JPEG kept in the program's resources, decoded with libjpeg.
#include <QByteArray>
#include <QImage>
#include <QString>

// Decodes a JPEG held in memory to an RGB image (QImage::Format_RGB888).
// A damaged, truncated or foreign picture gives a null image and, when error
// is given, a text that says why; on success error is emptied.
QImage decodeJpeg(const QByteArray& jpegBytes, QString* error = nullptr);

// Registers the window pictures (title, drive pictures, view buttons, message
// icon) under ":/pictures/". Call before the windows are built, so that their
// layouts find the pictures; repeated calls do no harm.
void initPictureResources();

// The title picture, 640 x 436, from ":/pictures/title.jpg"; a null image
// (and the reason in error) when it cannot be read.
QImage loadTitlePicture(QString* error = nullptr);
