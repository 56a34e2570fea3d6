// Micro-benchmarks of the canvas: the blits and fills a level screen is made
// of, each next to SDL2's software blitter doing the same work on the same
// number of pixels (SDL_BlitSurface, SDL_BlitScaled, SDL_FillRect, and the
// software renderer for rotation).
//
// Each benchmark reports pixels per second as its item rate.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/image.h"

namespace {

using plat::MakePixel;
using plat::Pixel;
using plat::Pixmap;

// The positions and sizes used below are chosen to fit this area, so changing it can bring
// clipping into the measurements.
constexpr int kScreenW = 640, kScreenH = 480;
constexpr int kTiles = 1100;  // about a level's worth of 16 x 16 tiles

// ---------------------------------------------------------------------------
// Pictures (premultiplied, as the canvas keeps them)

Pixmap OpaqueTile(int w, int h) {
    // Each channel is masked to 0..255, so larger pictures repeat the red and green gradients
    // every 16 pixels. With alpha 255, premultiplied and straight colours are the same.
    Pixmap p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.At(x, y) = MakePixel(255, (x * 16) & 255, (y * 16) & 255, ((x ^ y) * 9) & 255);
    return p;
}

// A round shape with a hard edge, as a masked tile or sprite looks.
Pixmap MaskedTile(int w, int h) {
    Pixmap p = OpaqueTile(w, h);
    // Distances are taken from pixel centres, hence the 0.5f. For a 16 x 16 tile the radius is
    // 7.2, which leaves the corners clear; they are stored as 0 because a premultiplied pixel
    // without alpha has no colour either.
    float cx = w * 0.5f, cy = h * 0.5f, r = w * 0.45f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (std::hypot(x + 0.5f - cx, y + 0.5f - cy) > r) p.At(x, y) = 0;
    return p;
}

// A sprite with soft edges (partial alpha).
Pixmap SoftSprite(int w, int h) {
    Pixmap p(w, h);
    float cx = w * 0.5f, cy = h * 0.5f, r = w * 0.5f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / r;
            // Alpha falls with the square of the distance: 255 at the centre, 191 halfway out and
            // 0 at the rim. The test for d >= 1 keeps the corners from going negative.
            int a = d >= 1 ? 0 : int(255 * (1 - d * d));
            p.At(x, y) = plat::Premultiply(a, 255, 200, 100);
        }
    return p;
}

// The same pixels as straight-alpha SDL surfaces.
SDL_Surface* ToSurface(const Pixmap& p) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, p.width, p.height, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < p.height; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < p.width; ++x) {
            int a, r, g, b;
            plat::Unpremultiply(p.At(x, y), a, r, g, b);
            row[x] = Uint32(MakePixel(a, r, g, b));
        }
    }
    return s;
}

SDL_Surface* ScreenSurface() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32, SDL_PIXELFORMAT_ARGB8888);
    // The same colour as PrepareCanvas clears to: 0x20, 0x30, 0x40 is 32, 48, 64. Both sides thus
    // blend over the same background. The caller frees this surface too.
    SDL_FillRect(s, nullptr, 0xFF203040u);
    return s;
}

// Canvas benchmarks begin here because the drawing state is shared between them: several set a
// colour, alpha, rotation or scale and do not put it back. It runs before the timed loop, so its
// cost is not measured.
void PrepareCanvas() {
    plat::ResizeScreen(kScreenW, kScreenH);
    plat::ResetDrawState();
    plat::SetClsColor(32, 48, 64);
    plat::Cls();
}

// Places of the level's tiles: a 40 x 27 grid, filled row by row.
void TilePlace(int i, int& x, int& y) {
    // The last tile, 1099, lands at (304, 448) and ends at y = 464, so no tile is clipped. The
    // offset of 16 leaves the top row free for the score bar of the level screen.
    x = (i % 40) * 16;
    y = (i / 40) * 16 + 16;
}

// ---------------------------------------------------------------------------
// Tiles

void BM_Canvas_Tile16_Opaque(benchmark::State& st) {
    // Pictures are made before the loop, so creating them is not timed.
    PrepareCanvas();
    plat::Image img = plat::CreateImage(OpaqueTile(16, 16));
    for (auto _ : st) {
        for (int i = 0; i < kTiles; ++i) {
            int x, y;
            TilePlace(i, x, y);
            plat::DrawImage(img, float(x), float(y));
        }
        // Makes the compiler treat memory as read and written here, so the drawing cannot be
        // optimised away as unused.
        benchmark::ClobberMemory();
    }
    // Items are pixels: 1100 tiles of 16 x 16 make 281600 per iteration.
    st.SetItemsProcessed(st.iterations() * kTiles * 256);
}

void BM_SDL_Tile16_Opaque(benchmark::State& st) {
    SDL_Surface* screen = ScreenSurface();
    SDL_Surface* tile = ToSurface(OpaqueTile(16, 16));
    // SDL gives a surface with an alpha channel blending by default. Without this line the
    // benchmark would measure blending instead of a plain copy.
    SDL_SetSurfaceBlendMode(tile, SDL_BLENDMODE_NONE);
    for (auto _ : st) {
        for (int i = 0; i < kTiles; ++i) {
            // The rectangle is built anew for each tile because SDL_BlitSurface writes the clipped
            // result back into it.
            SDL_Rect r{0, 0, 16, 16};
            TilePlace(i, r.x, r.y);
            SDL_BlitSurface(tile, nullptr, screen, &r);
        }
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * kTiles * 256);
    SDL_FreeSurface(tile);
    SDL_FreeSurface(screen);
}

void BM_Canvas_Tile16_Masked(benchmark::State& st) {
    PrepareCanvas();
    plat::Image img = plat::CreateImage(MaskedTile(16, 16));
    for (auto _ : st) {
        for (int i = 0; i < kTiles; ++i) {
            int x, y;
            TilePlace(i, x, y);
            plat::DrawImage(img, float(x), float(y));
        }
        benchmark::ClobberMemory();
    }
    // The clear corners are counted as well, so the rate compares directly with that of the opaque
    // tiles.
    st.SetItemsProcessed(st.iterations() * kTiles * 256);
}

void BM_SDL_Tile16_Masked(benchmark::State& st) {
    // SDL's usual way for a masked tile: alpha blending of the surface.
    SDL_Surface* screen = ScreenSurface();
    SDL_Surface* tile = ToSurface(MaskedTile(16, 16));
    SDL_SetSurfaceBlendMode(tile, SDL_BLENDMODE_BLEND);
    for (auto _ : st) {
        for (int i = 0; i < kTiles; ++i) {
            SDL_Rect r{0, 0, 16, 16};
            TilePlace(i, r.x, r.y);
            SDL_BlitSurface(tile, nullptr, screen, &r);
        }
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * kTiles * 256);
    SDL_FreeSurface(tile);
    SDL_FreeSurface(screen);
}

void BM_SDL_Tile16_ColorKey(benchmark::State& st) {
    SDL_Surface* screen = ScreenSurface();
    Pixmap p = MaskedTile(16, 16);
    // Clear pixels become opaque magenta, to be skipped by the colour key set below. No visible
    // pixel can match it, because the pattern's red is a multiple of 16 and never reaches 255.
    for (Pixel& q : p.pixels)
        if ((q >> 24) == 0) q = MakePixel(255, 255, 0, 255);
    SDL_Surface* tile = ToSurface(p);
    // Blending is off, so pixels that do not match the key are copied without alpha arithmetic.
    SDL_SetSurfaceBlendMode(tile, SDL_BLENDMODE_NONE);
    SDL_SetColorKey(tile, SDL_TRUE, SDL_MapRGB(tile->format, 255, 0, 255));
    for (auto _ : st) {
        for (int i = 0; i < kTiles; ++i) {
            SDL_Rect r{0, 0, 16, 16};
            TilePlace(i, r.x, r.y);
            SDL_BlitSurface(tile, nullptr, screen, &r);
        }
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * kTiles * 256);
    SDL_FreeSurface(tile);
    SDL_FreeSurface(screen);
}

// ---------------------------------------------------------------------------
// Backgrounds

void BM_Canvas_Background(benchmark::State& st) {
    // Width and height come from the Args of the registration at the end of the file.
    const int w = int(st.range(0)), h = int(st.range(1));
    PrepareCanvas();
    plat::Image img = plat::CreateImage(OpaqueTile(w, h));
    for (auto _ : st) {
        plat::DrawImage(img, 0, 0);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * w * h);
}

void BM_SDL_Background(benchmark::State& st) {
    const int w = int(st.range(0)), h = int(st.range(1));
    SDL_Surface* screen = ScreenSurface();
    SDL_Surface* bg = ToSurface(OpaqueTile(w, h));
    SDL_SetSurfaceBlendMode(bg, SDL_BLENDMODE_NONE);
    for (auto _ : st) {
        SDL_Rect r{0, 0, w, h};
        SDL_BlitSurface(bg, nullptr, screen, &r);
        benchmark::ClobberMemory();
    }
    // The product starts with the 64-bit iteration count, so it is computed in 64 bits throughout.
    st.SetItemsProcessed(st.iterations() * w * h);
    SDL_FreeSurface(bg);
    SDL_FreeSurface(screen);
}

// ---------------------------------------------------------------------------
// Sprites: tinted alpha, rotated, scaled

void BM_Canvas_TintedAlpha64(benchmark::State& st) {
    PrepareCanvas();
    plat::Image img = plat::CreateImage(SoftSprite(64, 64));
    // Colour and alpha hold for every sprite in the loop, so setting them once is enough.
    plat::SetColor(255, 128, 64);
    plat::SetAlpha(0.7f);
    for (auto _ : st) {
        // The multipliers scatter the sprites, while the remainders keep them on screen: at most
        // 559 + 64 = 623 across and 399 + 64 = 463 down. The SDL version uses the same places.
        for (int i = 0; i < 50; ++i) plat::DrawImage(img, float((i * 37) % 560), float((i * 53) % 400));
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * 50 * 64 * 64);
}

void BM_SDL_TintedAlpha64(benchmark::State& st) {
    SDL_Surface* screen = ScreenSurface();
    SDL_Surface* spr = ToSurface(SoftSprite(64, 64));
    SDL_SetSurfaceBlendMode(spr, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceColorMod(spr, 255, 128, 64);
    // Matches the canvas alpha of 0.7: 0.7 * 255 is 178.5, cut to 178.
    SDL_SetSurfaceAlphaMod(spr, 178);
    for (auto _ : st) {
        for (int i = 0; i < 50; ++i) {
            SDL_Rect r{(i * 37) % 560, (i * 53) % 400, 64, 64};
            SDL_BlitSurface(spr, nullptr, screen, &r);
        }
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * 50 * 64 * 64);
    SDL_FreeSurface(spr);
    SDL_FreeSurface(screen);
}

void BM_Canvas_Rotated64(benchmark::State& st) {
    const float degrees = float(st.range(0));
    PrepareCanvas();
    plat::Image img = plat::CreateImage(MaskedTile(64, 64));
    plat::MidHandleImage(img);
    plat::SetRotation(degrees);
    for (auto _ : st) {
        for (int i = 0; i < 50; ++i) plat::DrawImage(img, float(40 + (i * 37) % 560), float(40 + (i * 53) % 400));
        benchmark::ClobberMemory();
    }
    // Counts the 64 x 64 picture whatever the angle, not the larger box that a rotated picture
    // covers, so the rates for different angles compare directly.
    st.SetItemsProcessed(st.iterations() * 50 * 64 * 64);
}

void BM_SDL_Rotated64(benchmark::State& st) {
    const double degrees = double(st.range(0));
    SDL_Surface* screen = ScreenSurface();
    // The renderer draws into screen, so it has to be destroyed before that surface is freed.
    SDL_Renderer* ren = SDL_CreateSoftwareRenderer(screen);
    SDL_Surface* spr = ToSurface(MaskedTile(64, 64));
    SDL_Texture* tex = ren ? SDL_CreateTextureFromSurface(ren, spr) : nullptr;
    // Without a renderer or texture the benchmark is reported with an error and not with a
    // misleading rate.
    if (!tex) {
        st.SkipWithError("no software renderer");
        return;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    for (auto _ : st) {
        for (int i = 0; i < 50; ++i) {
            // A null centre in the call below turns the picture about its middle, here 8 + 32 = 40
            // from the offset, matching the 40 of the canvas version. The visible disc has a
            // radius of 28.8, so it stays on screen at any angle.
            SDL_Rect r{8 + (i * 37) % 560, 8 + (i * 53) % 400, 64, 64};
            SDL_RenderCopyEx(ren, tex, nullptr, &r, degrees, nullptr, SDL_FLIP_NONE);
        }
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * 50 * 64 * 64);
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(ren);
    SDL_FreeSurface(spr);
    SDL_FreeSurface(screen);
}

void BM_Canvas_Scaled2x64(benchmark::State& st) {
    const bool filtered = st.range(0) != 0;
    PrepareCanvas();
    // Argument 1 uses the default image flags, and argument 0 passes MASKEDIMAGE alone.
    plat::Image img =
        plat::CreateImage(MaskedTile(64, 64), filtered ? plat::DEFAULT_IMAGE_FLAGS : plat::MASKEDIMAGE);
    plat::SetScale(2, 2);
    for (auto _ : st) {
        for (int i = 0; i < 20; ++i) plat::DrawImage(img, float((i * 37) % 500), float((i * 53) % 340));
        benchmark::ClobberMemory();
    }
    // Counts the pixels of the enlarged result, 128 x 128, and not those of the source. The SDL
    // version counts the same way.
    st.SetItemsProcessed(st.iterations() * 20 * 128 * 128);
}

// SDL_BlitScaled takes no filter setting, so there is one variant here against the canvas's two.
void BM_SDL_Scaled2x64(benchmark::State& st) {
    SDL_Surface* screen = ScreenSurface();
    SDL_Surface* spr = ToSurface(MaskedTile(64, 64));
    SDL_SetSurfaceBlendMode(spr, SDL_BLENDMODE_BLEND);
    for (auto _ : st) {
        for (int i = 0; i < 20; ++i) {
            SDL_Rect r{(i * 37) % 500, (i * 53) % 340, 128, 128};
            SDL_BlitScaled(spr, nullptr, screen, &r);
        }
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * 20 * 128 * 128);
    SDL_FreeSurface(spr);
    SDL_FreeSurface(screen);
}

// ---------------------------------------------------------------------------
// The power item's halo: nine nested ovals of rising alpha, one after
// another or stacked in one pass (the same picture).

void HaloOvals(plat::OvalLayer* ovals, int step) {
    const float pulse = float(step);
    for (int i = 0; i <= 8; ++i) {
        const float r = float(64 - 4 * i);
        ovals[i] = {320 - r, 240 - r, 2 * r, 2 * r, float(i + 1) / 30.0f * pulse / 32.0f};
    }
}

void BM_Canvas_Halo(benchmark::State& st) {
    const bool stacked = st.range(0) != 0;
    PrepareCanvas();
    plat::OvalLayer ovals[9];
    int step = 0;
    for (auto _ : st) {
        // The step runs from 1 to 32 and starts again, so the alpha changes on each iteration and
        // never falls to 0.
        HaloOvals(ovals, 1 + step++ % 32);
        if (stacked) {
            plat::DrawOvals(ovals, 9);
        } else {
            // The single-oval path has to set the shared alpha before each draw, whereas DrawOvals
            // receives it with each layer.
            for (const plat::OvalLayer& o : ovals) {
                plat::SetAlpha(o.alpha);
                plat::DrawOval(o.x, o.y, o.w, o.h);
            }
        }
        benchmark::ClobberMemory();
    }
    st.SetLabel(stacked ? "stacked" : "one by one");
    // Counts the box of the largest oval once, not the nine overlapping layers, so both variants
    // are rated per halo drawn.
    st.SetItemsProcessed(st.iterations() * 128 * 128);
}

// ---------------------------------------------------------------------------
// Fills

void BM_Canvas_FillRect(benchmark::State& st) {
    const int w = int(st.range(0)), h = int(st.range(1));
    const bool half = st.range(2) != 0;
    PrepareCanvas();
    plat::SetColor(10, 200, 30);
    plat::SetAlpha(half ? 0.5f : 1.0f);
    for (auto _ : st) {
        plat::DrawRect(0, 0, float(w), float(h));
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * w * h);
}

void BM_SDL_FillRect(benchmark::State& st) {
    const int w = int(st.range(0)), h = int(st.range(1));
    SDL_Surface* screen = ScreenSurface();
    for (auto _ : st) {
        SDL_Rect r{0, 0, w, h};
        // 0xFF0AC81E is the opaque form of the canvas colour 10, 200, 30. SDL_FillRect stores the
        // value without blending, so its counterpart is the canvas run with a third argument of 0.
        SDL_FillRect(screen, &r, 0xFF0AC81Eu);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * w * h);
    SDL_FreeSurface(screen);
}

// ---------------------------------------------------------------------------
// A whole level screen: background, ~1100 tiles (a third of them masked),
// a score bar and a line of text.

void BM_Canvas_LevelScreen(benchmark::State& st) {
    PrepareCanvas();
    plat::Image bg = plat::CreateImage(OpaqueTile(kScreenW, kScreenH));
    plat::Image wall = plat::CreateImage(OpaqueTile(16, 16));
    plat::Image coin = plat::CreateImage(MaskedTile(16, 16));
    plat::Font font;
    // Static, so the bytes outlive this call; RegisterAsset is given just their address and size.
    static std::vector<unsigned char> face;
    {
        std::ifstream f(std::string(KW_ASSET_DIR) + "/pcsenior.ttf", std::ios::binary);
        face.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        // If the file cannot be read, face stays empty and font keeps its default value. The label
        // then tells that the built-in text was measured.
        if (!face.empty()) {
            plat::RegisterAsset("bench_pcsenior.ttf", face.data(), face.size());
            font = plat::LoadImageFont("incbin::bench_pcsenior.ttf", 16);
        }
    }
    st.SetLabel(font ? "TrueType text" : "built-in text");
    for (auto _ : st) {
        // Each pass ends with the colour set to yellow, so white must be restored here or the next
        // background would be tinted.
        plat::SetColor(255, 255, 255);
        plat::SetAlpha(1);
        plat::DrawImage(bg, 0, 0);
        for (int i = 0; i < kTiles; ++i) {
            int x, y;
            TilePlace(i, x, y);
            // Every third tile, starting with tile 0, is a coin: 367 masked against 733 opaque.
            plat::DrawImage(i % 3 ? wall : coin, float(x), float(y));
        }
        plat::SetColor(0, 0, 0);
        plat::SetAlpha(0.6f);
        plat::DrawRect(0, 0, 640, 16);
        plat::SetAlpha(1);
        plat::SetColor(255, 255, 0);
        plat::SetImageFont(font);
        plat::DrawText("SCORE 00012345   WORLD 1-3   TIME 123", 8, 0);
        plat::SetImageFont(nullptr);
        benchmark::ClobberMemory();
    }
    // One item is a whole screen here, so the rate reads as screens per second and does not
    // compare with the pixel rates above.
    st.SetItemsProcessed(st.iterations());
}

}  // namespace

BENCHMARK(BM_Canvas_Tile16_Opaque);
BENCHMARK(BM_SDL_Tile16_Opaque);
BENCHMARK(BM_Canvas_Tile16_Masked);
BENCHMARK(BM_SDL_Tile16_Masked);
BENCHMARK(BM_SDL_Tile16_ColorKey);
BENCHMARK(BM_Canvas_Background)->Args({640, 384})->Args({640, 480});
BENCHMARK(BM_SDL_Background)->Args({640, 384})->Args({640, 480});
BENCHMARK(BM_Canvas_TintedAlpha64);
BENCHMARK(BM_SDL_TintedAlpha64);
// A quarter turn maps the pixel grid onto itself, while 30 degrees does not, so the two angles
// exercise different sampling.
BENCHMARK(BM_Canvas_Rotated64)->Arg(90)->Arg(30);
BENCHMARK(BM_SDL_Rotated64)->Arg(90)->Arg(30);
BENCHMARK(BM_Canvas_Scaled2x64)->Arg(0)->Arg(1);
BENCHMARK(BM_SDL_Scaled2x64);
// Argument 0 draws the ovals one by one, and 1 stacks them in a single call.
BENCHMARK(BM_Canvas_Halo)->Arg(0)->Arg(1);
// The third argument selects half alpha; the small 16 x 16 fill shows the cost per call more than
// the cost per pixel.
BENCHMARK(BM_Canvas_FillRect)->Args({640, 480, 0})->Args({640, 480, 1})->Args({16, 16, 0});
BENCHMARK(BM_SDL_FillRect)->Args({640, 480})->Args({16, 16});
BENCHMARK(BM_Canvas_LevelScreen)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
