// The text catalogue and the two description files. The first byte picks
// the reader; the rest is the file.
#include "FuzzTarget.h"
#include "texts/Catalogue.h"
#include "texts/Descriptions.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ensureApplication();
    fuzz::Input in(data, size);
    const std::uint8_t which = in.byte() % 3;
    const QByteArray file = in.rest();
    auto s = std::make_unique<Shared>();
    if (which == 0) {
        const CatalogueLoadResult r = loadCatalogue(file, *s);
        FUZZ_CHECK(r.errorLine >= 0 && r.errorLine <= file.count('\n') + file.count('\r') + 1);
        // Every entry is text that came from the file.
        qsizetype total = 0;
        for (int lang = 1; lang <= 2; ++lang)
            for (int n = 1; n <= kTextCount; ++n) total += s->TextCatalogue[lang][n].size();
        FUZZ_CHECK(total <= file.size());
    } else {
        const int language = which;
        const DescriptionLoadResult r = loadDescriptions(file, language, *s, QStringLiteral("Par-dt.ini"));
        FUZZ_CHECK(r.rowsRead >= 0 && r.rowsRead <= 201);
        for (int row = 0; row <= 201; ++row) {
            const ParameterRow& p = s->ParameterDescriptions[language][row];
            for (const QString* f : {&p.Description, &p.Key, &p.Unit}) FUZZ_CHECK(f->size() <= kDescriptionFieldLength);
        }
    }
    return 0;
}
