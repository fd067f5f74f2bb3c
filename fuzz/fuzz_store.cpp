// The store's reader: the input is the whole prefs.db file. The store opens it as the
// game does (a damaged file is moved aside and a fresh one started), every value is read
// back, and one change is committed, so that writing into what was read is covered too.

#include "fuzz_support.h"
#include "prefs/prefs.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kb::fuzz::quietLog();
    const std::filesystem::path dir = kb::fuzz::scratchFolder() / "store";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    kb::fuzz::writeFile(dir / "prefs.db", kb::fuzz::text(data, size));
    {
        std::unique_ptr<kb::PrefStore> store = kb::PrefStore::open(dir / "prefs.db");
        if (store) {
            for (const std::string& key : store->keys()) {
                (void)store->textOf(key);
                (void)store->getInt(key);
                (void)store->getFloat(key);
                (void)store->getString(key);
            }
            store->setInt("fuzzWritten", int(size));
            (void)store->commit();
        }
    }
    return 0;
}
