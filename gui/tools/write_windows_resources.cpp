// SPDX-License-Identifier: MIT
// Writes kabo-en's icons and version block as Windows resources, from the
// same resource script that the program builds its windows from:
// write_windows_resources FOLDER gives FOLDER/kabo-en-resources.rc and the
// icon files it names.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "resources.h"

namespace {

// Writes the low byte first, whatever the order of the machine that runs the tool: 0x0102 becomes
// 02 01. Bits above the 16th are dropped.
void put16(std::string& out, unsigned value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, unsigned value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// One picture as an icon image: a 4-bit bitmap in the platform's palette
// with its transparency mask, both bottom-up, `factor` times its size.
std::string icon_bitmap(const IconImage& image, int factor)
{
    const int width = image.width * factor;
    const int height = image.height * factor;
    // Bitmap rows are padded to whole 4-byte units. A width of 48 takes 192 bits or 24 bytes of
    // colour, and its 48 mask bits grow from 6 bytes to 8.
    const int colour_row = ((width * 4 + 31) / 32) * 4;
    const int mask_row = ((width + 31) / 32) * 4;
    std::string out;
    // The header's own size in bytes; the fields up to the palette have to follow in exactly this
    // order.
    put32(out, 40);
    put32(out, static_cast<unsigned>(width));
    put32(out, static_cast<unsigned>(height * 2));  // the colours and the mask
    put16(out, 1);
    put16(out, 4);
    put32(out, 0);
    put32(out, static_cast<unsigned>((colour_row + mask_row) * height));
    // Resolution and colour counts. A colour count of 0 means the full palette of a 4-bit bitmap,
    // so `icon_palette` has to supply 16 entries.
    for (int i = 0; i < 4; ++i) put32(out, 0);
    for (const DWORD rgb : icon_palette) put32(out, rgb);  // RGBQUAD: blue, green, red, 0
    // Dividing by `factor` repeats each source pixel: with a factor of 3, columns 0 to 2 all read
    // column 0 of the picture. A negative index marks a transparent pixel.
    const auto index_at = [&](int x, int y) {
        const char* row = image.rows[static_cast<std::size_t>(y / factor)];
        return AfxIconPaletteIndex(row[x / factor]);
    };
    for (int y = height - 1; y >= 0; --y) {
        std::string row(static_cast<std::size_t>(colour_row), '\0');
        for (int x = 0; x < width; ++x) {
            const int index = index_at(x, y);
            // A transparent pixel gets colour 0 here, and its bit in the mask below is what makes
            // it see-through.
            const auto nibble = static_cast<char>(index < 0 ? 0 : index);
            // Two pixels share a byte, the left one in the high half: indexes 1 and 15 give 0x1F.
            row[static_cast<std::size_t>(x / 2)] |= static_cast<char>(x % 2 == 0 ? nibble << 4 : nibble);
        }
        out += row;
    }
    // The mask has one bit a pixel, set where the picture is transparent, with the leftmost pixel
    // in the highest bit: x = 10 is bit 0x20 of byte 1.
    for (int y = height - 1; y >= 0; --y) {
        std::string row(static_cast<std::size_t>(mask_row), '\0');
        for (int x = 0; x < width; ++x)
            if (index_at(x, y) < 0) row[static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
        out += row;
    }
    return out;
}

// The icon's pictures, and larger ones drawn from them by whole factors for
// the bigger views of a file manager.
std::string icon_file(const IconResource& icon)
{
    struct Picture {
        const IconImage* image;
        int factor;
    };
    std::vector<Picture> pictures;
    for (const IconImage& image : icon.images) pictures.push_back({&image, 1});
    // Each size is drawn from the widest picture that divides it. With pictures of 16 and 32, 48
    // comes from 16 by a factor of 3, since 32 does not divide it, and 256 comes from 32 by 8. A
    // size that no picture divides is left out.
    for (const int size : {48, 256}) {
        const IconImage* source = nullptr;
        for (const IconImage& image : icon.images)
            if (size % image.width == 0 && (source == nullptr || image.width > source->width)) source = &image;
        if (source != nullptr) pictures.push_back({source, size / source->width});
    }
    // The bitmaps are made before the directory, because its entries state their sizes and
    // offsets.
    std::vector<std::string> bitmaps;
    for (const Picture& picture : pictures) bitmaps.push_back(icon_bitmap(*picture.image, picture.factor));
    std::string out;
    put16(out, 0);
    put16(out, 1);  // an icon
    put16(out, static_cast<unsigned>(pictures.size()));
    // The first bitmap lies behind the 6-byte header and one 16-byte entry a picture: with four
    // pictures, at 70.
    unsigned offset = 6 + 16 * static_cast<unsigned>(pictures.size());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const int width = pictures[i].image->width * pictures[i].factor;
        const int height = pictures[i].image->height * pictures[i].factor;
        // Width and height have one byte each, and 0 stands for 256.
        out += static_cast<char>(width >= 256 ? 0 : width);
        out += static_cast<char>(height >= 256 ? 0 : height);
        out += static_cast<char>(16);
        out += '\0';
        put16(out, 1);
        put16(out, 4);
        put32(out, static_cast<unsigned>(bitmaps[i].size()));
        put32(out, offset);
        // The offsets add up in the order in which the bitmaps are appended below; the two loops
        // must keep the same order.
        offset += static_cast<unsigned>(bitmaps[i].size());
    }
    for (const std::string& bitmap : bitmaps) out += bitmap;
    return out;
}

// A resource script doubles a quote inside a string and takes a backslash as an escape, so both
// are written twice: a"b becomes "a""b".
std::string quoted(const char* text)
{
    std::string out = "\"";
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '"')
            out += "\"\"";
        else if (*p == '\\')
            out += "\\\\";
        else
            out += *p;
    }
    return out + "\"";
}

std::string version_numbers(const WORD (&parts)[4])
{
    return std::to_string(parts[0]) + "," + std::to_string(parts[1]) + "," + std::to_string(parts[2]) + "," +
           std::to_string(parts[3]);
}

std::string hex(unsigned value)
{
    // The longest result, 0x and eight digits with the terminator, takes 11 characters.
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

std::string resource_script(const ResourceScript& script)
{
    std::string out = "// Written by write_windows_resources from kabo-en's resource script.\n";
    // Code page 65001 is UTF-8; without this line the resource compiler would read the strings
    // below in its default code page.
    out += "#pragma code_page(65001)\n";
    // A language id keeps the primary language in its low 10 bits and the sublanguage above them:
    // 0x0409 gives 0x9 and 0x1.
    out += "LANGUAGE " + hex(script.language & 0x3FF) + ", " + hex(script.language >> 10) + "\n\n";
    // These names have to match the files that main writes, as the resource compiler opens them by
    // name.
    for (const IconResource& icon : script.icons)
        out += std::to_string(icon.id) + " ICON \"icon-" + std::to_string(icon.id) + ".ico\"\n";
    // A script without a version block gives a file with the language and icons alone.
    if (const VersionBlock* version = script.version; version != nullptr) {
        out += "\n1 VERSIONINFO\n";
        out += " FILEVERSION " + version_numbers(version->file_version) + "\n";
        out += " PRODUCTVERSION " + version_numbers(version->product_version) + "\n";
        out += " FILEFLAGSMASK " + hex(version->file_flags_mask) + "\n";
        out += " FILEFLAGS " + hex(version->file_flags) + "\n";
        out += " FILEOS " + hex(version->file_os) + "\n";
        out += " FILETYPE " + hex(version->file_type) + "\n";
        out += " FILESUBTYPE " + hex(version->file_subtype) + "\n";
        out += "BEGIN\n    BLOCK \"StringFileInfo\"\n    BEGIN\n        BLOCK " + quoted(version->string_table) +
               "\n        BEGIN\n";
        for (const VersionString& entry : version->strings)
            out += "            VALUE " + quoted(entry.name) + ", " + quoted(entry.value) + "\n";
        out += "        END\n    END\n    BLOCK \"VarFileInfo\"\n    BEGIN\n";
        out += "        VALUE \"Translation\", " + hex(version->translation_language) + ", " +
               std::to_string(version->translation_code_page) + "\n";
        out += "    END\nEND\n";
    }
    return out;
}

bool write(const std::string& path, const std::string& content)
{
    // Binary mode keeps the icon bytes as they are; text mode on Windows would put a carriage
    // return before each byte of value 10.
    std::ofstream file(path, std::ios::binary);
    file << content;
    // Closing first flushes what is still buffered, so the check below also sees a failure at the
    // very end, such as a full disk.
    file.close();
    if (!file) std::fprintf(stderr, "write_windows_resources: cannot write %s\n", path.c_str());
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: write_windows_resources FOLDER\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    const ResourceScript& script = AfxGetResourceScript();
    // The folder has to exist, since opening a file does not create it. The first failed write
    // ends the run with status 1, and the script is written last, after all the icons it names.
    for (const IconResource& icon : script.icons)
        if (!write(folder + "/icon-" + std::to_string(icon.id) + ".ico", icon_file(icon))) return 1;
    return write(folder + "/kabo-en-resources.rc", resource_script(script)) ? 0 : 1;
}
