// The beep through SDL audio, played on SDL's disk driver, which writes what the device
// plays into a file: the tone arrives whole, and the device is let go once it is quiet,
// so that an idle game keeps no audio thread awake. Without sound, it says so once.
#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/beep.h"

namespace mg {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool eventually(std::chrono::milliseconds timeout, const std::function<bool()>& pred) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// The samples the device has played so far.
std::vector<int16_t> played(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<int16_t> samples(bytes.size() / 2);
    std::copy_n(bytes.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
    return samples;
}

// How many times the tone was played whole.
int tones_in(const std::vector<int16_t>& samples, const std::vector<int16_t>& tone) {
    int n = 0;
    for (auto at = samples.begin(); (at = std::search(at, samples.end(), tone.begin(), tone.end())) != samples.end();
         at += std::ptrdiff_t(tone.size()))
        ++n;
    return n;
}

// The tones played whole into the disk driver's file so far. The driver starts the file
// anew each time a device opens: a file that no longer begins with what was read before
// is a new one, and the tones of the one before still count.
struct Heard {
    fs::path file;
    std::vector<int16_t> seen;
    int before = 0;

    int tones(const std::vector<int16_t>& tone) {
        std::vector<int16_t> now = played(file);
        if (now.size() < seen.size() || !std::equal(seen.begin(), seen.end(), now.begin())) before += tones_in(seen, tone);
        seen = std::move(now);
        return before + tones_in(seen, tone);
    }
};

// SDL's audio threads of this process: SDL names them SDLAudioP<device>.
int audio_threads() {
    int n = 0;
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        n += name.rfind("SDLAudioP", 0) == 0;
    }
    return n;
}

TEST(Beeper, PlaysTheToneWholeAndLetsTheDeviceGoOnceQuiet) {
    const fs::path file = fs::temp_directory_path() / ("moguriko-beep-" + std::to_string(::getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    Beeper b;
    b.open();
    ASSERT_TRUE(b.player.joinable()) << SDL_GetError();
    EXPECT_EQ(audio_threads(), 0) << "a device is open before the first beep";
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "SDL audio is up before the first beep";

    Heard heard{file, {}, 0};
    b.beep();
    EXPECT_TRUE(eventually(5s, [&] { return heard.tones(b.tone) == 1; })) << "the tone was not played";
    EXPECT_TRUE(eventually(5s, [] { return audio_threads() == 0; })) << "the device stays open after the beep";
    EXPECT_TRUE(eventually(5s, [] { return SDL_WasInit(SDL_INIT_AUDIO) == 0; }))
        << "SDL audio stays up after the beep (a driver's own thread may keep waking)";

    // The next beep opens a device again; another once that tone has played comes on that
    // device while it is open (or on one opened again, on a machine too busy to keep up),
    // and each is played whole; the device is let go afterwards.
    b.beep();
    EXPECT_TRUE(eventually(5s, [&] { return heard.tones(b.tone) == 2; })) << "the second tone was not played";
    b.beep();
    EXPECT_TRUE(eventually(5s, [&] { return heard.tones(b.tone) == 3; })) << "the third tone was not played";
    EXPECT_TRUE(eventually(5s, [] { return audio_threads() == 0 && SDL_WasInit(SDL_INIT_AUDIO) == 0; }))
        << "the device or SDL audio stays open after the beeps";

    b.close();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    std::error_code ec;
    fs::remove(file, ec);
}

// What the process writes on its standard error meanwhile, kept in a file.
class StandardError {
public:
    explicit StandardError(fs::path file) : file_(std::move(file)) {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~StandardError() { restore(); }
    // Gives the standard error back and returns what was written to it.
    std::string text() {
        restore();
        std::ifstream in(file_, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    fs::path file_;
    int saved_ = -1;
};

// Where there is no sound (no sound card and ALSA, an audio driver SDL does not know, a
// device that cannot be opened), every beep is lost: the beeper says once why there is no
// sound, and nothing else reaches the standard error, however many beeps are tried.
TEST(Beeper, WithoutSoundSaysSoOnceAndNothingMore) {
    const struct {
        const char* driver;
        const char* variable;  // set besides SDL_AUDIODRIVER
        const char* value;
        const char* says;
    } cases[] = {
        {"alsa", "AUDIODEV", "hw:99", "no sound (ALSA: "},
        {"no-such-driver", nullptr, nullptr, "no sound (Audio target 'no-such-driver' not available)"},
        {"disk", "SDL_DISKAUDIOFILE", "/no/such/dir/beep.raw", "no sound (Couldn't open /no/such/dir/beep.raw)"},
    };
    const fs::path errors = fs::temp_directory_path() / ("moguriko-beep-" + std::to_string(::getpid()) + ".err");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver);
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        if (c.variable != nullptr) setenv(c.variable, c.value, 1);
        std::mutex m;
        std::vector<std::string> lines;
        std::string written;
        {
            Beeper b;
            b.say = [&](const std::string& line) {
                std::lock_guard lock(m);
                lines.push_back(line);
            };
            StandardError err(errors);
            b.open();
            for (uint32_t n = 1; n <= 3; ++n) {
                b.beep();
                EXPECT_TRUE(eventually(10s, [&] {
                    std::lock_guard lock(b.m);
                    return b.played == n;
                })) << "beep " << n << " was not dealt with";
            }
            b.close();
            written = err.text();
        }
        std::lock_guard lock(m);
        ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
        EXPECT_EQ(lines[0].rfind(c.says, 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find("): the beeps are silent"), std::string::npos) << lines[0];
        EXPECT_EQ(written, "") << "the standard error";
        if (c.variable != nullptr) unsetenv(c.variable);
    }
    unsetenv("SDL_AUDIODRIVER");
    std::error_code ec;
    fs::remove(errors, ec);
}

}  // namespace
}  // namespace mg
