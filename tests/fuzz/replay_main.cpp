// Replay driver for the fuzz targets in builds without libFuzzer: runs every file of the
// corpus folders given, then random inputs for a few seconds.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// libFuzzer never passes a null pointer, not even for an empty input; do the same.
static void feed(const std::vector<uint8_t>& bytes)
{
    static const uint8_t none = 0;
    LLVMFuzzerTestOneInput(bytes.empty() ? &none : bytes.data(), bytes.size());
}

int main(int argc, char** argv)
{
    size_t runs = 0;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path p(argv[i]);
        if (!std::filesystem::exists(p))
            continue;
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(p)) {
            for (auto& e : std::filesystem::recursive_directory_iterator(p))
                if (e.is_regular_file())
                    files.push_back(e.path());
        } else {
            files.push_back(p);
        }
        for (auto& f : files) {
            std::ifstream in(f, std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            feed(bytes);
            ++runs;
        }
    }
    std::mt19937 rng(12345);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < until) {
        std::vector<uint8_t> bytes(rng() % 4096);
        for (auto& b : bytes)
            b = uint8_t(rng());
        feed(bytes);
        ++runs;
    }
    std::printf("replayed %zu inputs\n", runs);
    return 0;
}
