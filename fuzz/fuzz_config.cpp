// The --config settings file, with its address checks.

#include "data/settings.h"
#include "fuzz_support.h"
#define KB_FUZZ_JSON_MUTATOR
#include "json_mutator.h"

// Passes each input through a scratch file, because the loader takes a path.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kb::fuzz::quietLog();
    // The path is fixed once per process; writeFile truncates, so no tail of a longer earlier
    // input remains.
    static const std::filesystem::path file = kb::fuzz::scratchFolder() / "config.json";
    kb::fuzz::writeFile(file, kb::fuzz::text(data, size));
    kb::Settings settings;
    kb::DataError error;
    (void)kb::loadSettings(file, settings, error);
    return 0;
}
