#include "prefs/move_aside.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace kb::prefs_detail {
namespace {

constexpr std::array<std::string_view, 3> kCompanions = {"-wal", "-shm", "-journal"};

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// Renames `from` to `to` unless `to` exists; returns 0 or an errno value (EEXIST when
// `to` is taken). A hard link makes the no-overwrite check atomic; on a file system
// without hard links it falls back to a check and a rename.
int moveNoReplace(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0) return 0;
        const int error = errno;
        ::unlink(to.c_str()); // leave things as they were: the file under its old name only
        return error;
    }
    const int linkError = errno;
    if (linkError == EEXIST) return EEXIST;
    if (linkError != EPERM && linkError != ENOTSUP && linkError != EOPNOTSUPP &&
        linkError != EMLINK && linkError != ENOSYS)
        return linkError;
    if (exists(to)) return EEXIST;
    if (::rename(from.c_str(), to.c_str()) == 0) return 0;
    return errno;
}

bool nameSetFree(const std::string& base) {
    if (exists(base)) return false;
    for (std::string_view suffix : kCompanions)
        if (exists(base + std::string(suffix))) return false;
    return true;
}

} // namespace

std::string corruptStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

std::filesystem::path moveAside(const std::filesystem::path& file, std::string_view stamp,
                                std::string& error) {
    error.clear();
    const std::string from = file.string();
    const std::string stem = from + ".corrupt-" + std::string(stamp);
    for (int counter = 0; counter < 10000; ++counter) {
        const std::string base = counter == 0 ? stem : stem + "-" + std::to_string(counter);
        if (!nameSetFree(base)) continue;
        const int mainError = moveNoReplace(from, base);
        if (mainError == EEXIST) continue; // taken since the check: try the next name
        if (mainError != 0) {
            error = "cannot move " + from + " to " + base + ": " + std::strerror(mainError);
            return {};
        }
        for (std::string_view suffix : kCompanions) {
            const std::string companion = from + std::string(suffix);
            if (!exists(companion)) continue;
            const std::string target = base + std::string(suffix);
            const int companionError = moveNoReplace(companion, target);
            if (companionError != 0) {
                if (!error.empty()) error += "; ";
                error += "cannot move " + companion + " to " + target + ": " +
                         std::strerror(companionError);
            }
        }
        return base;
    }
    error = "no free name of the form " + stem + "-N";
    return {};
}

} // namespace kb::prefs_detail
