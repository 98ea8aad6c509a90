// Benchmarks of the music server as a real process on SDL's disk driver:
//  - CPU time per minute of 44100 Hz stereo music, next to oggdec decoding the
//    same file in the same run, both writing their sound to /dev/null (goal:
//    within 2.0 times oggdec's);
//  - time from the play command to the first sound at the device (goal: 95th
//    percentile at most 200 ms).
// Both play in real time; the first takes about a minute, the second about 15 s.
#include "tests/musicserver/music_test_support.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace musictest;
using namespace std::chrono_literals;

namespace {

constexpr int kTrackSeconds = 60; // one minute of music

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Session {
    MusicFixture fixture{"bench"};
    GameWindow window;
    GameSide game;
    std::unique_ptr<ChildProcess> server;

    // With `soundFile`, the disk driver writes the sound there instead of
    // into the fixture's audio file.
    bool Start(const char* soundFile = nullptr) {
        testsupport::ProcessOptions options = fixture.ServerOptions();
        if (soundFile)
            options.environment["SDL_DISKAUDIOFILE"] = soundFile;
        server =
            std::make_unique<ChildProcess>(ServerProgram(), std::vector<std::string>{}, options);
        return game.Connect();
    }
    void Quit() {
        game.Send(4);
        server->Wait(10s);
    }
};

void BM_CpuPerMinuteOfMusic(benchmark::State& state) {
    for (auto _ : state) {
        Session session;
        fs::path file = session.fixture.dir() / "minute.ogg";
        MakeOgg(file, {2, 44100, 44100 * kTrackSeconds, 261.6, 0.4, 0.1});

        // The decoder's few tenths of a second vary by half from one moment to
        // the next here, runs some seconds apart more than runs back to back,
        // while the server's decoding is spread over its minute. So the
        // reference is taken over that minute too: three runs before the server
        // and one every ten seconds while it plays, the median of all eight.
        testsupport::ProcessOptions quiet;
        quiet.stderrFile = session.fixture.dir() / "oggdec.err";
        auto decode = [&] {
            ChildProcess oggdec("/usr/bin/oggdec", {"-Q", "-R", "-o", "/dev/null", file.string()},
                                quiet);
            oggdec.Wait(120s);
            return oggdec.CpuSeconds();
        };
        std::vector<double> decoderBefore;
        for (int run = 0; run < 3; ++run)
            decoderBefore.push_back(decode());

        // The sound goes where oggdec's goes, so that both pay the same for
        // their output: the figure is the server's own work.
        if (!session.Start("/dev/null")) {
            state.SkipWithError("the server did not start");
            return;
        }
        session.game.Play(file);
        const auto playing = std::chrono::steady_clock::now();
        std::vector<double> decoderRuns = decoderBefore;
        for (int run = 1; run <= 5; ++run) {
            std::this_thread::sleep_until(playing + run * 10s);
            decoderRuns.push_back(decode());
        }
        session.game.WaitStopped(std::chrono::seconds(kTrackSeconds + 10));
        session.Quit();
        const double serverCpu = session.server->CpuSeconds();
        const double decoderCpu = Median(decoderRuns);

        const double perMinute = 60.0 / kTrackSeconds; // in case the track is made shorter
        state.counters["server_cpu_s_per_min"] = serverCpu * perMinute;
        state.counters["oggdec_cpu_s_per_min"] = decoderCpu * perMinute;
        state.counters["oggdec_before_cpu_s_per_min"] = Median(decoderBefore) * perMinute;
        state.counters["ratio"] = decoderCpu > 0 ? serverCpu / decoderCpu : 0;
    }
}
BENCHMARK(BM_CpuPerMinuteOfMusic)->Iterations(1)->Unit(benchmark::kSecond);

// True once a non-zero sample has reached the output file after `offset`.
bool SoundAfter(const fs::path& output, off_t offset) {
    int fd = open(output.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    std::int16_t chunk[4096];
    bool found = false;
    ssize_t n;
    while (!found && (n = pread(fd, chunk, sizeof chunk, offset)) > 0) {
        for (ssize_t i = 0; i < n / 2 && !found; ++i)
            found = chunk[i] != 0;
        offset += n;
    }
    close(fd);
    return found;
}

void BM_PlayToFirstSound(benchmark::State& state) {
    const int rounds = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Session session;
        fs::path file = session.fixture.dir() / "cue.ogg";
        MakeOgg(file, {2, 44100, 88200, 440.0, 0.5});
        if (!session.Start()) {
            state.SkipWithError("the server did not start");
            return;
        }
        const fs::path output = session.fixture.audioFile();
        std::vector<double> latencies;
        for (int i = 0; i < rounds; ++i) {
            // Silence first: the previous round is paused and its last sound written.
            std::this_thread::sleep_for(std::chrono::milliseconds(150 + 37 * (i % 5)));
            std::error_code ec;
            off_t offset = static_cast<off_t>(fs::file_size(output, ec));
            auto t0 = std::chrono::steady_clock::now();
            session.game.Send(1, 0, file.string());
            while (!SoundAfter(output, offset) && std::chrono::steady_clock::now() - t0 < 2s)
                std::this_thread::sleep_for(1ms);
            latencies.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count());
            session.game.Do(2);
        }
        session.Quit();
        std::sort(latencies.begin(), latencies.end());
        auto at = [&](double q) {
            return latencies[std::min(latencies.size() - 1,
                                      static_cast<std::size_t>(std::ceil(q * latencies.size())) -
                                          1)];
        };
        state.counters["p50_ms"] = at(0.50);
        state.counters["p95_ms"] = at(0.95);
        state.counters["max_ms"] = latencies.back();
    }
}
BENCHMARK(BM_PlayToFirstSound)->Arg(40)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
