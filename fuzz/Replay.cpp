// A fuzz target's entry point run over given inputs, without libFuzzer: each
// file named (every file of a folder named), then a few inputs of its own that
// no reader should take for a good file. The normal build runs every target
// this way, so that a target broken by a change fails in make test, not only
// in the fuzz build.
//   fuzz_replay_NAME [--named] PATH...
// --named: each file is given as its file name, a newline and its bytes (the
// form the assets target reads).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Only some targets have one.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

void run(const std::string& what, const Bytes& input) {
    std::printf("replay: %s (%zu bytes)\n", what.c_str(), input.size());
    std::fflush(stdout);
    // A copy of its own, of exactly its size, as libFuzzer gives it: a read
    // past the end shows under ASan. Never a null pointer, not even for nothing.
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[input.empty() ? 1 : input.size()]);
    std::copy(input.begin(), input.end(), copy.get());
    LLVMFuzzerTestOneInput(copy.get(), input.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    bool named = false;
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--named") == 0) {
            named = true;
            continue;
        }
        std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p)) {
            std::vector<std::filesystem::path> in;
            for (const auto& e : std::filesystem::directory_iterator(p))
                if (e.is_regular_file()) in.push_back(e.path());
            std::sort(in.begin(), in.end());
            files.insert(files.end(), in.begin(), in.end());
        } else {
            files.push_back(p);
        }
    }
    int count = 0;
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "replay: cannot read %s\n", f.string().c_str());
            return 2;
        }
        Bytes body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Bytes input;
        if (named) {
            input = bytesOf(f.filename().string() + "\n");
            input.insert(input.end(), body.begin(), body.end());
        } else {
            input = std::move(body);
        }
        run(f.string(), input);
        ++count;
    }
    // Empty, short and cut-off inputs, as an asset name and bytes too.
    const std::string own[] = {std::string(),
                               std::string("\n"),
                               std::string("\x1f\x02", 2),
                               std::string("BM\x36\0\0\0", 6),
                               std::string("RIFF\x04\0\0\0WAVE", 12),
                               std::string("\xff\xd8\xff\xe0", 4),
                               std::string("\0\0\1\0\1\0", 6),
                               std::string("Image1.jpg\n\xff\xd8\xff"),
                               std::string("Wave_hit.wav\nRIFF"),
                               std::string("Bitmap_ball.bmp\nBM"),
                               std::string("MAINICON.ico\n")};
    for (const std::string& s : own) {
        run("a short input of its own", bytesOf(s));
        ++count;
    }
    std::printf("replay: %d inputs, no fault\n", count);
    return 0;
}
