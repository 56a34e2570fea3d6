// kipwren-art: makes the game's pictures from their readable sources.
//
//   kipwren-art sprite   FILE.spr OUT.png
//   kipwren-art autotile FILE.mat OUT.png [--phase K]
//   kipwren-art scene    FILE.scn OUT.png [-I FOLDER]... [-D NAME=NUMBER]...
//   kipwren-art sheet    OUT.png [--scale N] [--width W] PICTURE[:CWxCH]...
//
// A fault in a source is reported as "file:line: message" with exit status 1,
// and nothing is written.
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "autotile.h"
#include "scene.h"
#include "sheet.h"
#include "sprite.h"
#include "tools/common/command_line.h"

namespace art = kwtools::art;
using kwtools::UsageError;

namespace {

// Runs one of four picture commands. Main takes the command's options, then its file names, and
// hands them to the matching maker; the finished picture goes to SaveImage as an argument, so a
// maker that throws leaves the output file untouched. A wrong command or a wrong count of names
// throws UsageError.
const char* const USAGE =
    "usage: kipwren-art sprite FILE.spr OUT.png\n"
    "       kipwren-art autotile FILE.mat OUT.png [--phase K]\n"
    "       kipwren-art scene FILE.scn OUT.png [-I FOLDER]... [-D NAME=NUMBER]...\n"
    "       kipwren-art sheet OUT.png [--scale N] [--width W] PICTURE[:CWxCH]...\n";

// "NAME=NUMBER"
std::pair<std::string, double> Define(const std::string& d) {
    const auto eq = d.find('=');
    char* end = nullptr;
    // The first '=' splits the text: "SIZE=1e3" gives SIZE and 1000, while "A=B=3" fails because
    // strtod finds no number in "B=3". Without an '=' nothing is parsed and end stays null.
    const double v = eq == std::string::npos ? 0 : std::strtod(d.c_str() + eq + 1, &end);
    // The tests run left to right, so the null test guards the read of *end. "A=" fails because
    // strtod consumed nothing, "A=3x" because text is left over.
    if (eq == std::string::npos || eq == 0 || !end || *end || end == d.c_str() + eq + 1)
        throw UsageError("bad define '" + d + "' (NAME=NUMBER)");
    return {d.substr(0, eq), v};
}

// "PICTURE" or "PICTURE:CWxCH"
art::SheetEntry SheetEntry(std::string a) {
    art::SheetEntry e;
    // The last colon counts, so "a:b.png:32x16" gives the path "a:b.png" with cells of 32 by 16.
    // Without a colon the entry keeps its default cell size.
    const auto colon = a.rfind(':');
    if (colon != std::string::npos) {
        const std::string cell = a.substr(colon + 1);
        const auto x = cell.find('x');
        if (x == std::string::npos) throw UsageError("bad cell size '" + cell + "' (WxH)");
        e.cell_w = kwtools::ParseNumber(cell.substr(0, x), 1, 4096, "cell width");
        e.cell_h = kwtools::ParseNumber(cell.substr(x + 1), 1, 4096, "cell height");
        a = a.substr(0, colon);
    }
    e.path = a;
    return e;
}

int Main(int argc, char** argv) {
    kwtools::CommandLine line(argc, argv);
    const std::string cmd = line.Command();
    if (cmd == "sprite") {
        const std::vector<std::string> args = line.Operands();
        if (args.size() != 2) throw UsageError("");
        art::SaveImage(args[1], art::MakeSprite(args[0]));
    } else if (cmd == "autotile") {
        // The upper limit of 31 matches the 32 phases a material may have; MakeAutotile then
        // checks the number against the material's own count.
        const int phase = line.Number("--phase", 0, 0, 31);
        const std::vector<std::string> args = line.Operands();
        if (args.size() != 2) throw UsageError("");
        art::SaveImage(args[1], art::MakeAutotile(args[0], phase));
    } else if (cmd == "scene") {
        const std::vector<std::string> search = line.Values("-I");
        std::vector<std::pair<std::string, double>> defines;
        for (const std::string& d : line.Values("-D")) defines.push_back(Define(d));
        const std::vector<std::string> args = line.Operands();
        if (args.size() != 2) throw UsageError("");
        art::SaveImage(args[1], art::MakeScene(args[0], search, defines));
    } else if (cmd == "sheet") {
        const int scale = line.Number("--scale", 2, 1, 8);
        const int width = line.Number("--width", 1400, 64, 8192);
        const std::vector<std::string> args = line.Operands();
        if (args.size() < 2) throw UsageError("");
        std::vector<art::SheetEntry> entries;
        // The first operand is the output, so the pictures start at index 1.
        for (std::size_t i = 1; i < args.size(); ++i) entries.push_back(SheetEntry(args[i]));
        art::SaveImage(args[0], art::MakeSheet(entries, scale, width));
    } else {
        throw UsageError("");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return kwtools::RunTool("kipwren-art", USAGE, [&] { return Main(argc, argv); });
}
