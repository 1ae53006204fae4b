// Whole-file reads: regular files only, bounded in size, with the mode of the file as opened.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/FileRead.h"

namespace {

using engine::ReadWholeFile;

// Reads files from a temporary folder with ReadWholeFile, which returns the bytes, or nothing with
// the reason in error. Each test gets a folder with a random name, so that runs side by side don't
// meet, and removes it afterwards. One test covers successful reads, the other the refusals.
class FileRead : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("mf-fileread-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code form doesn't throw, so a failed cleanup can't break a test.
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path File(const std::string& name, const std::string& bytes) {
    const auto path = dir / name;
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::filesystem::path dir;
};

TEST_F(FileRead, ReadsARegularFileWholeWithItsMode) {
  // The length is given because the text contains a zero byte, where a plain C string would end: 9
  // + 1 + 3 = 13.
  const std::string bytes("line one\n\0two", 13);
  const auto path = File("a.txt", bytes);
  ::chmod(path.c_str(), 0640);
  std::string error;
  engine::OpenedFile opened;
  // A limit equal to the size is still accepted.
  const auto read = ReadWholeFile(path, 13, error, &opened);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(*read, bytes);
  EXPECT_EQ(opened.mode, 0640u);
  EXPECT_EQ(opened.owner, ::getuid());
  // An empty file succeeds with an empty string, which differs from no result.
  EXPECT_EQ(ReadWholeFile(File("empty", ""), 0, error), std::string());
}

TEST_F(FileRead, RefusesWhatIsNotARegularFileOrTooLarge) {
  const auto fifo = dir / "pipe";
  // Opening a pipe for reading normally waits for a writer; with none here, the refusal must come
  // without blocking.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::filesystem::path path;
    std::size_t limit;
    const char* message;
  };
  // /dev/zero never ends, so it has to be refused by kind, not by size. The last file is one byte
  // over its limit.
  for (const Case& c : {Case{dir / "missing", 100, "cannot open"}, Case{dir, 100, "is not a regular file"},
                        Case{fifo, 100, "is not a regular file"}, Case{"/dev/zero", 100, "is not a regular file"},
                        Case{File("big", std::string(101, 'x')), 100, "is larger than 100 bytes"}}) {
    std::string error;
    EXPECT_FALSE(ReadWholeFile(c.path, c.limit, error)) << c.path;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
  }
}

}  // namespace
