// A plain driver for the fuzz target where libFuzzer is not available (gcc builds): feeds a
// fixed number of pseudo-random mutations of the seed statements, deterministic per seed.
// Usage: korva-fuzz-dialect-driver [iterations] [seed] [corpus files...]
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Defined by the fuzz target linked with this driver; it is declared with C linkage so the same
// target also links under libFuzzer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Dialect fragments that are inserted whole at random positions. They reach tokenizer edge cases
// that single-byte flips rarely hit: unclosed quotes and comments, bind markers, keywords,
// non-ASCII text and a stray high byte.
const char* const kPieces[] = {"(",         ")",
                               "||",        "/",
                               "'",         "''",
                               "\"",        "\"Código\"",
                               "BEGIN ",    " END;",
                               ":x",        ":1",
                               "--",        "/*",
                               "*/",        "CASE ",
                               " WHEN ",    " THEN ",
                               " END ",     "ORDER BY ",
                               " NULLS ",   "DESC",
                               ",",         ";",
                               ".",         "KORVA.PKG_KORVA.",
                               "dual",      " FROM ",
                               "SELECT ",   "DELETE ",
                               "SET ROLE ", " IDENTIFIED BY ",
                               "DATE '",    "sysdate",
                               "user",      "-",
                               "+",         "*",
                               "\n",        "ção",
                               "\xff",      "OVER(",
                               "DECODE(",   "nvl(",
                               "1e",        ".5",
                               "DECLARE "};

std::string mutate(const std::string& seed, std::mt19937& rng)
{
    std::string s = seed;
    // Each mutation applies 1 to 6 edits; for example, rng() % 6 == 2 gives 3 edits.
    const int edits = 1 + static_cast<int>(rng() % 6);
    for (int e = 0; e < edits; ++e) {
        // The position runs from 0 to size inclusive, so an insert can append at the end. An empty
        // string always uses 0.
        const size_t pos = s.empty() ? 0 : rng() % (s.size() + 1);
        switch (rng() % 5) {
        case 0: // insert a piece of the dialect
            s.insert(pos, kPieces[rng() % (sizeof kPieces / sizeof kPieces[0])]);
            break;
        case 1: // delete a run
            if (!s.empty())
                s.erase(pos < s.size() ? pos : s.size() - 1, 1 + rng() % 8);
            break;
        case 2: // flip a byte
            if (!s.empty())
                s[rng() % s.size()] = static_cast<char>(rng() % 256);
            break;
        case 3: // truncate
            // When pos equals the size, the string is left unchanged.
            s.resize(pos);
            break;
        default: // duplicate a slice
            if (!s.empty()) {
                const size_t from = rng() % s.size();
                // The slice length is trimmed by substr when it runs past the end.
                s.insert(pos, s.substr(from, 1 + rng() % 20));
            }
            break;
        }
    }
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    // atol yields 0 for non-numeric text, which runs no iterations. The default seed of 1 keeps
    // runs reproducible.
    const long iterations = argc > 1 ? std::atol(argv[1]) : 20000;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atol(argv[2])) : 1u;
    std::vector<std::string> seeds;
    for (int i = 3; i < argc; ++i) {
        // A file that cannot be opened reads as an empty seed, which the mutations can still grow.
        std::ifstream in(argv[i], std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Without corpus files, every input derives from this one statement.
    if (seeds.empty())
        seeds.emplace_back("select 1 from dual");
    std::mt19937 rng(seed);
    for (long i = 0; i < iterations; ++i) {
        // Seeds are used round-robin: with 3 seeds, input 4 mutates seed 1.
        const std::string input = mutate(seeds[static_cast<size_t>(i) % seeds.size()], rng);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    }
    // Reaching this line means no input aborted or crashed the process.
    std::printf("%ld inputs, no crash\n", iterations);
    return 0;
}
