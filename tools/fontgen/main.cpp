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
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/raster.h"
#include "tools/fontgen/glyph_source.h"
#include "tools/fontgen/pictures.h"
#include "tools/fontgen/sample.h"
#include "tools/fontgen/truetype.h"

namespace {

int Usage() {
    std::cerr << "usage: kipwren-fontgen ttf SOURCE OUT.ttf\n"
                 "       kipwren-fontgen strip SOURCE OUT.png\n"
                 "       kipwren-fontgen png SOURCE OUT.png\n"
                 "       kipwren-fontgen sample FONT.ttf SIZE OUT.png [--zoom N] [--shadow] TEXT...\n"
                 "       kipwren-fontgen sample-strip STRIP.png CELL_W CELL_H OUT.png [--zoom N] TEXT...\n"
                 "       kipwren-fontgen sample-panel TILE.png BORDER.png OUT.png [--zoom N]\n";
    return 2;
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const std::string tmp = path + ".part";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f && std::fclose(f) != 0) ok = false;
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        std::remove(tmp.c_str());
        throw fontgen::SourceError(path + ": cannot write the file");
    }
}

void SavePng(const std::string& path, const plat::Pixmap& pic) {
    std::string error;
    if (!plat::SavePngFile(path, pic, &error)) throw fontgen::SourceError(path + ": " + error);
}

int ParseInt(const std::string& s, int lo, int hi, const char* what) {
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != 0 || v < lo || v > hi)
        throw fontgen::SourceError(std::string(what) + " '" + s + "' is not a number from " + std::to_string(lo) +
                                   " to " + std::to_string(hi));
    return int(v);
}

// "--zoom N" and the text lines after the fixed arguments.
std::vector<std::string> Texts(const std::vector<std::string>& args, std::size_t from, int& zoom,
                               bool* shadow = nullptr) {
    std::vector<std::string> lines;
    for (std::size_t i = from; i < args.size(); ++i) {
        if (shadow && args[i] == "--shadow") {
            *shadow = true;
            continue;
        }
        if (args[i] == "--zoom" && i + 1 < args.size()) {
            zoom = ParseInt(args[++i], 1, 16, "zoom");
            continue;
        }
        lines.push_back(args[i]);
    }
    if (lines.empty()) lines.push_back("THE QUICK BROWN FOX 0123456789");
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage();
    try {
        const std::string& cmd = args[0];
        if (cmd == "ttf" && args.size() == 3) {
            WriteFile(args[2], fontgen::BuildTrueType(fontgen::LoadGlyphSource(args[1])));
        } else if (cmd == "strip" && args.size() == 3) {
            SavePng(args[2], fontgen::RenderStrip(fontgen::LoadGlyphSource(args[1])));
        } else if (cmd == "png" && args.size() == 3) {
            SavePng(args[2], fontgen::ParsePalettePicture(fontgen::ReadTextFile(args[1]), args[1]));
        } else if (cmd == "sample" && args.size() >= 4) {
            int zoom = 3;
            int size = ParseInt(args[2], 4, 256, "size");
            bool shadow = false;
            std::vector<std::string> lines = Texts(args, 4, zoom, &shadow);
            SavePng(args[3], fontgen::RenderTrueTypeSample(args[1], size, lines, zoom, shadow));
        } else if (cmd == "sample-strip" && args.size() >= 5) {
            int zoom = 3;
            int cw = ParseInt(args[2], 1, 64, "cell width"), ch = ParseInt(args[3], 1, 64, "cell height");
            std::vector<std::string> lines = Texts(args, 5, zoom);
            plat::Pixmap strip;
            std::string error;
            if (!plat::LoadPngFile(args[1], strip, nullptr, &error)) throw fontgen::SourceError(args[1] + ": " + error);
            SavePng(args[4], fontgen::RenderStripSample(strip, cw, ch, lines, zoom));
        } else if (cmd == "sample-panel" && (args.size() == 4 || args.size() == 6)) {
            int zoom = 3;
            if (args.size() == 6) {
                if (args[4] != "--zoom") return Usage();
                zoom = ParseInt(args[5], 1, 16, "zoom");
            }
            plat::Pixmap tile, border;
            std::string error;
            if (!plat::LoadPngFile(args[1], tile, nullptr, &error)) throw fontgen::SourceError(args[1] + ": " + error);
            if (!plat::LoadPngFile(args[2], border, nullptr, &error)) throw fontgen::SourceError(args[2] + ": " + error);
            SavePng(args[3], fontgen::RenderPanelSample(tile, border, zoom));
        } else {
            return Usage();
        }
    } catch (const fontgen::SourceError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
