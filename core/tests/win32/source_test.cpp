// SPDX-License-Identifier: MIT
// Reading the source: from a pipe too, and never the destination itself.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "destination_fixture.h"

namespace {

using namespace kabo_test;
namespace fs = std::filesystem;

// A pipe's server end that writes `contents` to the first reader and
// closes once they are read, as a program piping its output into the
// converter.
class PipeServer {
public:
    PipeServer(const std::wstring& name, const Bytes& contents)
        : name_(name),
          pipe_(CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0,
                                 nullptr))
    {
        if (pipe_ == INVALID_HANDLE_VALUE) return;
        writer_ = std::thread([this, contents] {
            if (ConnectNamedPipe(pipe_, nullptr) != FALSE || GetLastError() == ERROR_PIPE_CONNECTED) {
                for (std::size_t done = 0; done < contents.size();) {
                    DWORD written = 0;
                    if (WriteFile(pipe_, contents.data() + done, static_cast<DWORD>(contents.size() - done), &written,
                                  nullptr) == FALSE)
                        break;
                    done += written;
                }
                FlushFileBuffers(pipe_);  // until the reader has it all
            }
            CloseHandle(pipe_);  // the reader's end of the file
        });
    }
    ~PipeServer()
    {
        if (!writer_.joinable()) return;
        // A reader that never came: this one lets the server go on.
        HANDLE late = CreateFileW(name_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        writer_.join();
        if (late != INVALID_HANDLE_VALUE) CloseHandle(late);
    }
    PipeServer(const PipeServer&) = delete;
    PipeServer& operator=(const PipeServer&) = delete;
    bool made() const { return pipe_ != INVALID_HANDLE_VALUE; }

private:
    std::wstring name_;
    HANDLE pipe_;
    std::thread writer_;
};

TEST(Source, ReadsSourcesThatCannotSeek)
{
    for (int is_midi : {0, 1}) {
        TempDir dir;
        const Bytes source = is_midi ? pattern(10240) : make_bitmap({200, 200, 1, 0});
        const std::wstring name =
            L"\\\\.\\pipe\\kabo-source-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(is_midi);
        Bytes written;
        {
            PipeServer server(name, source);
            ASSERT_TRUE(server.made());
            EXPECT_EQ(convert(fs::path(name), fs::path(dir.path()) / "out.pdb", is_midi), kabo::ok);
        }
        EXPECT_EQ(read_file(fs::path(dir.path()) / "out.pdb"), database_of(source, "Logo", is_midi));
    }
}

// The suite is named by the concern; the fixture is the shared one.
using SourceFile = BitmapAndOldDestination;

TEST_F(SourceFile, RefusesToWriteOverItsOwnSource)
{
    fs::create_directory(folder / "sub");
    ASSERT_TRUE(CreateHardLinkW((folder / "hard.bmp").c_str(), source.c_str(), nullptr));
    for (const fs::path& destination :
         {source, folder / "." / "logo.bmp", folder / "sub" / ".." / "logo.bmp", folder / "hard.bmp"})
        EXPECT_EQ(convert(source, destination, 0), kabo::same_file) << destination;
    EXPECT_EQ(read_file(source), bitmap);
    EXPECT_EQ(dir.entries().size(), 4u);  // the bitmap, its link, the old destination and the folder
}

}  // namespace
