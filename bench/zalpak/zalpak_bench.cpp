// Packs a folder or unpacks an archive through zalpak and prints the wall time.
//   zalpak_bench pack <level> <archive> <folder> [password]
//   zalpak_bench unpack <archive> <target folder> [password]
#include "zalpak/zalpak.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds a length-prefixed string in the form the zalpak calls receive: byte 0 holds the byte
// count and the text follows with no terminator. For example, "a/b" becomes {3, 'a', '/', 'b'},
// and an empty password becomes the single byte 0.
std::vector<unsigned char> shortString(const char *text)
{
    const size_t length = std::strlen(text);
    // The count has to fit in the one length byte, so a longer path ends the program with exit
    // code 2 instead of being cut short.
    if (length > 255) {
        std::fprintf(stderr, "path longer than 255 bytes: %s\n", text);
        std::exit(2);
    }
    std::vector<unsigned char> s(1 + length);
    s[0] = static_cast<unsigned char>(length);
    std::memcpy(s.data() + 1, text, length);
    return s;
}

int usage()
{
    std::fprintf(stderr, "usage: zalpak_bench pack <level> <archive> <folder> [password]\n"
                         "       zalpak_bench unpack <archive> <target folder> [password]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return usage();
    const std::string command = argv[1];
    // The clock starts before the argument strings are built, so that small setup is counted with
    // the packing or unpacking.
    const auto started = std::chrono::steady_clock::now();
    int16_t ok = 0;
    // The password is optional, so the argument count decides: 5 arguments mean no password, 6
    // mean one; any other count falls through to usage.
    if (command == "pack" && (argc == 5 || argc == 6)) {
        const auto archive = shortString(argv[3]);
        const auto folder = shortString(argv[4]);
        const auto password = shortString(argc == 6 ? argv[5] : "");
        // The level comes from atoi, so text that is not a number gives level 0.
        ok = KompreseZip(std::atoi(argv[2]), archive.data(), nullptr, folder.data(), password.data(), nullptr);
    } else if (command == "unpack" && (argc == 4 || argc == 5)) {
        const auto archive = shortString(argv[2]);
        const auto target = shortString(argv[3]);
        const auto password = shortString(argc == 5 ? argv[4] : "");
        ok = DekompreseZip(archive.data(), target.data(), nullptr, password.data());
    } else {
        return usage();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    std::printf("%.3f\n", elapsed.count());
    // Only -1 from the zalpak call counts as success. Any other value, including the starting 0,
    // gives exit code 1, and the time has already been printed either way.
    return ok == -1 ? 0 : 1;
}
