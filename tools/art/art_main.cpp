// kipwren-art: makes the game's pictures from their readable sources.
//
//   kipwren-art sprite   FILE.spr OUT.png
//   kipwren-art autotile FILE.mat OUT.png [--phase K]
//   kipwren-art scene    FILE.scn OUT.png [-I FOLDER]... [-D NAME=NUMBER]...
//   kipwren-art sheet    OUT.png [--scale N] [--width W] PICTURE[:CWxCH]...
//
// A fault in a source is reported as "file:line: message" with exit status 1,
// and nothing is written.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "autotile.h"
#include "scene.h"
#include "sheet.h"
#include "sprite.h"

namespace {

// Returns the exit status 2, so that main can end with "return Usage()" and a wrong command line
// stays distinct from a fault in a source, which gives 1.
int Usage() {
    std::fprintf(stderr,
                 "usage: kipwren-art sprite FILE.spr OUT.png\n"
                 "       kipwren-art autotile FILE.mat OUT.png [--phase K]\n"
                 "       kipwren-art scene FILE.scn OUT.png [-I FOLDER]... [-D NAME=NUMBER]...\n"
                 "       kipwren-art sheet OUT.png [--scale N] [--width W] PICTURE[:CWxCH]...\n");
    return 2;
}

// Both limits are allowed, and the whole argument must be a number. A bad one throws and so ends
// in status 1 with a message, not in the usage text.
int Number(const char* s, int lo, int hi) {
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (!*s || *end || v < lo || v > hi) throw art::Error(std::string("bad number '") + s + "'");
    return int(v);
}

}  // namespace

int main(int argc, char** argv) {
    // Each command needs at least one more argument, so argv[2] exists in all the branches below.
    if (argc < 3) return Usage();
    std::string cmd = argv[1];
    try {
        if (cmd == "sprite" && argc == 4) {
            // The picture is made in full before SaveImage is entered, so a fault in the source
            // throws while OUT.png is still untouched. The other commands are built the same way.
            art::SaveImage(argv[3], art::MakeSprite(argv[2]));
        } else if (cmd == "autotile" && (argc == 4 || argc == 6)) {
            int phase = 0;
            if (argc == 6) {
                if (std::strcmp(argv[4], "--phase") != 0) return Usage();
                phase = Number(argv[5], 0, 31);
            }
            art::SaveImage(argv[3], art::MakeAutotile(argv[2], phase));
        } else if (cmd == "scene" && argc >= 4) {
            std::vector<std::string> search;
            std::vector<std::pair<std::string, double>> defines;
            for (int i = 4; i < argc; ++i) {
                // Options come in pairs here, so a last word without a partner is refused, and
                // argv[++i] below stays in range.
                if (i + 1 >= argc) return Usage();
                if (std::strcmp(argv[i], "-I") == 0) {
                    // Folders are kept in the order given on the command line.
                    search.push_back(argv[++i]);
                } else if (std::strcmp(argv[i], "-D") == 0) {
                    std::string d = argv[++i];
                    auto eq = d.find('=');
                    char* end = nullptr;
                    // "SIZE=1.5" becomes the name SIZE and the value 1.5. Without a '=' nothing is
                    // parsed and end stays null; the test on the next line refuses that case
                    // first, along with an empty name as in "=3".
                    double v = eq == std::string::npos ? 0 : std::strtod(d.c_str() + eq + 1, &end);
                    if (eq == std::string::npos || eq == 0 || !end || *end) throw art::Error("bad define '" + d + "' (NAME=NUMBER)");
                    defines.push_back({d.substr(0, eq), v});
                } else {
                    return Usage();
                }
            }
            art::SaveImage(argv[3], art::MakeScene(argv[2], search, defines));
        } else if (cmd == "sheet") {
            std::string out = argv[2];
            int scale = 2, width = 1400;
            std::vector<art::SheetEntry> entries;
            for (int i = 3; i < argc; ++i) {
                // Options may stand before, between or after the pictures. They apply to the whole
                // sheet, and the last one given wins.
                if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) scale = Number(argv[++i], 1, 8);
                else if (std::strcmp(argv[i], "--width") == 0 && i + 1 < argc) width = Number(argv[++i], 64, 8192);
                else {
                    art::SheetEntry e;
                    std::string a = argv[i];
                    // The last colon splits off the cell size, so "tiles.png:32x48" gives the path
                    // tiles.png with cells 32 wide and 48 high. Without a colon the entry keeps
                    // its default cell size.
                    auto colon = a.rfind(':');
                    if (colon != std::string::npos) {
                        std::string cell = a.substr(colon + 1);
                        auto x = cell.find('x');
                        if (x == std::string::npos) return Usage();
                        e.cell_w = Number(cell.substr(0, x).c_str(), 1, 4096);
                        e.cell_h = Number(cell.substr(x + 1).c_str(), 1, 4096);
                        a = a.substr(0, colon);
                    }
                    e.path = a;
                    entries.push_back(e);
                }
            }
            // A command line with options but no picture gets this far and is refused here.
            if (entries.empty()) return Usage();
            art::SaveImage(out, art::MakeSheet(entries, scale, width));
        } else {
            return Usage();
        }
    } catch (const art::Error& e) {
        // Messages from Fail already start with the file, and the line where there is one, so only
        // the program name is added.
        std::fprintf(stderr, "kipwren-art: %s\n", e.what());
        return 1;
    }
    return 0;
}
