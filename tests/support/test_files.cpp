// SPDX-License-Identifier: MIT
#include "test_files.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace kabo_test {

TempDir::TempDir()
{
    // A name nobody else picks, made by this process alone (create_directory
    // fails where it exists).
    static std::atomic<unsigned> made{0};
    // `made` tells apart folders of this process even if `random` repeats a number; the random
    // part tells apart processes, whose counters all start at 0.
    std::random_device random;
    // A taken name and a real failure both just lead to the next try, so an unusable temporary
    // folder ends in the throw after 100 tries.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                           ("kabo-test-" + std::to_string(random()) + "-" + std::to_string(made++));
        std::error_code error;
        if (std::filesystem::create_directory(path, error)) {
            std::filesystem::permissions(path, std::filesystem::perms::owner_all, error);
            // Forward slashes on every platform, to match the "/" that operator/ joins with.
            path_ = path.generic_string();
            return;
        }
    }
    throw std::runtime_error("cannot make a test folder");
}

TempDir::~TempDir()
{
    namespace fs = std::filesystem;
    // Error codes instead of exceptions, since a throw from a destructor would end the test
    // program.
    std::error_code ignored;
    // Each folder is given its permissions back before it is listed; links
    // are passed over, since a permission change would reach their target.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    // The iterator opens a folder only on the increment after visiting it, so the permissions set
    // in the loop body come in time. A failed increment ends the loop.
    for (fs::recursive_directory_iterator entry(path_, ignored), end; entry != end; entry.increment(ignored))
        if (!entry->is_symlink(ignored))
            fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::entries() const { return list_folder(path_); }

std::vector<std::string> list_folder(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

void write_file(const std::filesystem::path& path, const Bytes& contents)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(contents.data()), static_cast<std::streamsize>(contents.size()));
    // One check covers all: a failed open or write leaves the stream failed, and flushing brings
    // out errors that buffering would hide until the destructor.
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

Bytes read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool exists(const std::filesystem::path& path)
{
    std::error_code error;
    // Looks at the link itself, not its target; a status that cannot be read counts as absent.
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

void change_meanwhile(Meanwhile change, const std::filesystem::path& name, const std::filesystem::path& moved,
                      const Bytes& other)
{
    switch (change) {
    case Meanwhile::nothing: break;
    case Meanwhile::renamed_and_taken:
        // Renaming comes first: writing first would truncate the original file instead of making a
        // second one.
        std::filesystem::rename(name, moved);
        write_file(name, other);
        break;
    case Meanwhile::removed:
        // remove() returns false for a missing name, which would leave the test without its
        // change.
        if (!std::filesystem::remove(name)) throw std::runtime_error("nothing to remove at " + name.string());
        break;
    }
}

}  // namespace kabo_test
