#pragma once
// Movie tests: a folder of movies written for the test, mixed on the loopback device.

#include <filesystem>
#include <string>

#include "../audio/audio_fixture.h"
#include "movie_writer.h"
#include "support/test_env.h"

namespace videotest {

class MovieTest : public audiotest::AudioTest {
protected:
    /// Each frame advances movies by this many seconds.
    explicit MovieTest(float frameSeconds) : frame_seconds_(frameSeconds) {}
    void SetUp() override {
        AudioTest::SetUp();
        folder_ = support::DataDir() / "movies";
        std::filesystem::create_directories(folder_);
        eng::FrameLoop::fixedFrameDelta(frame_seconds_);
    }
    /// Writes the movie into the folder and gives its path.
    std::string Movie(const std::string &name, const MovieSpec &spec) {
        std::string path = (folder_ / name).string();
        EXPECT_EQ(MovieWriter::Write(path, spec), "") << "writing " << name;
        return path;
    }
    std::filesystem::path folder_;

private:
    float frame_seconds_;
};

}  // namespace videotest
