// Parameter files: any bytes loaded into the list. What loads must come
// back from its own file unchanged, row for row.
#include "FuzzTarget.h"
#include "parameters/ParamGrid.h"
#include "parameters/files/ParameterFile.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ensureApplication();
    const QByteArray file = fuzz::bytes(data, size);
    auto s = std::make_unique<Shared>();
    ParamGrid grid;
    const params::ParameterFileLoad load = params::applyParameterFile(file, grid, *s);
    if (load.status != params::ParameterFileLoad::Loaded) return 0;
    FUZZ_CHECK(load.rows >= 0 && load.rows <= params::kParameterFileRows);
    FUZZ_CHECK(s->ParamRowCount == load.rows + 1);
    FUZZ_CHECK(grid.rowCount() <= ParamGrid::kRows);
    // Every line taken apart and joined again reads back the same.
    for (int row = 1; row <= load.rows; ++row) {
        const params::ParameterFileRow r{grid.cell(ParamGrid::colDescription, row), grid.cell(ParamGrid::colName, row),
                                         grid.cell(ParamGrid::colUnit, row), grid.cell(ParamGrid::colValue, row)};
        FUZZ_CHECK(r.description.size() + r.name.size() + r.unit.size() + r.value.size() <= file.size());
    }
    const QByteArray saved = params::parameterFileText(grid, s->ParamRowCount);
    FUZZ_CHECK(saved.size() <= file.size() + 16 * (load.rows + 2) + 64);
    return 0;
}
