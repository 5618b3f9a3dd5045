#pragma once
// Program files "*.prg": plain text in Windows-1252, one editor
// line per text line, each followed by CR LF (the last one too), no header.
//
// Wiring in the main window:
//   N1Click, step 4:       const ProgramFileLoad f = loadProgramFile(path);
//                          if (!f.ok()) { show f.error; stop }
//                          Memo2->setPlainText(f.editorText); Label11 := programFileLabel(path)
//   FileSpeichern1Click:   const QString error = saveProgramFile(path, Memo2->toPlainText());
//                          if (!error.isEmpty()) { show error; stop }   // Shape2 stays as it was
//                          Shape2 green
#include "texts/TextLines.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace program {

// The lines of a file's bytes: a line ends at CR, at LF or at CR LF; a NUL
// ends the text; a final line end adds no empty line. Decoded from Windows-1252.
QStringList programFileLines(const QByteArray& bytes);

// The file's bytes for the editor text: the editor's lines (ProgramText.h,
// editorLines) in Windows-1252, each followed by CR LF. An empty editor gives
// zero bytes; characters without a Windows-1252 form become '?' (saving
// refuses them first).
QByteArray programFileBytes(const QString& editorText);

// A program file is a few kilobytes; anything far larger is not one.
inline constexpr qint64 kProgramFileMaxBytes = textfile::kMaxFileBytes;

struct ProgramFileLoad {
    QString editorText;  // the lines, each followed by '\n' (ProgramText.h)
    QString error;       // for the user, naming the file; empty when read
    QString notice;      // read, but holding text beyond the lines a download sends
    bool ok() const { return error.isEmpty(); }
};

// Reads a program file. A file that cannot be opened or read gives an error
// text ("<name> kann nicht gelesen werden (<reason>) / <name> cannot be read
// (<reason>)") and no text; so does one larger than kProgramFileMaxBytes, and
// a damaged one (textfile::findDamage: binary or UTF-16, a control character
// other than tab, a line too long, the last line without its line end),
// whose error names the line where it breaks.
ProgramFileLoad loadProgramFile(const QString& path);

// The same for a file's bytes already read; `name` names the file in the texts.
ProgramFileLoad readProgramFile(const QByteArray& bytes, const QString& name);

// Saves the editor text atomically (temporary file in the same folder, then
// rename). Returns an error text for the user naming the file, empty on
// success; on failure the old file is left byte for byte. Text that loading
// would refuse (a character without a Windows-1252 form, a control character
// other than tab, a line too long) is not saved, and the error names its line.
QString saveProgramFile(const QString& path, const QString& editorText);

// Label11's text for an opened file: the whole path when it has at most 50
// characters, otherwise "\..." followed by its last 50 characters.
QString programFileLabel(const QString& path);
inline constexpr int kProgramLabelLength = 50;

}
