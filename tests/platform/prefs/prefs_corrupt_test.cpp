// A store file that is not ours to read is moved aside, bytes untouched, and a fresh
// store starts in its place; an earlier moved file is never overwritten.

#include "prefs/move_aside.h"
#include "prefs/prefs.h"

#include "core/log.h"
#include "platform/prefs/prefs_test_util.h"

#include <functional>

namespace kb {
namespace {

using test::TempDir;

// The moved main files (not their -wal/-shm companions).
std::vector<std::string> movedFiles(const TempDir& dir) {
    std::vector<std::string> names;
    // The prefix also matches a moved file's companions, so without the suffix test one moved set
    // could be counted as several files.
    for (const std::string& name : dir.namesStartingWith("prefs.db.corrupt-"))
        if (!name.ends_with("-wal") && !name.ends_with("-shm") && !name.ends_with("-journal"))
            names.push_back(name);
    return names;
}

// The bytes come from a linear congruential generator started from the seed, so a seed and size
// give the same bytes on each run and a failure can be repeated.
std::string garbage(char seed, std::size_t size) {
    std::string bytes(size, '\0');
    unsigned state = unsigned(seed);
    // The state is unsigned, so it wraps without undefined behaviour. Bits 16 to 23 are taken
    // because the low bits of such a generator repeat after a short period.
    for (char& c : bytes)
        c = char((state = state * 1103515245u + 12345u) >> 16);
    return bytes;
}

// A real store of ours with enough rows to span several pages.
void writeRealStore(const std::filesystem::path& file) {
    // Nothing is committed here: the store is saved as it closes at the end of the function, so a
    // caller may edit the file afterwards. Keys and values alone come to 19,890 bytes, more than
    // four 4096-byte pages, which the damaged and truncated cases rely on.
    auto store = PrefStore::open(file);
    for (int i = 0; i < 400; ++i)
        store->setString("Lesson." + std::to_string(i), std::string(40, char('a' + i % 26)));
}

void overwrite(const std::filesystem::path& file, std::size_t offset, std::string_view bytes) {
    std::string content = test::readBytes(file);
    // A fatal assertion leaves only this helper, not the calling test. It stops replace() from
    // throwing on an offset past the end, or from lengthening the file when the range runs over
    // it.
    ASSERT_LE(offset + bytes.size(), content.size());
    content.replace(offset, bytes.size(), bytes);
    test::writeBytes(file, content);
}

// The make function gets a path in an empty directory and must leave a closed file there. The name
// only labels failures.
struct CorruptCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
};

const CorruptCase kCorruptCases[] = {
    {"garbage bytes", [](const auto& f) { test::writeBytes(f, garbage('g', 3000)); }},
    {"text file", [](const auto& f) { test::writeBytes(f, "Coins=5\nName=Sam\n"); }},
    {"a SQLite header and then garbage",
     [](const auto& f) {
         // The explicit 16 takes in the literal's closing NUL, which belongs to SQLite's file
         // signature: 15 characters plus one. The signature therefore matches and the fault lies
         // in what follows it.
         test::writeBytes(f, std::string("SQLite format 3", 16) + garbage('h', 8192));
     }},
    {"another program's database",
     [](const auto& f) {
         // This file is sound SQLite, so being readable is not enough to be accepted: it has
         // tables, but no prefs among them.
         test::execSql(f, "CREATE TABLE scores (name TEXT, points INTEGER);"
                          "INSERT INTO scores VALUES ('Sam', 12);");
     }},
    {"a prefs table of another shape",
     [](const auto& f) {
         // The type column is absent, and the row uses a key that the test later looks up.
         test::execSql(f, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value);"
                          "INSERT INTO prefs VALUES ('Coins', 5);");
     }},
    {"a prefs table with an extra column",
     [](const auto& f) {
         // The table holds no rows, so its columns alone must get it refused.
         test::execSql(f, "CREATE TABLE prefs (key TEXT PRIMARY KEY, type INTEGER, value, x)");
     }},
    {"prefs as a view",
     [](const auto& f) { test::execSql(f, "CREATE VIEW prefs AS SELECT 'a', 1, 2"); }},
    {"a damaged page",
     [](const auto& f) {
         writeRealStore(f);
         // Pages count from 1, so page 3 starts at 2 * 4096 = 8192. Page 1, with the file header
         // and schema, stays intact, so the damage shows only when that later page is looked at.
         overwrite(f, 2 * 4096, garbage('p', 64)); // the start of page 3: a b-tree page
     }},
    {"a truncated store",
     [](const auto& f) {
         writeRealStore(f);
         // The cut falls on a page boundary and leaves 12,288 bytes: each remaining page is whole,
         // but pages that the database refers to are gone.
         std::filesystem::resize_file(f, 3 * 4096);
     }},
};

TEST(PrefStoreCorruptFile, IsMovedAsideWithItsBytesAndAFreshStoreStarts) {
    for (const CorruptCase& c : kCorruptCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir / "prefs.db";
        c.make(file);
        // The bytes are taken before the store first opens the file, as the reference for the
        // moved copy.
        const std::string bytes = test::readBytes(file);
        {
            // The capture is declared before the store and so outlives it, which means messages
            // logged while the store closes would be captured too.
            LogCapture log;
            auto store = PrefStore::open(file);
            EXPECT_EQ(log.count(LogLevel::Error), 1) << log.text();
            EXPECT_TRUE(log.contains("is not a readable preference store")) << log.text();
            EXPECT_TRUE(log.contains("started a fresh store")) << log.text();
            EXPECT_EQ(store->file(), file);
            // Two of the cases carry a Coins entry of their own, so this shows that nothing was
            // taken over from the rejected file.
            EXPECT_FALSE(store->hasKey("Coins"));
            // There is no commit, so the value reaches the disk as the scope closes the store. The
            // reopening below depends on that.
            store->setInt("Coins", 5);
        }
        const auto moved = movedFiles(dir);
        // This must be fatal, because moved[0] is read next.
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(test::readBytes(dir / moved[0]), bytes) << "the moved file must keep its bytes";

        // The second opening must accept the fresh store: the value is there, no error is logged
        // and no second file is moved.
        LogCapture log;
        auto reopened = PrefStore::open(file);
        EXPECT_EQ(reopened->getInt("Coins"), 5);
        EXPECT_EQ(log.count(LogLevel::Error), 0) << log.text();
        EXPECT_EQ(movedFiles(dir).size(), 1u);
    }
}

// What a first launch killed early, or a later version, leaves behind is not corrupt.
TEST(PrefStoreCorruptFile, EmptyFilesAndExtraTablesAreNotCorrupt) {
    const CorruptCase kSoundCases[] = {
        {"an empty file", [](const auto& f) { test::writeBytes(f, ""); }},
        {"a database with no tables", [](const auto& f) { test::execSql(f, "VACUUM"); }},
        {"our table beside another one",
         [](const auto& f) {
             { PrefStore::open(f)->setInt("Coins", 1); }
             // The store in the inner braces has closed by now, so its row is in the file before
             // another connection adds a table.
             test::execSql(f, "CREATE TABLE later (x)");
         }},
    };
    for (const CorruptCase& c : kSoundCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir / "prefs.db";
        c.make(file);
        {
            LogCapture log;
            auto store = PrefStore::open(file);
            EXPECT_EQ(log.count(LogLevel::Error), 0) << log.text();
            // In the third case this replaces the stored 1, so the 5 read back below can only come
            // from this write.
            store->setInt("Coins", 5);
        }
        EXPECT_TRUE(movedFiles(dir).empty());
        EXPECT_EQ(PrefStore::open(file)->getInt("Coins"), 5);
    }
}

TEST(PrefStoreCorruptFile, ASecondCorruptionKeepsTheFirstMovedFile) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    // The two contents differ in seed and size, so neither can pass for the other.
    const std::string first = garbage('1', 2048), second = garbage('2', 1024);
    test::writeBytes(file, first);
    // The returned store is a temporary that closes at the end of the statement, so the next write
    // does not land beneath an open database.
    PrefStore::open(file);
    test::writeBytes(file, second);
    PrefStore::open(file);

    // Usually the same second (then "-1"), perhaps not; either way both survive.
    const auto moved = movedFiles(dir);
    ASSERT_EQ(moved.size(), 2u);
    std::vector<std::string> contents = {test::readBytes(dir / moved[0]),
                                         test::readBytes(dir / moved[1])};
    // Both lists are sorted because the test does not pin which name holds which content.
    std::sort(contents.begin(), contents.end());
    std::vector<std::string> expected = {first, second};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(contents, expected);
}

TEST(MoveAside, TakesTheNextFreeNameAndNeverOverwrites) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    // A fixed stamp forces the name clashes that real clock times would produce only now and then.
    const std::string stamp = "20240102-030405";
    std::string error;

    test::writeBytes(file, "first");
    EXPECT_EQ(prefs_detail::moveAside(file, stamp, error),
              dir / "prefs.db.corrupt-20240102-030405");
    EXPECT_EQ(error, "");

    test::writeBytes(file, "second");
    test::writeBytes(dir / "prefs.db-wal", "second wal");
    // The plain name is taken by the first file, so the suffix -1 is used, and the -wal file must
    // move under the same suffix.
    EXPECT_EQ(prefs_detail::moveAside(file, stamp, error),
              dir / "prefs.db.corrupt-20240102-030405-1");
    EXPECT_EQ(error, "");

    // A name whose companion alone is taken is not free either: the set stays together.
    test::writeBytes(dir / "prefs.db.corrupt-20240102-030405-2-shm", "stray");
    test::writeBytes(file, "third");
    // The suffix -2 has no main file but its -shm is taken, so the search goes on to -3. Using -2
    // would pair the third file with a stray companion.
    EXPECT_EQ(prefs_detail::moveAside(file, stamp, error),
              dir / "prefs.db.corrupt-20240102-030405-3");

    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.db-wal"));
    EXPECT_EQ(test::readBytes(dir / "prefs.db.corrupt-20240102-030405"), "first");
    EXPECT_EQ(test::readBytes(dir / "prefs.db.corrupt-20240102-030405-1"), "second");
    EXPECT_EQ(test::readBytes(dir / "prefs.db.corrupt-20240102-030405-1-wal"), "second wal");
    EXPECT_EQ(test::readBytes(dir / "prefs.db.corrupt-20240102-030405-2-shm"), "stray");
    EXPECT_EQ(test::readBytes(dir / "prefs.db.corrupt-20240102-030405-3"), "third");
}

TEST(MoveAside, AMissingFileIsAnErrorAndMovesNothing) {
    TempDir dir;
    test::writeBytes(dir / "prefs.db-wal", "orphan");
    std::string error;
    // An empty path signals failure, and the reason comes back through the error argument.
    EXPECT_TRUE(prefs_detail::moveAside(dir / "prefs.db", "20240102-030405", error).empty());
    EXPECT_NE(error.find("cannot move"), std::string::npos) << error;
    // Companions may move only along with their main file, so a lone -wal stays where it was.
    EXPECT_EQ(test::readBytes(dir / "prefs.db-wal"), "orphan");
}

TEST(MoveAside, StampIsLocalDateAndTime) {
    const std::string stamp = prefs_detail::corruptStamp();
    // Eight date digits, a dash and six time digits make 15. The check is fatal because the
    // characters are indexed below.
    ASSERT_EQ(stamp.size(), 15u) << stamp;
    EXPECT_EQ(stamp[8], '-');
    for (std::size_t i = 0; i < stamp.size(); ++i) {
        if (i != 8) {
            // The cast matters: isdigit is undefined for a negative char.
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(stamp[i]))) << stamp;
        }
    }
}

} // namespace
} // namespace kb
