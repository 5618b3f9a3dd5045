#pragma once
// The parameter list as the command-line tool prints it.
#include "parameters/ParamGrid.h"

#include <QList>
#include <QString>

struct ParameterOutputRow {
    QString description, name, unit, value;
    // A group heading of the basic view: only its description is set.
    bool heading = false;
};

enum class OutputFormat { Text, Json, Csv };

// The rows of the grid that hold a parameter or a heading; empty rows go.
QList<ParameterOutputRow> outputRows(const ParamGrid& grid);

// Text: one aligned line per parameter, headings on lines of their own.
// JSON: an array of objects (description, name, unit, value: a number where
// the drive gave one; a heading's parameters carry it as "group"). CSV: description;name;unit;value with
// RFC 4180 quoting, headings left out.
QString formatParameters(const QList<ParameterOutputRow>& rows, OutputFormat format);
