// The client program itself, started as a child of the test: a stop signal ends it within
// a second, in order and with exit code 0, also while its start-up script loops for ever.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kStartSeconds = 120;  // a loaded machine starts the program slowly
constexpr double kEndSeconds = 1;
constexpr double kGiveUpSeconds = 30;

void Write(const fs::path &path, const std::string &text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string Read(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// A package whose first scene has the managers' object and one script component, whose
/// module starts the script host; the entry script says that it runs (a file in the data
/// folder) and then loops, hot, for ever.
fs::path LoopingPackage(const fs::path &root) {
    const fs::path resources = root / "package" / "resources";
    Write(resources / "Launch.scene", R"({"name": "Launch", "objects": [
        {"name": "GameManager", "children": [{"name": "Managers"}]},
        {"name": "Looper", "components": [{"type": "LuaBehaviour", "fields": {"panelName": "Looper"}}]}]})");
    Write(resources / "Lua" / "start.lua", "return ''\n");
    Write(resources / "Lua" / "Main.lua", R"(
        function Main()
            local i = 0
            while true do
                i = i + 1
                if i == 1000000 then
                    local said = assert(io.open('looping', 'w'))
                    said:write('looping')
                    said:close()
                end
            end
        end
    )");
    return root / "package";
}

class RunningClient {
public:
    RunningClient(const fs::path &package, const fs::path &data, const fs::path &output) {
        pid_ = fork();
        if (pid_ != 0) return;
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        // The program's own logging on standard error, as a user sees it.
        unsetenv("TEST_VERBOSE");
        execl(CLIENT_PROGRAM, "client", "--package", package.c_str(), "--data", data.c_str(), "--headless",
              "--no-bundles", static_cast<char *>(nullptr));
        _exit(127);
    }
    ~RunningClient() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    RunningClient(const RunningClient &) = delete;
    RunningClient &operator=(const RunningClient &) = delete;

    bool started() const { return pid_ > 0; }
    void Signal(int number) const { kill(pid_, number); }
    /// The wait status once the program ended within `seconds`, or none.
    std::optional<int> EndWithin(double seconds) {
        const auto start = Clock::now();
        while (SecondsSince(start) < seconds) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return std::nullopt;
    }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
};

TEST(ClientProgram, EndsInOrderWithinASecondOfAStopSignalWhileItsStartUpScriptLoops) {
    for (int number : {SIGTERM, SIGINT}) {
        const std::string name = number == SIGTERM ? "sigterm" : "sigint";
        const fs::path root = support::DataDir() / ("stop-" + name);
        const fs::path data = root / "data";
        fs::create_directories(data);
        RunningClient client(LoopingPackage(root), data, root / "output.txt");
        ASSERT_TRUE(client.started());
        const auto start = Clock::now();
        while (!fs::exists(data / "looping") && SecondsSince(start) < kStartSeconds)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(fs::exists(data / "looping")) << name << ": the entry script never ran\n"
                                                  << Read(root / "output.txt");
        // Long enough for a compiling machine to have traced the loop.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));

        const auto signalled = Clock::now();
        client.Signal(number);
        const std::optional<int> status = client.EndWithin(kGiveUpSeconds);
        const double took = SecondsSince(signalled);
        const std::string output = Read(root / "output.txt");
        ASSERT_TRUE(status) << name << ": still running " << kGiveUpSeconds << " s after the signal\n"
                            << output;
        EXPECT_LT(took, kEndSeconds) << name;
        ASSERT_TRUE(WIFEXITED(*status)) << name << ": ended by signal " << WTERMSIG(*status) << "\n"
                                        << output;
        EXPECT_EQ(WEXITSTATUS(*status), 0) << name << "\n" << output;
        EXPECT_NE(output.find("the script was stopped: the program is ending"), std::string::npos)
            << name << "\n"
            << output;
    }
}

}  // namespace
