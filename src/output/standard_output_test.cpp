#include "output/standard_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace nuvracli {
namespace {

// A sink that hands its text on every 4 bytes, keeping the pieces.
class Pieces : public json::TextSink {
public:
    Pieces() : json::TextSink(4) {}
    std::vector<std::string> pieces;

private:
    void spill(std::string_view text) override { pieces.emplace_back(text); }
};

TEST(TextSink, APlainSinkKeepsAllAndAChunkedOneHandsItOnAsItFills) {
    json::TextSink plain;
    plain.append("ab");
    plain.put('c');
    plain.append(3, '-');
    plain.append_json_string("q\"");
    EXPECT_EQ(plain.take(), "abc---\"q\\\"\"");

    Pieces chunked;
    chunked.append("ab");
    chunked.put('c');
    EXPECT_TRUE(chunked.pieces.empty());
    chunked.append("defgh");
    chunked.append(2, 'x');
    EXPECT_EQ(chunked.pieces, (std::vector<std::string>{"abcdefgh"}));
    EXPECT_EQ(chunked.text(), "xx");
}

// Standard output pointed at a full device for a while: the failure is reported once the output is
// flushed, and the output that follows is written again.
TEST(StandardOutput, AFailedWriteIsTheFlushError) {
    int saved = dup(STDOUT_FILENO);
    int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    ASSERT_EQ(dup2(full, STDOUT_FILENO), STDOUT_FILENO);
    Status written = write_stdout("lost\n");
    dup2(saved, STDOUT_FILENO);
    close(full);
    close(saved);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().message, "failed to write to standard output: No space left on device");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(write_stdout("kept\n"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "kept\n");
}

}  // namespace
}  // namespace nuvracli
