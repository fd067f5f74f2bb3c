// The analytics queue file an earlier run left (analytics.db in the data folder): the
// client opens it as the game does, reads back what it holds, forms the upload batch,
// logs and commits one event of each kind, so that writing into what was read is covered.

#include "analytics/analytics.h"
#include "fuzz_support.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kb::fuzz::quietLog();
    const std::filesystem::path dir = kb::fuzz::scratchFolder() / "analytics";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    kb::fuzz::writeFile(dir / "analytics.db", kb::fuzz::text(data, size));
    kb::AnalyticsSettings settings;
    settings.file = dir / "analytics.db";
    settings.localCap = 64; // so that dropping the oldest is reached too
    kb::Analytics analytics(nullptr, settings);
    (void)analytics.queuedEvents(100);
    (void)analytics.eventNames();
    (void)analytics.batchBody();
    analytics.design("Fuzz_Design");
    analytics.progression(kb::ProgressionStatus::Complete, "Mode0", "Level1", {}, 3);
    analytics.resource(kb::ResourceFlow::Source, "coins", 100, "it's \"quoted\"", "id");
    (void)analytics.commit();
    (void)analytics.queuedEvents(100);
    return 0;
}
