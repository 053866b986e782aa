// SPDX-License-Identifier: MIT
#include "location.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <locale.h>
#include <stdlib.h>
#include <unistd.h>
#include <wctype.h>

#include <cctype>
#include <climits>
#include <cuchar>
#include <cwchar>
#include <memory>
#include <string>

#include "file_ops.h"
#include "kabo/result.h"
#include "proc_fd.h"

namespace kabo {
namespace {

// The kernel's fs.protected_regular or fs.protected_fifos setting; where it
// cannot be read, the strictest.
int protection_level(const struct stat& file)
{
    const char* setting = S_ISFIFO(file.st_mode) ? "/proc/sys/fs/protected_fifos" : "/proc/sys/fs/protected_regular";
    const UniqueFd fd(::open(setting, O_RDONLY | O_CLOEXEC));
    char text[8] = {};
    if (!fd || ::read(fd.get(), text, sizeof text - 1) <= 0) return 2;
    return text[0] - '0';
}

// Letters' case in every script, as the C library's UTF-8 locale has it:
// Unicode's simple case mappings, one letter to one, as exFAT's up-case
// table and vfat fold names (not ext4's casefold folders, which also fold
// "ß" to "ss" and compare names in decomposed form). The same locale reads
// and writes the names' UTF-8.
class LetterCase {
public:
    LetterCase() : locale_(::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)) {}
    ~LetterCase()
    {
        if (locale_ != nullptr) ::freelocale(locale_);
    }
    LetterCase(const LetterCase&) = delete;
    LetterCase& operator=(const LetterCase&) = delete;

    // `c` in the other case; itself where it has none. ASCII only where the
    // C library has no UTF-8 locale.
    char32_t swapped(char32_t c) const
    {
        if (locale_ == nullptr) return c < 0x80 && std::isalpha(static_cast<int>(c)) ? c ^ 0x20 : c;
        const auto wide = static_cast<wint_t>(c);
        if (::iswupper_l(wide, locale_)) return static_cast<char32_t>(::towlower_l(wide, locale_));
        return static_cast<char32_t>(::towupper_l(wide, locale_));
    }
    // `c` as names are compared where case does not count.
    char32_t folded(char32_t c) const
    {
        if (locale_ == nullptr) return c >= 'a' && c <= 'z' ? c - 0x20 : c;
        return static_cast<char32_t>(::towupper_l(static_cast<wint_t>(c), locale_));
    }

    // The characters of the UTF-8 `text`. A byte that starts no character
    // (and every byte above ASCII without the locale) stands for itself,
    // above the range of characters, so that it only ever equals itself.
    std::u32string characters(const std::string& text) const
    {
        const InLocale in(locale_);
        std::u32string found;
        std::mbstate_t state{};
        for (std::size_t i = 0; i < text.size();) {
            char32_t c = 0;
            const std::size_t length =
                locale_ != nullptr ? std::mbrtoc32(&c, text.data() + i, text.size() - i, &state) : 1;
            if (locale_ == nullptr) c = static_cast<unsigned char>(text[i]);
            if (length == 0 || length > text.size() - i || (locale_ == nullptr && c >= 0x80)) {
                found.push_back(byte_standing_for_itself + static_cast<unsigned char>(text[i]));
                state = std::mbstate_t{};
                ++i;
                continue;
            }
            found.push_back(c);
            i += length;
        }
        return found;
    }
    // `characters` in UTF-8 again.
    std::string text(const std::u32string& characters) const
    {
        const InLocale in(locale_);
        std::string written;
        std::mbstate_t state{};
        char bytes[MB_LEN_MAX];
        for (const char32_t c : characters) {
            const std::size_t length = c < byte_standing_for_itself && locale_ != nullptr
                                           ? std::c32rtomb(bytes, c, &state)
                                           : static_cast<std::size_t>(-1);
            if (length != static_cast<std::size_t>(-1))
                written.append(bytes, length);
            else
                written.push_back(static_cast<char>(c >= byte_standing_for_itself ? c - byte_standing_for_itself : c));
        }
        return written;
    }

private:
    static constexpr char32_t byte_standing_for_itself = 0x110000;

    // This thread in `locale` for as long as it lives, for the C library's
    // conversions, which have no form that takes a locale.
    class InLocale {
    public:
        explicit InLocale(locale_t locale) : previous_(locale != nullptr ? ::uselocale(locale) : nullptr) {}
        ~InLocale()
        {
            if (previous_ != nullptr) ::uselocale(previous_);
        }
        InLocale(const InLocale&) = delete;
        InLocale& operator=(const InLocale&) = delete;

    private:
        locale_t previous_;
    };

    locale_t locale_;
};

const LetterCase& letter_case()
{
    static const LetterCase cases;
    return cases;
}

// `name` with the case of every letter swapped.
std::string swapped_case(const std::string& name)
{
    std::u32string characters = letter_case().characters(name);
    for (char32_t& c : characters) c = letter_case().swapped(c);
    return letter_case().text(characters);
}

// Whether two names are one where case does not count.
bool same_but_case(const std::string& a, const std::string& b)
{
    const std::u32string x = letter_case().characters(a), y = letter_case().characters(b);
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (letter_case().folded(x[i]) != letter_case().folded(y[i])) return false;
    return true;
}

}  // namespace

std::optional<Location> locate(int fd, const char* path)
{
    DescriptorPath self;
    char found_path[PATH_MAX];
    if (descriptor_path(fd, self)) {
        const ssize_t length = ::readlink(self.data(), found_path, sizeof found_path);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof found_path || found_path[0] != '/')
            return std::nullopt;
        found_path[length] = '\0';
    }
    else if (::realpath(path, found_path) == nullptr) {
        return std::nullopt;
    }
    FolderAndName found = split_path(found_path);
    Location where{UniqueFd(::open(found.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)), std::move(found.name)};
    // What the name says is believed only where it names the very file.
    struct stat named {};
    struct stat opened {};
    if (!where.folder || ::fstatat(where.folder.get(), where.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::fstat(fd, &opened) != 0 || !is_same_file(named, opened))
        return std::nullopt;
    return where;
}

// The folder is listed only where the swapped spelling finds a file too.
// There, a name that the listing does not hold exactly is another spelling
// of a stored name. File numbers cannot tell: a FUSE file system may number
// one file anew under each spelling.
std::string stored_spelling(int folder, const std::string& name)
{
    const std::string swapped = swapped_case(name);
    struct stat twin {};
    if (swapped == name || ::fstatat(folder, swapped.c_str(), &twin, AT_SYMLINK_NOFOLLOW) != 0) return name;
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) return name;
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(::fdopendir(listed), ::closedir);
    if (!entries) {
        ::close(listed);
        return name;
    }
    std::string stored;
    while (const dirent* entry = ::readdir(entries.get())) {
        if (entry->d_name == name) return name;  // held as given
        if (stored.empty() && same_but_case(entry->d_name, name)) stored = entry->d_name;
    }
    return stored.empty() ? name : stored;
}

bool still_named(const char* path, int fd)
{
    struct stat named {};
    struct stat opened {};
    return ::stat(path, &named) == 0 && ::fstat(fd, &opened) == 0 && opened.st_nlink > 0 && is_same_file(named, opened);
}

// Whether the kernel would refuse "> path" for the regular file or FIFO open
// as `fd`: in a sticky folder, a file that belongs neither to this user nor
// to the folder's owner, where the folder is writable for all (or for its
// group, at level 2). The kernel applies that only to opens that may create
// a file, which a replacement does not make; so it is asked here.
bool sticky_folder_refuses(int fd, const char* path, const struct stat& file)
{
    if ((!S_ISREG(file.st_mode) && !S_ISFIFO(file.st_mode)) || file.st_uid == ::geteuid()) return false;
    const std::optional<Location> where = locate(fd, path);
    struct stat folder {};
    if (!where || ::fstat(where->folder.get(), &folder) != 0) return true;
    if ((folder.st_mode & S_ISVTX) == 0 || folder.st_uid == file.st_uid) return false;
    const int level = protection_level(file);
    return level >= 1 && ((folder.st_mode & S_IWOTH) != 0 || (level >= 2 && (folder.st_mode & S_IWGRP) != 0));
}

Result refusal(const char* path, const struct stat& source)
{
    struct stat named {};
    if (::stat(path, &named) == 0 && S_ISREG(named.st_mode) && is_same_file(named, source)) return same_file;
    return destination_unopenable;
}

}  // namespace kabo
