// What the scan work bound of the JPEG reader lets a small file cost: a flat
// 4096 x 4096 arithmetic-coded progressive picture with as many more DC scans
// as the bound allows (tests/fixtures/jpeg/hostile/arithmetic-scan-work.jpg
// cut down to it), beside the same picture with only its own ten scans. The
// first is the time the bound stands for (about a second).

#include "formats/interchange/Jpeg.h"
#include "formats/interchange/JpegMarkers.h"
#include "formats/stream/ByteSource.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Fixture()
{
    std::ifstream in(std::string(TEXFORGE_JPEG_FIXTURES) + "/hostile/arithmetic-scan-work.jpg", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The fixture up to (not including) its scan header number scans, closed by
// the end-of-image marker.
std::vector<uint8_t> FirstScans(const std::vector<uint8_t>& file, int scans)
{
    int seen = 0;
    for (size_t i = 0; i + 1 < file.size(); ++i) {
        if (file[i] == 0xFF && file[i + 1] == 0xDA && seen++ == scans) {
            std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(i));
            cut.push_back(0xFF);
            cut.push_back(0xD9);
            return cut;
        }
    }
    return file;
}

// The most scans of the fixture that the bound lets through.
std::vector<uint8_t> AtTheBound(const std::vector<uint8_t>& file)
{
    for (int scans = 130; scans > 10; --scans) {
        std::vector<uint8_t> cut = FirstScans(file, scans);
        if (WalkJpegMarkers(cut.data(), cut.size()).scanBlocks <= JpegScanBlockBudget(cut.size()))
            return cut;
    }
    return FirstScans(file, 10);
}

void Decode(benchmark::State& state, const std::vector<uint8_t>& bytes)
{
    const JpegMarkers markers = WalkJpegMarkers(bytes.data(), bytes.size());
    for (auto _ : state) {
        MemorySource in(bytes.data(), bytes.size());
        JpegHeader header;
        // The repeated scans make the decoder warn at the end, so the picture
        // is refused; what counts is the time it took.
        benchmark::DoNotOptimize(ReadJpegFile(in, header));
    }
    state.counters["scans"] = markers.scans;
    state.counters["scan_blocks"] = static_cast<double>(markers.scanBlocks);
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

void ScanWorkAtTheBound(benchmark::State& state)
{
    Decode(state, AtTheBound(Fixture()));
}

void OwnScansOnly(benchmark::State& state)
{
    Decode(state, FirstScans(Fixture(), 10));
}

BENCHMARK(ScanWorkAtTheBound)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(OwnScansOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
