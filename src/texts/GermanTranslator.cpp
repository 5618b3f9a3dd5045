/*
 * Translates by a linear search through a small fixed table, matching both the context and the
 * English source text exactly.
 */
#include "texts/GermanTranslator.h"

#include <cstring>

namespace {
struct Entry {
    const char* context;
    const char* english;
    const char* german;
};

// The English text must match the tr() string letter for letter, including the colon and "%1";
// otherwise the search misses it. The German column is read as UTF-8.
const Entry kEntries[] = {
    {"TSerialSettingsDialog", "Bits per second:", "Bits pro Sekunde:"},
    {"TSerialSettingsDialog", "Data bits:", "Datenbits:"},
    {"TSerialSettingsDialog", "Parity:", "Parität:"},
    {"TSerialSettingsDialog", "Stop bits:", "Stoppbits:"},
    {"TSerialSettingsDialog", "Flow control:", "Flusssteuerung:"},
    {"TSerialSettingsDialog", "None", "Keine"},
    {"TSerialSettingsDialog", "Odd", "Ungerade"},
    {"TSerialSettingsDialog", "Even", "Gerade"},
    {"TSerialSettingsDialog", "Mark", "Mark (1)"},
    {"TSerialSettingsDialog", "Space", "Space (0)"},
    {"TSerialSettingsDialog", "Properties of %1", "Eigenschaften von %1"},
};
}  // namespace

QString GermanTranslator::translate(const char* context, const char* sourceText, const char*, int) const {
    if (!context || !sourceText) return {};
    for (const Entry& e : kEntries)
        if (std::strcmp(e.context, context) == 0 && std::strcmp(e.english, sourceText) == 0)
            return QString::fromUtf8(e.german);
    // A null string tells Qt that this translator has no entry, so it goes on to other installed
    // translators and finally to the source text.
    return {};
}
