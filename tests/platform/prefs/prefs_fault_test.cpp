// Injected I/O faults (fault_vfs.h): every write, sync, truncate and lock of a commit and of
// a fresh store's creation is failed in turn. A commit that reports failure leaves the file
// as it was and keeps its changes queued; the retry saves them. A creation that fails says
// so and leaves nothing that later reads as damaged. A full disk keeps values in memory and
// is told once.

#include "prefs/prefs.h"

#include "core/log.h"
#include "platform/prefs/fault_vfs.h"
#include "platform/prefs/prefs_test_util.h"

#include <cstdio>
#include <functional>
#include <map>

namespace kb {
namespace {

using test::FaultVfs;
using test::TempDir;
namespace fs = std::filesystem;
using Rows = std::map<std::string, std::string>;

// The file's rows as text, read by a connection of its own on the default VFS, after
// checking the whole file.
void readDisk(const fs::path& file, Rows& rows) {
    rows.clear();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    std::string verdict;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW)
            verdict += reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    int rc = sqlite3_prepare_v2(db, "SELECT key, CAST(value AS TEXT) FROM prefs", -1, &statement,
                                nullptr);
    while (rc == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        rows[reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))] =
            reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    ASSERT_EQ(verdict, "ok") << file;
    ASSERT_EQ(rc, SQLITE_OK) << "no prefs table in " << file;
}

// One frame's writes, the same shape every frame (so that each commit makes the same
// operations): a changed int, a short string and a long one of `noteLength` bytes.
void writeFrame(PrefStore& store, int frame, std::size_t noteLength, Rows& expected) {
    const std::string name = "driver-" + std::to_string(frame);
    const std::string note =
        std::string(noteLength, char('a' + frame % 26)) + std::to_string(frame);
    store.setInt("Coins", frame);
    store.setString("PlayerName", name);
    store.setString("RouteNotes", note);
    expected["Coins"] = std::to_string(frame);
    expected["PlayerName"] = name;
    expected["RouteNotes"] = note;
}

// How many operations of each kind `run` makes, for the figures the tests print.
std::string operationsByKind(const std::function<void()>& run) {
    static constexpr std::pair<FaultVfs::Kind, const char*> kKinds[] = {
        {FaultVfs::Write, "writes"},
        {FaultVfs::Sync, "syncs"},
        {FaultVfs::Truncate, "truncates"},
        {FaultVfs::Lock, "file locks"},
        {FaultVfs::ShmLock, "WAL-index locks"}};
    std::string text;
    for (const auto& [kind, name] : kKinds) {
        FaultVfs::get().arm(kind, 0); // counts, never fails
        run();
        text += (text.empty() ? "" : ", ") + std::to_string(FaultVfs::get().counted()) + " " + name;
    }
    FaultVfs::get().disarm();
    return text;
}

// Frame numbers keep three digits, so that every frame of a case has the same shape.
struct CommitCase {
    const char* name;
    std::size_t noteLength;
    unsigned kinds; // the kinds failed in turn
};
constexpr CommitCase kCommitCases[] = {
    {"a frame's commit", 9000, FaultVfs::All},
    // Over 1000 pages: the commit is followed by SQLite's automatic checkpoint (syncs, the
    // main file written, the next commit truncating the WAL). Its thousands of page writes
    // are left out to keep the run short; the case above fails writes one by one.
    {"a commit that checkpoints", 4200 * 1024,
     FaultVfs::Sync | FaultVfs::Truncate | FaultVfs::Lock | FaultVfs::ShmLock},
};

TEST(PrefStoreFaults, AFailedCommitLeavesTheFileAsItWasAndItsRetrySaves) {
    FaultVfs& vfs = FaultVfs::get();
    for (const CommitCase& c : kCommitCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / "prefs.db";
        LogCapture quiet;
        auto store = PrefStore::open(file, FaultVfs::kName);
        ASSERT_TRUE(store->problems().empty());
        Rows saved;
        for (int frame = 101; frame <= 103; ++frame) {
            writeFrame(*store, frame, c.noteLength, saved);
            ASSERT_TRUE(store->commit());
        }
        Rows disk;
        ASSERT_NO_FATAL_FAILURE(readDisk(file, disk));
        ASSERT_EQ(disk, saved);

        int covered = 0;
        int absorbed = 0; // faults that SQLite got past (a retried lock, a checkpoint)
        for (int n = 1; n < 800; ++n) {
            Rows next = saved;
            const int frame = 103 + n;
            writeFrame(*store, frame, c.noteLength, next);
            vfs.arm(c.kinds, n);
            const bool committed = store->commit();
            vfs.disarm();
            if (!vfs.fired()) {
                ASSERT_TRUE(committed);
                covered = vfs.counted();
                break;
            }
            ASSERT_NO_FATAL_FAILURE(readDisk(file, disk)) << "operation " << n;
            if (committed) {
                ++absorbed;
                // SQLite got past the fault: the frame must then be there in full.
                EXPECT_EQ(disk, next) << "operation " << n;
            } else {
                EXPECT_EQ(disk, saved)
                    << "a failed commit changed the file (operation " << n << ")";
                EXPECT_TRUE(store->dirty());
                EXPECT_EQ(store->getInt("Coins"), frame);
                EXPECT_EQ(store->getString("PlayerName"), next["PlayerName"]);
                ASSERT_TRUE(store->commit()) << "the retry after operation " << n;
                ASSERT_NO_FATAL_FAILURE(readDisk(file, disk));
                EXPECT_EQ(disk, next) << "the retry after operation " << n;
            }
            saved = next;
        }
        ASSERT_GT(covered, 0) << "the loop never reached a commit without a fault";
        int frame = 900;
        const std::string kinds = operationsByKind([&] {
            writeFrame(*store, ++frame, c.noteLength, saved);
            EXPECT_TRUE(store->commit());
        });
        std::printf("[ faults   ] %s: %d I/O operations failed in turn (counted by kind: %s);"
                    " %d faults were got past\n",
                    c.name, covered, kinds.c_str(), absorbed);
    }
}

TEST(PrefStoreFaults, AFailedCreationLeavesNothingThatReadsAsDamaged) {
    FaultVfs& vfs = FaultVfs::get();
    LogCapture quiet;
    int covered = 0;
    int absorbed = 0; // faults that SQLite got past (a retried lock)
    for (int n = 1; n < 1000 && covered == 0; ++n) {
        TempDir dir;
        const fs::path file = dir / "prefs.db";
        bool usable = false;
        {
            vfs.arm(FaultVfs::All, n);
            auto store = PrefStore::open(file, FaultVfs::kName);
            vfs.disarm(); // closing is not part of creating
            if (!vfs.fired()) {
                covered = vfs.counted();
                ASSERT_TRUE(store->problems().empty());
            }
            usable = store->problems().empty();
            if (usable && vfs.fired()) ++absorbed;
            store->setInt("Coins", 7);
            EXPECT_TRUE(store->commit());
            if (!usable) {
                // Told once, and the value lives on in memory.
                ASSERT_EQ(store->problems().size(), 1u) << "operation " << n;
                EXPECT_EQ(store->problems()[0].kind, PrefProblem::Kind::CannotSave);
                // The folder is writable: an I/O error must not be told as a read-only file.
                EXPECT_EQ(store->problems()[0].reason,
                          "the save file " + file.string() + " cannot be written")
                    << "operation " << n;
                EXPECT_EQ(store->getInt("Coins"), 7);
            }
        }
        // Whatever was left must open clean: no Damaged file moved aside, nothing lost.
        auto again = PrefStore::open(file);
        EXPECT_TRUE(again->problems().empty()) << "operation " << n;
        EXPECT_TRUE(dir.namesStartingWith("prefs.db.corrupt").empty()) << "operation " << n;
        EXPECT_EQ(again->getInt("Coins"), usable ? 7 : 0) << "operation " << n;
        again->setInt("Coins", 8);
        ASSERT_TRUE(again->commit()) << "operation " << n;
        again.reset();
        Rows disk;
        ASSERT_NO_FATAL_FAILURE(readDisk(file, disk)) << "operation " << n;
        EXPECT_EQ(disk["Coins"], "8");
    }
    ASSERT_GT(covered, 0) << "the loop never reached a creation without a fault";
    const std::string kinds = operationsByKind([] {
        TempDir dir;
        EXPECT_TRUE(PrefStore::open(dir / "prefs.db", FaultVfs::kName)->problems().empty());
    });
    std::printf("[ faults   ] creating a store makes %d I/O operations (%s), each failed in"
                " turn; %d of the faults were got past\n",
                covered, kinds.c_str(), absorbed);
    RecordProperty("operations_per_creation", covered);
}

// A disk full from the start, for a new save and for one that already holds values.
TEST(PrefStoreFaults, AFullDiskKeepsValuesInMemoryAndIsToldOnce) {
    FaultVfs& vfs = FaultVfs::get();
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "an existing save" : "a new save");
        TempDir dir;
        const fs::path file = dir / "prefs.db";
        if (existing) PrefStore::open(file)->setInt("Coins", 5);
        {
            LogCapture capture;
            vfs.fillDisk();
            auto store = PrefStore::open(file, FaultVfs::kName);
            EXPECT_EQ(store->getInt("Coins"), existing ? 5 : 0);
            for (int frame = 1; frame <= 4; ++frame) {
                store->setInt("Coins", 10 + frame);
                store->commit();
                EXPECT_EQ(store->getInt("Coins"), 10 + frame);
            }
            EXPECT_TRUE(vfs.fired());
            ASSERT_EQ(store->problems().size(), 1u);
            EXPECT_EQ(store->problems()[0].kind, PrefProblem::Kind::CannotSave);
            EXPECT_EQ(store->problems()[0].reason, "the disk is full");
            EXPECT_EQ(capture.count(LogLevel::Error), 1) << capture.text();
            vfs.disarm();
            // An existing save keeps retrying and saves once there is room again.
            EXPECT_EQ(store->commit(), true);
        }
        auto again = PrefStore::open(file);
        EXPECT_TRUE(again->problems().empty());
        EXPECT_EQ(again->getInt("Coins"), existing ? 14 : 0);
    }
}

} // namespace
} // namespace kb
