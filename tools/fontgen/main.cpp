// kipwren-fontgen: our fonts and panel pictures from readable sources.
//
//   kipwren-fontgen ttf SOURCE.txt OUT.ttf      a TrueType face
//   kipwren-fontgen strip SOURCE.txt OUT.png    a bitmap-font strip of 69 cells
//   kipwren-fontgen png SOURCE.txt OUT.png      a palette picture
//   kipwren-fontgen sample FONT.ttf SIZE OUT.png [--zoom N] [--shadow] TEXT...
//   kipwren-fontgen sample-strip STRIP.png CELL_W CELL_H OUT.png [--zoom N] TEXT...
//   kipwren-fontgen sample-panel TILE.png BORDER.png OUT.png [--zoom N]
//
// The samples are for looking at a face the way the game shows it. Errors go
// to standard error with the file and line; the exit status is then 1 and no
// output file is left behind.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/raster.h"
#include "tools/common/command_line.h"
#include "tools/common/output_file.h"
#include "tools/fontgen/glyph_source.h"
#include "tools/fontgen/pictures.h"
#include "tools/fontgen/sample.h"
#include "tools/fontgen/truetype.h"

namespace fontgen = kwtools::fontgen;
using kwtools::SourceError;
using kwtools::UsageError;

namespace {

const char* const USAGE =
    "usage: kipwren-fontgen ttf SOURCE OUT.ttf\n"
    "       kipwren-fontgen strip SOURCE OUT.png\n"
    "       kipwren-fontgen png SOURCE OUT.png\n"
    "       kipwren-fontgen sample FONT.ttf SIZE OUT.png [--zoom N] [--shadow] TEXT...\n"
    "       kipwren-fontgen sample-strip STRIP.png CELL_W CELL_H OUT.png [--zoom N] TEXT...\n"
    "       kipwren-fontgen sample-panel TILE.png BORDER.png OUT.png [--zoom N]\n";

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::string error;
    if (!kwtools::WriteOutputFile(path, bytes, &error)) throw SourceError(error);
}

void SavePng(const std::string& path, const plat::Pixmap& pic) {
    std::string error;
    if (!plat::SavePngFile(path, pic, &error)) throw SourceError(error);
}

plat::Pixmap LoadPng(const std::string& path) {
    plat::Pixmap pic;
    std::string error;
    if (!plat::LoadPngFile(path, pic, nullptr, &error)) throw SourceError(path, 0, error);
    return pic;
}

// The sample's text lines: what follows the fixed words, or a pangram.
std::vector<std::string> Texts(const std::vector<std::string>& args, std::size_t from) {
    std::vector<std::string> lines(args.begin() + long(std::min(from, args.size())), args.end());
    if (lines.empty()) lines.push_back("THE QUICK BROWN FOX 0123456789");
    return lines;
}

int Main(int argc, char** argv) {
    kwtools::CommandLine line(argc, argv);
    const std::string cmd = line.Command();
    const int zoom = line.Number("--zoom", 3, 1, 16);
    const bool shadow = cmd == "sample" && line.Flag("--shadow");
    const std::vector<std::string> args = line.Operands();
    if ((cmd == "ttf" || cmd == "strip" || cmd == "png") && args.size() == 2) {
        if (cmd == "ttf") WriteFile(args[1], fontgen::BuildTrueType(fontgen::LoadGlyphSource(args[0])));
        if (cmd == "strip") SavePng(args[1], fontgen::RenderStrip(fontgen::LoadGlyphSource(args[0])));
        if (cmd == "png") SavePng(args[1], fontgen::ParsePalettePicture(fontgen::ReadTextFile(args[0]), args[0]));
    } else if (cmd == "sample" && args.size() >= 3) {
        const int size = kwtools::ParseNumber(args[1], 4, 256, "size");
        SavePng(args[2], fontgen::RenderTrueTypeSample(args[0], size, Texts(args, 3), zoom, shadow));
    } else if (cmd == "sample-strip" && args.size() >= 4) {
        const int cw = kwtools::ParseNumber(args[1], 1, 64, "cell width");
        const int ch = kwtools::ParseNumber(args[2], 1, 64, "cell height");
        SavePng(args[3], fontgen::RenderStripSample(LoadPng(args[0]), cw, ch, Texts(args, 4), zoom));
    } else if (cmd == "sample-panel" && args.size() == 3) {
        SavePng(args[2], fontgen::RenderPanelSample(LoadPng(args[0]), LoadPng(args[1]), zoom));
    } else {
        throw UsageError("");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return kwtools::RunTool("kipwren-fontgen", USAGE, [&] { return Main(argc, argv); });
}
