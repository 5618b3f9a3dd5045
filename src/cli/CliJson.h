#pragma once
// Values as drix-cli hands them to scripts in JSON: a number where the drive
// gave one, the text where it gave a word, and each document on one line.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// A number when `text` is one decimal number ("1000", "-2.5"), else the text.
QJsonValue typedValue(const QString& text);

// A value as the drive gives it ("1000 mA"): the value and its unit.
struct ValueWithUnit {
    QString value, unit;
};
ValueWithUnit splitUnit(const QString& text);

// The object as one line of compact JSON, with its line end.
QString jsonLine(const QJsonObject& object);
