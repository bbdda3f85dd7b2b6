/*
 * Checks that ReadBoundedFile reports a file as read, missing or refused, and that DescribeBytes
 * words sizes as expected. The fixture gives each test a scratch folder, and Write fills it with
 * files whose sizes sit at or around the limit passed to the reader.
 */
#include "engine/bounded_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace engine {
namespace {

namespace fs = std::filesystem;

class BoundedFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id plus test name keeps tests running in parallel out of each other's folders.
        folder = fs::temp_directory_path() /
                 ("nml_bounded_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The temporary stream closes at the end of its statement, so the bytes are on file before the
    // path is returned.
    fs::path Write(const std::string& name, const std::string& text) const {
        std::ofstream(folder / name, std::ios::binary) << text;
        return folder / name;
    }

    fs::path folder;
};

TEST_F(BoundedFileTest, AFileUpToTheLimitIsReadWhole) {
    const std::string text = "{\"levels\": []}\n";
    // The text is 15 bytes, so the limits are 15, 16 and 1048576: the limit itself is still
    // allowed.
    for (const std::size_t limit : {text.size(), text.size() + 1, std::size_t{1} << 20}) {
        const BoundedRead r = ReadBoundedFile(Write("level.json", text), limit);
        EXPECT_TRUE(r.Read()) << limit << ": " << r.problem;
        EXPECT_EQ(r.text, text);
    }
    const BoundedRead empty = ReadBoundedFile(Write("empty.json", ""), 10);
    EXPECT_TRUE(empty.Read());
    EXPECT_EQ(empty.text, "");
}

TEST_F(BoundedFileTest, WhatIsNotThereIsMissingAndWhatCannotBeReadIsRefusedWithItsReason) {
    struct Case {
        const char* name;
        fs::path path;
        BoundedRead::Status status;
        const char* says;
    };
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    // 2049 bytes is one more than the 2048 passed below, the smallest size that must be refused.
    const fs::path large = Write("large.json", std::string(2049, ' '));
    for (const Case& c : {
             Case{"missing", folder / "missing.json", BoundedRead::Status::Missing, ""},
             Case{"under a file", large / "x.json", BoundedRead::Status::Missing, ""},
             Case{"one byte over", large, BoundedRead::Status::Refused, "is larger than 2 KiB"},
             Case{"a folder", folder, BoundedRead::Status::Refused, "is a folder, not a file"},
             // Neither waits: the pipe has no writer, the device never ends.
             Case{"a pipe", folder / "pipe", BoundedRead::Status::Refused, "is a pipe"},
             Case{"an endless device", "/dev/zero", BoundedRead::Status::Refused,
                  "is a device, not a file"},
         }) {
        const BoundedRead r = ReadBoundedFile(c.path, 2048);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_NE(r.problem.find(c.says), std::string::npos) << c.name << ": " << r.problem;
        // A refused file hands back no partial text, even when it is only one byte over.
        EXPECT_EQ(r.text, "") << c.name;
    }
}

TEST(BoundedFileSizes, AreWrittenInTheLargestWholeUnit) {
    EXPECT_EQ(DescribeBytes(16 * 1024 * 1024), "16 MiB");
    EXPECT_EQ(DescribeBytes(2048), "2 KiB");
    // 1500 is not a multiple of 1024, so it stays in bytes instead of being rounded.
    EXPECT_EQ(DescribeBytes(1500), "1500 bytes");
    EXPECT_EQ(DescribeBytes(1), "1 byte");
}

}  // namespace
}  // namespace engine
