#pragma once
// The main window's caption: text 62 followed by the program's version.
#include "core/Shared.h"

#include <QString>

inline constexpr char kProgramVersionText[] = "V2.13";

// Text 62 of the current language with its old version cut off: when it holds
// a blank followed by "V", the entry itself (in TextCatalogue) is cut from its
// first capital V on. Returns that entry, one blank and "V2.13".
QString mainWindowCaption(Shared& s);
