// The store's contract as the game sees it: typed reads with defaults, last write wins,
// values that survive closing and reopening, text forms, and the failure paths of
// opening and committing.

#include "prefs/prefs.h"

#include "core/log.h"
#include "platform/prefs/prefs_test_util.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kb {
namespace {

using test::TempDir;

// One row of the table: what to write under the key "K", and what each typed read of "K" must then
// give. At most one of asInt, asFloat and asString differs from its type's default, because a read
// of another type does not convert.
struct TypedCase {
    const char* name;
    // LastWriteWinsAcrossReopen runs this twice on the same store, so a repeat must end in the
    // same state.
    std::function<void(PrefStore&)> write;
    PrefType type;
    int asInt;
    float asFloat;
    std::string asString;
};

// The string case holds "7" on purpose: a getInt that parsed text would give 7 where 0 is
// expected.
const TypedCase kTypedCases[] = {
    {"absent key", [](PrefStore&) {}, PrefType::None, 0, 0.0f, ""},
    {"int", [](PrefStore& s) { s.setInt("K", 7); }, PrefType::Int, 7, 0.0f, ""},
    {"float", [](PrefStore& s) { s.setFloat("K", 2.5f); }, PrefType::Float, 0, 2.5f, ""},
    {"string", [](PrefStore& s) { s.setString("K", "7"); }, PrefType::String, 0, 0.0f, "7"},
    {"int then float",
     [](PrefStore& s) {
         // The later write replaces the type too: getInt must then give 0, not the earlier 3 nor a
         // truncated 1.
         s.setInt("K", 3);
         s.setFloat("K", 1.5f);
     },
     PrefType::Float, 0, 1.5f, ""},
    {"string then int",
     [](PrefStore& s) {
         s.setString("K", "Sam");
         s.setInt("K", 4);
     },
     PrefType::Int, 4, 0.0f, ""},
    {"float then string",
     [](PrefStore& s) {
         s.setFloat("K", 0.25f);
         s.setString("K", "x");
     },
     PrefType::String, 0, 0.0f, "x"},
    {"int rewritten",
     [](PrefStore& s) {
         s.setInt("K", 1);
         s.setInt("K", 2);
     },
     PrefType::Int, 2, 0.0f, ""},
};

void expectReads(const PrefStore& store, const TypedCase& c, const char* when) {
    // The same expectations run for every case and at several moments, so a failure has to name
    // both.
    SCOPED_TRACE(std::string(c.name) + ", " + when);
    EXPECT_EQ(store.typeOf("K"), c.type);
    EXPECT_EQ(store.hasKey("K"), c.type != PrefType::None);
    EXPECT_EQ(store.getInt("K"), c.asInt);
    // Exact comparison works here because 2.5 and 1.5 have exact binary forms.
    EXPECT_EQ(store.getFloat("K"), c.asFloat);
    EXPECT_EQ(store.getString("K"), c.asString);
    // Keys are case-sensitive.
    EXPECT_FALSE(store.hasKey("k"));
}

TEST(PrefStore, TypedReadsGiveTheDefaultForAbsentKeysAndOtherTypes) {
    for (const TypedCase& c : kTypedCases) {
        // Each case gets a store of its own; otherwise the absent-key case would depend on its
        // place in the table.
        auto memory = PrefStore::inMemory();
        c.write(*memory);
        expectReads(*memory, c, "in memory");
    }
}

TEST(PrefStore, LastWriteWinsAcrossReopen) {
    TempDir dir;
    for (const TypedCase& c : kTypedCases) {
        // The case's index names its file, so "float", the third row, uses cases-2.db. The
        // subtraction needs c to be a reference into the array; a copy would make it meaningless.
        const auto file = dir / (std::string("cases-") + std::to_string(&c - kTypedCases) + ".db");
        {
            // The inner scope closes this store before the file is opened again below.
            auto store = PrefStore::open(file);
            c.write(*store);
            expectReads(*store, c, "before commit");
            ASSERT_TRUE(store->commit());
            // Rewrite after the commit: the destructor must save this one too.
            c.write(*store);
        }
        // The temporary store lives until the end of the full expression, so it is still open
        // while expectReads uses it.
        expectReads(*PrefStore::open(file), c, "after reopen");
    }
}

TEST(PrefStore, ValuesRoundTripExactlyThroughTheFile) {
    TempDir dir;
    // The explicit length is needed: four bytes, the NUL and four more make 9. Without it the
    // string would end at the NUL.
    const std::string withNul("Zo\xc3\xab\0tail", 9);
    const std::string longText(5000, 'q');
    {
        // Nothing here makes the two folders, so open has to create the whole chain.
        auto store = PrefStore::open(dir / "nested" / "folders" / "prefs.db");
        store->setInt("IntMin", INT_MIN);
        store->setInt("IntMax", INT_MAX);
        store->setFloat("NegativeZero", -0.0f);
        store->setFloat("Denormal", FLT_TRUE_MIN);
        store->setFloat("Largest", FLT_MAX);
        store->setFloat("Third", 1.0f / 3.0f);
        store->setFloat("Infinity", INFINITY);
        // SQLite turns a NaN bound as a double into NULL, so this value would not come back as an
        // ordinary real.
        store->setFloat("NaN", NAN);
        store->setString("Empty", "");
        store->setString("WithNul", withNul);
        store->setString("Long", longText);
        store->setInt("", 9); // the empty key is a key like any other
    }
    auto store = PrefStore::open(dir / "nested" / "folders" / "prefs.db");
    EXPECT_EQ(store->getInt("IntMin"), INT_MIN);
    EXPECT_EQ(store->getInt("IntMax"), INT_MAX);
    // -0.0f == 0.0f holds, so an equality check would pass even if the sign were lost.
    EXPECT_TRUE(std::signbit(store->getFloat("NegativeZero")));
    EXPECT_EQ(store->getFloat("Denormal"), FLT_TRUE_MIN);
    EXPECT_EQ(store->getFloat("Largest"), FLT_MAX);
    EXPECT_EQ(store->getFloat("Third"), 1.0f / 3.0f);
    EXPECT_EQ(store->getFloat("Infinity"), INFINITY);
    // NaN is unequal to itself, which rules out EXPECT_EQ.
    EXPECT_TRUE(std::isnan(store->getFloat("NaN")));
    // getString gives "" for an absent key as well, so only the type shows that the empty string
    // was saved.
    EXPECT_EQ(store->typeOf("Empty"), PrefType::String);
    EXPECT_EQ(store->getString("WithNul"), withNul);
    EXPECT_EQ(store->getString("Long"), longText);
    EXPECT_EQ(store->getInt(""), 9);
}

TEST(PrefStore, WritesThatChangeNothingQueueNothing) {
    auto store = PrefStore::inMemory();
    store->setInt("Coins", 5);
    store->setFloat("Volume", 0.5f);
    store->setString("Name", "Sam");
    EXPECT_TRUE(store->dirty());
    EXPECT_TRUE(store->commit());
    EXPECT_FALSE(store->dirty());
    store->setInt("Coins", 5);
    store->setFloat("Volume", 0.5f);
    store->setString("Name", "Sam");
    EXPECT_FALSE(store->dirty());
    // Zero is committed first so that the next write differs from the held value in its sign
    // alone.
    store->setFloat("Volume", 0.0f);
    EXPECT_TRUE(store->commit());
    store->setFloat("Volume", -0.0f); // equal as numbers, but not the same value
    EXPECT_TRUE(store->dirty());
}

TEST(PrefStore, TextOfUsesEachTypesDefaultForm) {
    auto s = PrefStore::inMemory();
    s->setInt("Int", -1500);
    s->setString("Str", "Kerb side");
    EXPECT_EQ(s->textOf("Int"), "-1500");
    EXPECT_EQ(s->textOf("Str"), "Kerb side");
    EXPECT_EQ(s->textOf("Absent"), "0");
    EXPECT_EQ(s->textOf("Absent", PrefType::String), "");
    EXPECT_EQ(s->textOf("Absent", PrefType::Float), "0");
    // Asking for a type other than the stored one gives the default text of the type asked for: ""
    // here, not "-1500".
    EXPECT_EQ(s->textOf("Int", PrefType::String), "");
    EXPECT_EQ(s->textOf("Str", PrefType::Int), "0");
    EXPECT_EQ(s->textOf("Int", PrefType::Int), "-1500");

    // Size alone does not decide the form: 1e7 becomes "1E+07", while 12345678, of the same
    // magnitude, stays plain. On the small side 0.0001 is plain and 0.00001 takes an exponent,
    // written with at least two digits. Negative zero loses its sign in text, though the store
    // itself keeps it.
    const struct {
        float value;
        const char* text;
    } floats[] = {
        {1.0f, "1"},
        {0.75f, "0.75"},
        {1500.0f, "1500"},
        {-2.5f, "-2.5"},
        {0.1f, "0.1"},
        {1.0f / 3.0f, "0.33333334"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {0.000123f, "0.000123"},
        {1e7f, "1E+07"},
        {1234567.0f, "1234567"},
        {12345678.0f, "12345678"},
        {1.5e10f, "1.5E+10"},
        {FLT_MAX, "3.4028235E+38"},
        {-0.0f, "0"},
        {0.0f, "0"},
        {NAN, "NaN"},
        {-INFINITY, "-Infinity"},
    };
    for (const auto& f : floats) {
        s->setFloat("F", f.value);
        // With no type given, the stored type picks the form, so this must agree with the explicit
        // Float request below.
        EXPECT_EQ(s->textOf("F"), f.text) << "for " << f.value;
        EXPECT_EQ(s->textOf("F", PrefType::Float), f.text);
    }
}

TEST(PrefStore, CommitFailureKeepsTheChangesAndRetries) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    auto store = PrefStore::open(file);
    store->setInt("Coins", 1);
    ASSERT_TRUE(store->commit());

    // Another connection holds the write lock, as a database tool might (the folder lock
    // keeps a second game out).
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first write and
    // leave the store free to commit.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        // The capture spans both the failures and the recovery, so it can count one error for
        // three failed commits and still see the later message.
        LogCapture log;
        store->setInt("Coins", 2);
        store->setString("Name", "Sam");
        EXPECT_FALSE(store->commit());
        EXPECT_FALSE(store->commit());
        EXPECT_FALSE(store->commit());
        EXPECT_TRUE(store->dirty());
        EXPECT_EQ(store->getInt("Coins"), 2);
        EXPECT_EQ(log.count(LogLevel::Error), 1) << "once per run of failures:\n" << log.text();
        ASSERT_EQ(store->problems().size(), 1u);
        EXPECT_EQ(store->problems()[0].reason, "another program is using the save file");
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        // No value is set again before this commit, so its success must come from the changes kept
        // queued since the failures.
        EXPECT_TRUE(store->commit());
        EXPECT_FALSE(store->dirty());
        EXPECT_TRUE(log.contains("works again"));
    }
    // The store is closed first so that the reads below come from a fresh load of the file.
    store.reset();
    auto reopened = PrefStore::open(file);
    EXPECT_EQ(reopened->getInt("Coins"), 2);
    EXPECT_EQ(reopened->getString("Name"), "Sam");
}

TEST(PrefStore, MalformedRowsAreSkippedAndTheRestLoads) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    {
        auto store = PrefStore::open(file);
        store->setInt("Good", 42);
        store->setString("Name", "Sam");
    }
    // The rows go in by plain SQL because the store's setters could not produce them. The columns
    // are key, type and value, where type 1 is int, 2 float and 3 string. For example, 10000000000
    // is an integer but exceeds the int maximum of 2147483647.
    test::execSql(file, "INSERT INTO prefs VALUES"
                        " ('IntHoldsText', 1, 'seven'), ('IntTooLarge', 1, 10000000000),"
                        " ('IntHoldsReal', 1, 1.5), ('FloatHoldsText', 2, 'x'),"
                        " ('StringHoldsInt', 3, 5), ('StringHoldsBlob', 3, x'00ff'),"
                        " ('UnknownType', 9, 1), ('NegativeType', -1, 1), ('NoneType', 0, 1),"
                        " (x'6b6579', 1, 1), ('TypeIsText', 'int', 1)");
    // Loading reports the bad rows, so the capture must start before open.
    LogCapture log;
    auto store = PrefStore::open(file);
    EXPECT_EQ(store->getInt("Good"), 42);
    EXPECT_EQ(store->getString("Name"), "Sam");
    // All eleven inserted rows are looked up; "key" covers the one whose key is a blob rather than
    // text.
    for (const char* bad :
         {"IntHoldsText", "IntTooLarge", "IntHoldsReal", "FloatHoldsText", "StringHoldsInt",
          "StringHoldsBlob", "UnknownType", "NegativeType", "NoneType", "key", "TypeIsText"})
        EXPECT_FALSE(store->hasKey(bad)) << bad;
    EXPECT_TRUE(log.contains("'IntHoldsText': its type says int but the value is text"))
        << log.text();
    EXPECT_TRUE(log.contains("'UnknownType': its type number 9 is unknown"));
    EXPECT_FALSE(log.contains("moved it to")) << "a sound file with bad rows is not moved";
    EXPECT_TRUE(dir.namesStartingWith("prefs.db.corrupt").empty());

    // Writing the key replaces the bad row.
    store->setInt("IntHoldsText", 7);
    store.reset();
    EXPECT_EQ(PrefStore::open(file)->getInt("IntHoldsText"), 7);
}

// The store must run (in memory) and leave the path alone.
TEST(PrefStore, AnUnopenablePathRunsInMemory) {
    TempDir dir;
    test::writeBytes(dir / "plain-file", "not a folder");
    const std::filesystem::path paths[] = {
        dir.path(),                      // a folder, not a file
        dir / "plain-file" / "prefs.db", // its folder cannot be made
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path.string());
        LogCapture log;
        auto store = PrefStore::open(path);
        EXPECT_EQ(log.count(LogLevel::Error), 1) << log.text();
        EXPECT_TRUE(log.contains("in memory"));
        // An empty file() is how a store shows that it has no file behind it.
        EXPECT_TRUE(store->file().empty());
        store->setInt("Coins", 3);
        EXPECT_EQ(store->getInt("Coins"), 3);
        // With no file to write, commit has nothing that can fail and reports success.
        EXPECT_TRUE(store->commit());
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.path()));
    EXPECT_EQ(test::readBytes(dir / "plain-file"), "not a folder");
}

TEST(PrefStore, AWriteProtectedFileIsReadButNotChanged) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    { PrefStore::open(file)->setInt("Coins", 8); }
    // Taken after the temporary store above has saved and closed, as the reference for the
    // comparison at the end.
    const std::string bytes = test::readBytes(file);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    // The child may run as another user, so the folder is opened to everyone. That leaves the
    // file's own mode as the thing that prevents writing.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);

    // Root writes any file, so the opening runs in a child that gives up root first.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(10);
        // Failed expectations in a child do not reach the parent's test result, so each check sets
        // a bit of the exit status. A status of 5, for example, means checks 1 and 4 failed: no
        // read-only message, and a commit that reported failure.
        int failed = 0;
        {
            // This scope ends before _exit, which runs no destructors, so the store's closing is
            // part of what is tested.
            LogCapture log;
            auto store = PrefStore::open(file);
            if (!log.contains("is read-only")) failed |= 1;
            if (store->getInt("Coins") != 8) failed |= 2;
            store->setInt("Coins", 9);
            if (!store->commit()) failed |= 4; // nothing to write to: the change stays in memory
            if (store->getInt("Coins") != 9) failed |= 8;
        }
        ::_exit(failed);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The exit status has meaning only after a normal exit, so a child ended by a signal must stop
    // the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks (bits): " << WEXITSTATUS(status);
    // The comparison covers the whole file after the child has closed its store, so a write made
    // while closing would show too.
    EXPECT_EQ(test::readBytes(file), bytes);
    EXPECT_TRUE(dir.namesStartingWith("prefs.db.corrupt").empty());
}

} // namespace
} // namespace kb
