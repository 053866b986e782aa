// SPDX-License-Identifier: MIT
// A destination that did not exist: made whole, with no file of the
// conversion's own beside it; where another file took the name meanwhile,
// that file kept and a start over asked for.
#include "create_new.h"

#include <gtest/gtest.h>

#include <string>

#include "destination_fixture.h"
#include "kabo/win32/text.h"
#include "print_outcome.h"

namespace {

namespace fs = std::filesystem;
using kabo_test::Bytes;
// The suite is named by the concern; the fixture is the shared one.
using CreateNew = kabo_test::BitmapAndOldDestination;

TEST_F(CreateNew, NewDestinationIsWholeAndAlone)
{
    fs::remove(destination);
    ASSERT_EQ(kabo_test::convert(source, destination, 0), kabo::ok);
    const Bytes written = kabo_test::read_file(destination);
    ASSERT_EQ(written.size(), kabo::database_front_size + bitmap.size());
    EXPECT_EQ(std::string(written.begin(), written.begin() + 4), "Logo");
    EXPECT_EQ(kabo_test::database_record(written), bitmap);
    EXPECT_EQ(dir.entries().size(), 2u);  // no file of the conversion's own left
}

TEST_F(CreateNew, NameTakenMeanwhileStartsOverAndKeepsTheOtherFile)
{
    // The old destination stands for a file made by another between the
    // converter's look and its own file's naming.
    EXPECT_EQ(kabo::create_new(kabo::win32::long_path(destination.wstring()), kabo_test::pattern(500)),
              kabo::Outcome::start_over());
    EXPECT_EQ(kabo_test::read_file(destination), old);
    EXPECT_EQ(dir.entries().size(), 2u);
}

}  // namespace
