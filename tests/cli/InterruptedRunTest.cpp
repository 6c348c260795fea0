// A folder run ended by SIGINT has listed, on its redirected standard output,
// every texture it wrote, and every texture it wrote is complete.

#include "CliSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <thread>

namespace {

#ifdef _WIN32
TEST(InterruptedRun, EveryTextureWrittenIsListedAndComplete)
{
    GTEST_SKIP() << "POSIX only: an interrupt sent as SIGINT";
}
#else

constexpr int kTextures = 48;

std::vector<std::string> TexturesIn(const std::string& folder)
{
    std::vector<std::string> textures;
    for (const std::string& name : NamesIn(folder)) {
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".paa") == 0)
            textures.push_back(name);
    }
    return textures;
}

TEST(InterruptedRun, EveryTextureWrittenIsListedAndComplete)
{
    // Interrupted once the first texture is in place, and later on.
    for (const size_t writtenBeforeInterrupt : {1, 12}) {
        TempDir dir;
        for (int i = 0; i < kTextures; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "big_%03d.tga", i);
            WriteBytes(dir / name, NoisyTga(256, static_cast<uint32_t>(i + 1)));
        }
        std::thread interrupter;
        const RunResult result =
            RunTexforge({"."}, dir.Path(), {"TEXFORGE_REGISTRY=/dev/null", "TEXFORGE_THREADS=4"}, [&](pid_t pid) {
                interrupter = std::thread([&dir, pid, writtenBeforeInterrupt] {
                    while (TexturesIn(dir.Path()).size() < writtenBeforeInterrupt)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    kill(pid, SIGINT);
                });
            });
        interrupter.join();
        EXPECT_EQ(result.signal, SIGINT) << "the run ended before the interrupt";
        const std::vector<std::string> written = TexturesIn(dir.Path());
        for (const std::string& texture : written) {
            const std::string source = "./" + texture.substr(0, texture.size() - 4) + ".tga\n";
            EXPECT_NE(result.output.find(source), std::string::npos) << texture << " is not listed";
        }
        // Every level of every texture written unpacks with its checksum.
        std::vector<std::string> paths;
        for (const std::string& texture : written)
            paths.push_back(texture);
        EXPECT_EQ(RunProgram(TEXINFO_EXE, paths, dir.Path()).status, 0);
    }
}
#endif

} // namespace
