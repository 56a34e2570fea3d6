// libFuzzer target over the level reader and the tile drawing.
//
// The first byte picks the world (0 the demo, up to 16, one beyond the game's
// fifteen: the fixture is read for it too, and its name must stay out of the
// name table), the second the level (0 to 12) and whether the start score is
// 0; the rest is the level file. The reader must either read it or stop with one of its three
// runtime errors, and never touch memory outside its data; the tiles of
// whatever it read are then drawn with pictures of few frames, so that frame
// numbers taken from the file are checked.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/progress.h"
#include "core/runner_settings.h"
#include "platform/draw.h"
#include "platform/image.h"
#include "platform/system.h"
#include "play/levelfile.h"
#include "play/levelgrid.h"
#include "play/tiles.h"

namespace {

std::string FixturePath() {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/kipwren-fuzz-level-" + std::to_string(::getpid()) + ".kwl";
    }();
    return path;
}

plat::Image Strip(int frames) {
    auto img = std::make_shared<plat::ImageData>();
    img->width = img->height = 16;
    img->flags = 0;
    for (int k = 0; k < frames; ++k) img->frames.emplace_back(16, 16, plat::MakePixel(255, 10 * k, 100, 200));
    return img;
}

const kw::TileImages& Images() {
    static const kw::TileImages images = [] {
        kw::TileImages t;
        // Fewer frames than the game's pictures have, so that any frame the
        // level data names beyond them is refused.
        t.glass = Strip(3);
        for (auto& i : t.lava) i = Strip(2);
        for (auto& i : t.acid) i = Strip(2);
        t.exit = Strip(1);
        for (auto& i : t.items) i = Strip(8);
        t.poweritem = t.flame = t.prizeblock = Strip(8);
        t.prizeempty = t.spike = t.msgblock = Strip(1);
        t.spark = t.portal = Strip(4);
        t.fakeexits = Strip(2);
        for (int i = 0; i < 4; ++i) t.arrow_l[i] = t.arrow_r[i] = t.arrowless[i] = Strip(8);
        return t;
    }();
    return images;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    static const plat::Image wall = Strip(5);
    static bool screen_ready = [] {
        plat::ResizeScreen(640, 480);
        return true;
    }();
    (void)screen_ready;

    {
        std::FILE* f = std::fopen(FixturePath().c_str(), "wb");
        if (!f) std::abort();
        std::fwrite(data + 2, 1, size - 2, f);
        std::fclose(f);
    }
    kw::level_file_override = FixturePath();
    kw::current_world = data[0] % 17;
    kw::current_level = (data[1] & 0x7F) % 13;
    kw::score = (data[1] & 0x80) ? 0 : 500;

    int column = -1, row = -1, time = -1;
    bool read = false;
    try {
        kw::ReadLevelFile(column, row, time);
        read = true;
    } catch (const plat::RuntimeErrorSignal& e) {
        const std::string m = e.what();
        if (m != "file not found" && m != "invaild file" && m != "Improper score and time setting") std::abort();
    }
    if (read) {
        if (column != -1 && (column < 0 || column >= kw::GRID_COLUMNS || row < 0 || row >= kw::GRID_ROWS)) std::abort();
        for (int counter : {0, 17, 31}) kw::DrawTiles(Images(), wall, counter);
    }
    return 0;
}
