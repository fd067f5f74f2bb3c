// A save folder that the store cannot write to: read-only, a file where the folder
// should be, a damaged file, a full disk. The store never crashes, reads the save when
// there is one, reports what the player must be told (problems()), and loses nothing on
// disk. The read-only and full-disk cases mount a read-only bind mount or a small tmpfs,
// and skip where mounting is not permitted.

#include "prefs/prefs.h"

#include "core/log.h"
#include "platform/prefs/prefs_test_util.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kb {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

// A save of ours with a value in it, closed as the game closes it.
void writeSave(const fs::path& file, int coins) {
    auto store = PrefStore::open(file);
    store->setInt("Coins", coins);
}

// The same, but by a writer killed after its commit: its "-wal" and "-shm" stay behind.
void writeSaveAndDie(const fs::path& file, int coins) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Log::setEcho(false);
        auto store = PrefStore::open(file);
        store->setInt("Coins", coins);
        ::_exit(store->commit() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(fs::exists(file.string() + "-wal"));
}

// Fills the file system of `dir` to the last byte.
void fillDisk(const fs::path& dir) {
    std::FILE* out = std::fopen((dir / "filler").c_str(), "wb");
    ASSERT_NE(out, nullptr);
    const std::string block(1024, 'x');
    while (std::fwrite(block.data(), 1, block.size(), out) == block.size() && std::fflush(out) == 0)
        ;
    for (int i = 0; i < 1024 && std::fputc('x', out) != EOF && std::fflush(out) == 0; ++i)
        ;
    std::fclose(out);
}

struct PrefStoreTrouble : ::testing::Test {
    TempDir dir;
    std::vector<fs::path> mounts; // undone in reverse, whatever the test did

    void TearDown() override {
        for (auto it = mounts.rbegin(); it != mounts.rend(); ++it)
            if (::umount2(it->c_str(), MNT_DETACH) != 0)
                ADD_FAILURE() << "cannot unmount " << *it << ": " << std::strerror(errno);
        mounts.clear();
    }

    // False (and the test skips) where this process may not mount.
    bool mountOrSkip(const char* source, const fs::path& target, const char* type,
                     unsigned long flags, const char* data) {
        if (::mount(source, target.c_str(), type, flags, data) != 0) {
            skipReason = std::string("mounting is not permitted here (") + std::strerror(errno) +
                         "); run as root with CAP_SYS_ADMIN to check this case";
            return false;
        }
        mounts.push_back(target);
        return true;
    }
    bool readOnly(const fs::path& folder) {
        if (!mountOrSkip(folder.c_str(), folder, nullptr, MS_BIND, nullptr)) return false;
        if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
            0) {
            skipReason = std::string("a read-only remount is not permitted here (") +
                         std::strerror(errno) + ")";
            return false;
        }
        return true;
    }
    std::string skipReason;
};

struct TroubleCase {
    const char* name;
    // Makes the folder; returns false to skip (skipReason says why).
    std::function<bool(PrefStoreTrouble&, const fs::path& folder)> make;
    PrefProblem::Kind kind;
    const char* reason; // a part of the problem's reason (CannotSave)
    int coins;          // what the store reads (0: no save to read)
};

// The cases that need no mount come first: a skip ends the loop.
const TroubleCase kCases[] = {
    {"a file where the folder should be",
     [](PrefStoreTrouble&, const fs::path& folder) {
         fs::remove(folder);
         test::writeBytes(folder, "not a folder");
         return true;
     },
     PrefProblem::Kind::CannotSave, "is not a folder", 0},
    {"a damaged file",
     [](PrefStoreTrouble&, const fs::path& folder) {
         test::writeBytes(folder / "prefs.db", "Coins=5\nName=Sam\n");
         return true;
     },
     PrefProblem::Kind::Damaged, "", 0},
    {"a read-only folder",
     [](PrefStoreTrouble& f, const fs::path& folder) {
         writeSave(folder / "prefs.db", 7);
         return f.readOnly(folder);
     },
     PrefProblem::Kind::CannotSave, "is read-only", 7},
    {"a read-only folder after a killed writer",
     [](PrefStoreTrouble& f, const fs::path& folder) {
         writeSaveAndDie(folder / "prefs.db", 8);
         return f.readOnly(folder);
     },
     PrefProblem::Kind::CannotSave, "is read-only", 8},
    {"a read-only folder with no save yet",
     [](PrefStoreTrouble& f, const fs::path& folder) { return f.readOnly(folder); },
     PrefProblem::Kind::CannotSave, "is read-only", 0},
    {"a full disk",
     [](PrefStoreTrouble& f, const fs::path& folder) {
         if (!f.mountOrSkip("tmpfs", folder, "tmpfs", 0, "size=64k")) return false;
         writeSave(folder / "prefs.db", 9);
         fillDisk(folder);
         return true;
     },
     PrefProblem::Kind::CannotSave, "the disk is full", 9},
};

// Every file under `folder` (or the folder itself when it is a file): its size and a
// hash of its bytes (a failure prints these, not the bytes).
std::map<std::string, std::pair<std::size_t, std::size_t>> contents(const fs::path& folder) {
    std::map<std::string, std::pair<std::size_t, std::size_t>> out;
    const auto add = [&out](const fs::path& file) {
        const std::string bytes = test::readBytes(file);
        out[file.filename().string()] = {bytes.size(), std::hash<std::string>{}(bytes)};
    };
    if (fs::is_regular_file(folder)) add(folder);
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename() != "filler") add(entry.path());
    return out;
}

// Every file of `before` is still there with the same bytes (a failed attempt to write
// may leave an empty "-wal" beside them).
void expectKept(const fs::path& folder,
                const std::map<std::string, std::pair<std::size_t, std::size_t>>& before) {
    const auto after = contents(folder);
    for (const auto& [name, digest] : before) {
        const auto it = after.find(name);
        ASSERT_NE(it, after.end()) << name << " is gone";
        EXPECT_EQ(it->second, digest) << name << " changed";
    }
}

TEST_F(PrefStoreTrouble, TheSaveIsReadThePlayerIsToldAndNothingOnDiskIsLost) {
    for (const TroubleCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TearDown(); // the mounts of the case before
        const fs::path folder = dir / c.name;
        fs::create_directories(folder);
        if (!c.make(*this, folder)) GTEST_SKIP() << c.name << ": " << skipReason;
        const auto before = contents(folder);

        LogCapture log;
        {
            auto store = PrefStore::open(folder / "prefs.db");
            EXPECT_EQ(store->getInt("Coins"), c.coins) << log.text();
            ASSERT_EQ(store->problems().size(), 1u) << log.text();
            const PrefProblem& problem = store->problems()[0];
            EXPECT_EQ(problem.kind, c.kind);
            EXPECT_NE(problem.reason.find(c.reason), std::string::npos) << problem.reason;
            store->setInt("Coins", 99);
            store->setString("Name", "Sam");
            EXPECT_TRUE(store->commit()); // nothing is queued to retry
            EXPECT_EQ(store->getInt("Coins"), 99);
            if (c.kind == PrefProblem::Kind::CannotSave) {
                EXPECT_EQ(store->unsavedChanges(), 2);
                EXPECT_TRUE(store->file().empty());
            } else {
                // The copy keeps the damaged bytes, and the fresh store saves.
                EXPECT_EQ(contents(problem.copy).at(problem.copy.filename().string()),
                          before.at("prefs.db"));
                EXPECT_EQ(problem.copy.parent_path(), folder);
                EXPECT_EQ(store->unsavedChanges(), 0);
            }
        }
        if (c.kind == PrefProblem::Kind::CannotSave) {
            expectKept(folder, before);
            EXPECT_TRUE(log.contains("not saved")) << log.text();
        } else {
            EXPECT_EQ(PrefStore::open(folder / "prefs.db")->getInt("Coins"), 99);
        }
    }
}

// A disk that fills while the game runs: the commit fails, the player is told once, and
// what was saved before stays readable.
TEST_F(PrefStoreTrouble, ADiskThatFillsMidRunKeepsTheSaveBeforeIt) {
    const fs::path folder = dir / "disk";
    fs::create_directories(folder);
    if (!mountOrSkip("tmpfs", folder, "tmpfs", 0, "size=64k")) GTEST_SKIP() << skipReason;
    {
        LogCapture log;
        auto store = PrefStore::open(folder / "prefs.db");
        store->setInt("Coins", 7);
        ASSERT_TRUE(store->commit());
        fillDisk(folder);
        store->setString("Garage.Notes", std::string(128 * 1024, 'n'));
        store->setInt("Coins", 8);
        EXPECT_FALSE(store->commit());
        EXPECT_FALSE(store->commit());
        ASSERT_EQ(store->problems().size(), 1u) << log.text();
        EXPECT_EQ(store->problems()[0].reason, "the disk is full");
        EXPECT_EQ(store->getInt("Coins"), 8);
    }
    fs::remove(folder / "filler");
    LogCapture log;
    auto store = PrefStore::open(folder / "prefs.db");
    EXPECT_EQ(store->getInt("Coins"), 7);
    EXPECT_TRUE(store->problems().empty()) << log.text();
    EXPECT_EQ(log.count(LogLevel::Error), 0) << log.text();
}

} // namespace
} // namespace kb
