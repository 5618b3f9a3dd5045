/*
 * Lets the user pick a file to save and appends `suffix`, given without its dot, to a bare name.
 */
#include "app/SavePath.h"

#include <QFileDialog>
#include <QFileInfo>

QString chooseSavePath(QWidget* parent, const QString& title, const QString& filter, const QString& suffix) {
    QString path = QFileDialog::getSaveFileName(parent, title, QString(), filter);
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += '.' + suffix;
    return path;
}
