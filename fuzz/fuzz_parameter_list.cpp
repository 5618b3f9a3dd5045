// The parameter listing: the record step on any text, and the listing reader
// fed the text in pieces as the line delivers it. The first byte picks the
// request kind and the line mode.
#include "FuzzTarget.h"
#include "parameters/ParamGrid.h"
#include "parameters/ParameterListReader.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ensureApplication();
    fuzz::Input in(data, size);
    const std::uint8_t mode = in.byte();
    auto s = std::make_unique<Shared>();
    s->RS485Mode = mode & 1;
    s->DriveCount = (mode & 2) ? 2 : 1;
    const ReplyKind kinds[] = {rkParamListAll, rkParamListFirst, rkParamListChunk, rkParamListLast};
    ParamGrid grid;
    ParameterListReader reader(*s, grid);

    if (mode & 4) {
        // The record step alone on the whole text.
        s->ReplyCopy = in.rest();
        const qsizetype before = s->ReplyCopy.size();
        reader.parseReply();
        FUZZ_CHECK(s->ReplyCopy.size() <= before);
    } else {
        while (!in.done()) {
            const std::uint8_t step = in.byte();
            s->RxText += in.piece(step % 64);
            const ListReplyOutcome o = reader.handleReply(kinds[(step >> 6) & 3]);
            FUZZ_CHECK(o.receiveProgress <= 100 && o.parseProgress <= 100);
        }
    }
    // 0 after a listing that ended without a row.
    FUZZ_CHECK(reader.ListRow >= 0 && reader.ListRow <= kParamRows);
    FUZZ_CHECK(reader.NameCount >= 1 && reader.NameCount <= kParamRows + 1);
    FUZZ_CHECK(reader.CatalogueIndex >= 1 && reader.CatalogueIndex <= 200);
    FUZZ_CHECK(grid.rowCount() <= ParamGrid::kRows);
    return 0;
}
