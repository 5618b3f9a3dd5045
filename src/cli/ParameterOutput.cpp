/*
 * Turns a parameter grid into text for the command line in two steps. outputRows reduces the grid
 * to trimmed rows and marks group headings; formatParameters renders those rows as JSON, CSV or an
 * aligned table. The heading mark links the two, since each format treats headings differently: a
 * `group` field in JSON, nothing in CSV, a line of its own in the table.
 */
#include "cli/ParameterOutput.h"

#include "cli/CliJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
QString csvField(QString text) {
    // Only a field holding the separator, a quote or a line break is quoted, with inner quotes
    // doubled: a;b becomes "a;b" and 5" becomes "5""".
    if (!text.contains(';') && !text.contains('"') && !text.contains('\n') && !text.contains('\r')) return text;
    text.replace('"', "\"\"");
    return '"' + text + '"';
}
}

QList<ParameterOutputRow> outputRows(const ParamGrid& grid) {
    QList<ParameterOutputRow> rows;
    // Row 0 is skipped. A fully blank row is dropped, and one with nothing but a description
    // becomes a heading.
    for (int r = 1; r < grid.rowCount(); ++r) {
        ParameterOutputRow row{grid.cell(ParamGrid::colDescription, r).trimmed(),
                               grid.cell(ParamGrid::colName, r).trimmed(), grid.cell(ParamGrid::colUnit, r).trimmed(),
                               grid.cell(ParamGrid::colValue, r).trimmed()};
        if (row.name.isEmpty() && row.value.isEmpty() && row.unit.isEmpty()) {
            if (row.description.isEmpty()) continue;
            row.heading = true;
        }
        rows << row;
    }
    return rows;
}

QString formatParameters(const QList<ParameterOutputRow>& rows, OutputFormat format) {
    QString out;
    if (format == OutputFormat::Json) {
        QJsonArray list;
        QString group;
        for (const ParameterOutputRow& r : rows) {
            if (r.heading) {
                group = r.description;
                continue;
            }
            QJsonObject o{
                {"description", r.description}, {"name", r.name}, {"unit", r.unit}, {"value", typedValue(r.value)}};
            // The group holds until the next heading; rows before the first heading carry no such
            // key.
            if (!group.isEmpty()) o.insert("group", group);
            list.append(o);
        }
        return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Indented));
    }
    if (format == OutputFormat::Csv) {
        out = "description;name;unit;value\n";
        for (const ParameterOutputRow& r : rows)
            if (!r.heading)
                out += csvField(r.description) + ';' + csvField(r.name) + ';' + csvField(r.unit) + ';' +
                       csvField(r.value) + '\n';
        return out;
    }
    // Headings are left out of the widths, so a long one does not push the columns apart.
    qsizetype wDesc = 0, wName = 0, wValue = 0;
    for (const ParameterOutputRow& r : rows) {
        if (r.heading) continue;
        wDesc = std::max(wDesc, r.description.size());
        wName = std::max(wName, r.name.size());
        wValue = std::max(wValue, r.value.size());
    }
    for (const ParameterOutputRow& r : rows) {
        if (r.heading) {
            out += "\n" + r.description + "\n";
            continue;
        }
        // Without a unit or value the padding would leave blanks at the line's end, so they are
        // cut; the cut stops at the previous line's newline.
        out += r.description.leftJustified(wDesc) + "  " + r.name.leftJustified(wName) + "  " +
               r.value.rightJustified(wValue) + (r.unit.isEmpty() ? QString() : "  " + r.unit);
        while (out.endsWith(' ')) out.chop(1);
        out += '\n';
    }
    // Each heading brings a blank line before it, which is unwanted at the very top.
    if (out.startsWith('\n')) out.remove(0, 1);
    return out;
}
