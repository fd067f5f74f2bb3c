#pragma once
// A data directory of a test's own: copies of some of the shipped data files in a fresh
// temporary folder that KERBSIDE_DATA points at while the copy lives, so that a test can
// spoil one file without touching the real ones. The previous KERBSIDE_DATA comes back
// and the folder goes when the copy is destroyed.

#include "scenes/scenes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

namespace kb::test {

class DataCopy {
public:
    // `files` are paths under the data directory, such as "levels/day.json".
    explicit DataCopy(std::initializer_list<const char*> files) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("kerbside-data-" + std::to_string(::getpid()) + "-" +
                (info ? std::string(info->test_suite_name()) + "-" + info->name() : "run"));
        std::filesystem::create_directories(dir_ / "levels");
        const std::filesystem::path shipped = dataDirectory();
        for (const char* f : files)
            std::filesystem::copy_file(shipped / f, dir_ / f,
                                       std::filesystem::copy_options::overwrite_existing);
        if (const char* p = std::getenv("KERBSIDE_DATA")) {
            previous_ = p;
            hadPrevious_ = true;
        }
        ::setenv("KERBSIDE_DATA", dir_.c_str(), 1);
    }
    ~DataCopy() {
        if (hadPrevious_)
            ::setenv("KERBSIDE_DATA", previous_.c_str(), 1);
        else
            ::unsetenv("KERBSIDE_DATA");
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    DataCopy(const DataCopy&) = delete;
    DataCopy& operator=(const DataCopy&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    // Replaces one file of the copy with `text`.
    void write(const char* file, const std::string& text) const {
        std::ofstream(dir_ / file) << text;
    }

private:
    std::filesystem::path dir_;
    std::string previous_;
    bool hadPrevious_ = false;
};

} // namespace kb::test
