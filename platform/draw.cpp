// The canvas: one drawing state shared by the whole game, drawing into the
// screen pixmap through the raster core.
#include "platform/draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/raster_blit.h"
#include "platform/raster_font.h"

namespace plat {

namespace {

constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;
constexpr Pixel kBlack = 0xFF000000u;

struct DrawState {
    int r = 255, g = 255, b = 255;
    float alpha = 1.0f;
    Blend blend = Blend::Alpha;
    float scale_x = 1.0f, scale_y = 1.0f;
    float rotation = 0.0f;
    float cos_r = 1.0f, sin_r = 0.0f;
    float origin_x = 0.0f, origin_y = 0.0f;
    float handle_x = 0.0f, handle_y = 0.0f;
    int view_x = 0, view_y = 0, view_w = kDefaultWidth, view_h = kDefaultHeight;
    float line_width = 1.0f;
    int cls_r = 0, cls_g = 0, cls_b = 0;
    Font font;  // nullptr: the built-in font
    // The paint made ready for the raster core, kept until the colour, alpha
    // or blend changes.
    Ink ink;
    bool ink_ready = false;
    // The viewport inside the screen, kept until either changes.
    ClipBox inside;
    int inside_for_w = -1, inside_for_h = -1;  // the screen size it was taken for
};

// Constant-initialised: no guard on the way in.
DrawState g_state;

inline DrawState& State() { return g_state; }

int ClampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Cosine and sine of an angle in degrees; whole quarter turns are exact.
void DegreesCosSin(float degrees, float& c, float& s) {
    // Brings the angle into 0..360, so -90 becomes 270. Infinite or NaN angles turn into NaN here
    // and are then treated as 0. The exact cases matter to DrawRect, which compares matrix entries
    // with zero; the computed cosine of 90 degrees would be a tiny number instead.
    double d = std::fmod(double(degrees), 360.0);
    if (!std::isfinite(d)) d = 0;
    if (d < 0) d += 360.0;
    if (d == 0) {
        c = 1, s = 0;
    } else if (d == 90) {
        c = 0, s = 1;
    } else if (d == 180) {
        c = -1, s = 0;
    } else if (d == 270) {
        c = 0, s = -1;
    } else {
        double rad = d * 3.14159265358979323846 / 180.0;
        c = float(std::cos(rad));
        s = float(std::sin(rad));
    }
}

Paint CurrentPaint() {
    const DrawState& st = State();
    return Paint{st.r, st.g, st.b, st.alpha, st.blend};
}

inline const Ink& CurrentInk() {
    DrawState& st = State();
    if (!st.ink_ready) {
        st.ink = MakeInk(CurrentPaint());
        st.ink_ready = true;
    }
    return st.ink;
}

// Whether images are placed unscaled and unrotated.
inline bool PlainPlacing() {
    const DrawState& st = State();
    return st.scale_x == 1.0f && st.scale_y == 1.0f && st.cos_r == 1.0f && st.sin_r == 0.0f;
}

// A whole number in the range where a float still holds every integer.
inline bool WholePixel(float v, int& out) {
    if (!(v > -16777216.0f && v < 16777216.0f)) return false;  // also NaN
    out = int(v);
    return float(out) == v;
}

ClipBox CurrentClip() {
    const DrawState& st = State();
    return ClipBox{st.view_x, st.view_y, st.view_w, st.view_h};
}

// screen = origin + (x, y) + R * S * (D * (p - handle)) as an affine of p.
Affine PlaceMap(float x, float y, float hx, float hy, float dx = 1.0f, float dy = 1.0f) {
    // The handle is the point of the shape that lands on origin + (x, y), and scale and rotation
    // act around it. With scale 2, handle 8, x = 100 and no rotation, tx is 100 - 16 = 84, so
    // local 8 maps to 16 + 84 = 100. dx and dy are an extra stretch used to fit images to a size.
    const DrawState& st = State();
    float sx = st.scale_x * dx, sy = st.scale_y * dy;
    Affine m;
    m.a = st.cos_r * sx;
    m.b = -st.sin_r * sy;
    m.c = st.sin_r * sx;
    m.d = st.cos_r * sy;
    m.tx = st.origin_x + x - (m.a * hx + m.b * hy);
    m.ty = st.origin_y + y - (m.c * hx + m.d * hy);
    return m;
}

void Apply(const Affine& m, float px, float py, float& ox, float& oy) {
    ox = m.a * px + m.b * py + m.tx;
    oy = m.c * px + m.d * py + m.ty;
}

// Shared scratch memory that saves an allocation per polygon. Its contents last until the next
// DrawPoly.
std::vector<float>& PolyBuffer() {
    static std::vector<float> buf;
    return buf;
}

FontData& CurrentFontData() {
    const DrawState& st = State();
    if (st.font) return *st.font;
    // Fetched once and kept, so the reference returned stays valid for later calls.
    static Font builtin = DefaultFont();
    return *builtin;
}

inline bool ValidFrame(const Image& img, int frame) {
    return img && frame >= 0 && std::size_t(frame) < img->frames.size() && img->frames[std::size_t(frame)].width > 0 &&
           img->frames[std::size_t(frame)].height > 0;
}

}  // namespace

namespace {

inline Pixmap& ScreenPixels() {
    static Pixmap screen(kDefaultWidth, kDefaultHeight, kBlack);
    return screen;
}

// The current viewport inside the screen (empty when the screen's pixels
// are not all there).
inline const ClipBox& InsideClip(const Pixmap& screen) {
    DrawState& st = State();
    if (st.inside_for_w != screen.width || st.inside_for_h != screen.height) {
        const long long x0 = std::max(st.view_x, 0), y0 = std::max(st.view_y, 0);
        const long long x1 = std::min<long long>((long long)st.view_x + st.view_w, screen.width);
        const long long y1 = std::min<long long>((long long)st.view_y + st.view_h, screen.height);
        const bool whole = screen.width > 0 && screen.height > 0 &&
                           screen.pixels.size() >= std::size_t(screen.width) * std::size_t(screen.height);
        if (!whole || x0 >= x1 || y0 >= y1)
            st.inside = ClipBox{};
        else
            st.inside = ClipBox{int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
        st.inside_for_w = screen.width;
        st.inside_for_h = screen.height;
    }
    return st.inside;
}

// The opacity facts of a frame, straight from the image's cache when they
// still describe it.
inline const PixmapSpans* Spans(ImageData& img, int frame, const Pixmap& pm) {
    const ImageDrawCache* c = img.draw_cache.get();
    if (c && std::size_t(frame) < c->frames.size() && c->frames[std::size_t(frame)].Describes(pm))
        return &c->frames[std::size_t(frame)];
    return FrameSpans(img, frame);
}

// A clear of the screen waits until something is drawn where it would go.
// Then the rows under it are cleared first, unless the drawing is an opaque
// picture that hides them: those rows are only cleared beside the picture.
// So a screen that draws its opaque background over the whole of a cleared
// screen never pays for the clear. The waiting rows are kept as a few bands.
struct PendingClear {
    static constexpr int MAX_BANDS = 16;
    struct Band {
        int y0, y1;
    };
    int count = 0;  // bands waiting; none: nothing waits
    Pixel colour = kBlack;
    int x0 = 0, x1 = 0;  // the columns it clears
    Band bands[MAX_BANDS] = {};
};

PendingClear g_pending;

inline PendingClear& Pending() { return g_pending; }

// Ends the wait of the rows [ya, yb): each waiting row among them gets the
// clear colour in its columns outside [xa, xb) (all of them when xa >= xb).
void EndWait(int ya, int yb, int xa, int xb) {
    PendingClear& p = Pending();
    if (ya >= yb) return;
    Pixmap& screen = ScreenPixels();
    const int left = xa < xb ? std::clamp(xa, p.x0, p.x1) : p.x1;
    const int right = xa < xb ? std::clamp(xb, left, p.x1) : p.x1;
    PendingClear::Band kept[PendingClear::MAX_BANDS];
    int n = 0;
    for (int i = 0; i < p.count; ++i) {
        const PendingClear::Band band = p.bands[i];
        const int a = std::max(band.y0, ya), b = std::min(band.y1, yb);
        if (a >= b) {
            kept[n++] = band;
            continue;
        }
        for (int y = a; y < b; ++y) {
            Pixel* row = screen.Row(y);
            FillPixels(row + p.x0, left - p.x0, p.colour);
            FillPixels(row + right, p.x1 - right, p.colour);
        }
        // What is left of the band above and below.
        PendingClear::Band above{band.y0, a}, below{b, band.y1};
        if (above.y0 < above.y1) kept[n++] = above;
        if (below.y0 < below.y1) {
            if (n < PendingClear::MAX_BANDS) {
                kept[n++] = below;
            } else {
                for (int y = below.y0; y < below.y1; ++y) FillPixels(screen.Row(y) + p.x0, p.x1 - p.x0, p.colour);
            }
        }
    }
    std::copy(kept, kept + n, p.bands);
    p.count = n;
}

// Whether any row in [ya, yb) waits.
inline bool AnyWaiting(int ya, int yb) {
    const PendingClear& p = Pending();
    for (int i = 0; i < p.count; ++i)
        if (p.bands[i].y0 < yb && ya < p.bands[i].y1) return true;
    return false;
}

void SettleRows(int ya, int yb) {
    if (AnyWaiting(ya, yb)) EndWait(ya, yb, 0, 0);
}

void SettleAll() {
    if (Pending().count) EndWait(0, ScreenPixels().height, 0, 0);
}

// The rows [ya, yb) are about to be covered in the columns [xa, xb) by
// pixels that do not depend on what is under them: the wait there ends
// without clearing the covered part.
void HideRows(int ya, int yb, int xa, int xb) {
    if (AnyWaiting(ya, yb)) EndWait(ya, yb, xa, xb);
}

// The screen for drawing that may touch any pixel.
Pixmap& DrawTarget() {
    SettleAll();
    return ScreenPixels();
}

// The whole frame of an image at the whole pixel (x, y) in the current
// ink: the fast blit, with the waiting clear settled only where it lands.
void BlitImageAt(const Pixmap& pm, const PixmapSpans* spans, int x, int y, const Ink& ink) {
    Pixmap& screen = ScreenPixels();
    if (!ink.visible) return;
    const ClipBox& box = InsideClip(screen);
    if (box.w <= 0) return;
    if (Pending().count) {
        const long long x0 = std::max(x, box.x), x1 = std::min((long long)x + pm.width, (long long)box.x + box.w);
        const long long y0 = std::max(y, box.y), y1 = std::min((long long)y + pm.height, (long long)box.y + box.h);
        if (x0 < x1 && y0 < y1) {
            if (spans && spans->opaque && ink.hides_under_opaque)
                HideRows(int(y0), int(y1), int(x0), int(x1));
            else
                SettleRows(int(y0), int(y1));
        }
    }
    if (spans)
        BlitWholeInside(screen, box, pm, spans, x, y, ink);
    else
        BlitWhole(screen, box, pm, nullptr, x, y, ink);
}

}  // namespace

Pixmap& Screen() { return DrawTarget(); }

void ResizeScreen(int w, int h) {
    w = std::max(w, 0);
    h = std::max(h, 0);
    Pixmap& s = ScreenPixels();
    if (s.width != w || s.height != h) s = Pixmap(w, h, kBlack);
    Pending().count = 0;
    DrawState& st = State();
    st.view_x = 0;
    st.view_y = 0;
    st.view_w = w;
    st.view_h = h;
    st.inside_for_w = -1;
}

void SetColor(int r, int g, int b) {
    DrawState& st = State();
    st.r = ClampByte(r);
    st.g = ClampByte(g);
    st.b = ClampByte(b);
    st.ink_ready = false;
}
void GetColor(int& r, int& g, int& b) {
    const DrawState& st = State();
    r = st.r;
    g = st.g;
    b = st.b;
}
void SetAlpha(float a) {
    if (!(a > 0.0f)) a = 0.0f;  // NaN as well
    if (a > 1.0f) a = 1.0f;
    State().alpha = a;
    State().ink_ready = false;
}
float GetAlpha() { return State().alpha; }
void SetBlend(Blend b) {
    State().blend = b;
    State().ink_ready = false;
}
Blend GetBlend() { return State().blend; }
void SetScale(float sx, float sy) {
    State().scale_x = sx;
    State().scale_y = sy;
}
void GetScale(float& sx, float& sy) {
    sx = State().scale_x;
    sy = State().scale_y;
}
void SetRotation(float degrees) {
    DrawState& st = State();
    st.rotation = degrees;
    DegreesCosSin(degrees, st.cos_r, st.sin_r);
}
float GetRotation() { return State().rotation; }
void SetOrigin(float x, float y) {
    State().origin_x = x;
    State().origin_y = y;
}
void GetOrigin(float& x, float& y) {
    x = State().origin_x;
    y = State().origin_y;
}
void SetHandle(float x, float y) {
    State().handle_x = x;
    State().handle_y = y;
}
void GetHandle(float& x, float& y) {
    x = State().handle_x;
    y = State().handle_y;
}
void SetViewport(int x, int y, int w, int h) {
    DrawState& st = State();
    st.view_x = x;
    st.view_y = y;
    st.view_w = std::max(w, 0);
    st.view_h = std::max(h, 0);
    st.inside_for_w = -1;
}
void GetViewport(int& x, int& y, int& w, int& h) {
    const DrawState& st = State();
    x = st.view_x;
    y = st.view_y;
    w = st.view_w;
    h = st.view_h;
}
void SetLineWidth(float w) { State().line_width = w; }
float GetLineWidth() { return State().line_width; }
void SetClsColor(int r, int g, int b) {
    DrawState& st = State();
    st.cls_r = ClampByte(r);
    st.cls_g = ClampByte(g);
    st.cls_b = ClampByte(b);
}

void Cls() {
    // The viewport's pixels inside the screen, in the clear colour, opaque:
    // marked to wait (see PendingClear).
    const DrawState& st = State();
    Pixmap& screen = ScreenPixels();
    const long long x0 = std::max(st.view_x, 0), y0 = std::max(st.view_y, 0);
    const long long x1 = std::min<long long>((long long)st.view_x + st.view_w, screen.width);
    const long long y1 = std::min<long long>((long long)st.view_y + st.view_h, screen.height);
    if (x0 >= x1 || y0 >= y1) return;
    const Pixel colour = MakePixel(255, st.cls_r, st.cls_g, st.cls_b);
    PendingClear& p = Pending();
    if (p.count && (p.colour != colour || p.x0 != int(x0) || p.x1 != int(x1) || p.count >= PendingClear::MAX_BANDS - 1))
        SettleAll();
    // The rows join the waiting ones (cleared twice, they would look the same).
    if (p.count) EndWait(int(y0), int(y1), int(x0), int(x1));
    p.colour = colour;
    p.x0 = int(x0);
    p.x1 = int(x1);
    p.bands[p.count++] = PendingClear::Band{int(y0), int(y1)};
}

void ResetDrawState() {
    DrawState& st = State();
    st.r = st.g = st.b = 255;
    st.alpha = 1.0f;
    st.blend = Blend::Alpha;
    st.ink_ready = false;
    st.scale_x = st.scale_y = 1.0f;
    SetRotation(0.0f);
    st.origin_x = st.origin_y = 0.0f;
    st.handle_x = st.handle_y = 0.0f;
    st.view_x = st.view_y = 0;
    st.view_w = ScreenPixels().width;
    st.view_h = ScreenPixels().height;
    st.inside_for_w = -1;
    st.line_width = 1.0f;
    st.font = nullptr;
}

// ---------------------------------------------------------------------------
// Shapes

void Plot(float x, float y) {
    const DrawState& st = State();
    // Of the placement settings only the origin applies, so a plot is one pixel at any scale.
    // Floor sends -0.5 to pixel -1, where a cast would pull it onto pixel 0.
    float px = std::floor(st.origin_x + x), py = std::floor(st.origin_y + y);
    FillRect(Screen(), CurrentClip(), px, py, px + 1, py + 1, CurrentPaint());
}

void DrawRect(float x, float y, float w, float h) {
    const DrawState& st = State();
    Affine m = PlaceMap(x, y, st.handle_x, st.handle_y);
    float q[8];
    Apply(m, 0, 0, q[0], q[1]);
    Apply(m, w, 0, q[2], q[3]);
    Apply(m, w, h, q[4], q[5]);
    Apply(m, 0, h, q[6], q[7]);
    // At quarter turns the edges stay parallel to the screen, so the rectangle fill can be used.
    // With no handle and unit scale, a 20x5 rectangle at (10, 10) turned by 90 degrees covers x
    // 5..10 and y 10..30.
    if ((m.b == 0 && m.c == 0) || (m.a == 0 && m.d == 0)) {
        // A turn or a negative scale can put any corner first, hence the minimum and maximum over
        // all four.
        float x0 = std::min({q[0], q[2], q[4], q[6]}), x1 = std::max({q[0], q[2], q[4], q[6]});
        float y0 = std::min({q[1], q[3], q[5], q[7]}), y1 = std::max({q[1], q[3], q[5], q[7]});
        FillRect(Screen(), CurrentClip(), x0, y0, x1, y1, CurrentPaint());
    } else {
        FillPolygon(Screen(), CurrentClip(), q, 4, CurrentPaint());
    }
}

void DrawOval(float x, float y, float w, float h) {
    const DrawState& st = State();
    FillEllipse(Screen(), CurrentClip(), PlaceMap(x, y, st.handle_x, st.handle_y), w, h, CurrentPaint());
}

void DrawOvals(const OvalLayer* ovals, int count) {
    if (!ovals || count <= 0) return;
    constexpr int kBatch = 32;
    EllipseLayer layers[kBatch];
    const DrawState& st = State();
    for (int done = 0; done < count; done += kBatch) {
        const int n = std::min(kBatch, count - done);
        for (int i = 0; i < n; ++i) {
            const OvalLayer& o = ovals[done + i];
            SetAlpha(o.alpha);
            layers[i].m = PlaceMap(o.x, o.y, st.handle_x, st.handle_y);
            layers[i].w = o.w;
            layers[i].h = o.h;
            layers[i].paint = CurrentPaint();
        }
        FillEllipses(Screen(), CurrentClip(), layers, n);
    }
}

void DrawLine(float x0, float y0, float x1, float y1) {
    const DrawState& st = State();
    // The start point is the anchor and the end is an offset from it, so scale 2 takes a line from
    // x = 10 to 20 out to 30. The line width is passed on unscaled.
    Affine m = PlaceMap(x0, y0, st.handle_x, st.handle_y);
    float ax, ay, bx, by;
    Apply(m, 0, 0, ax, ay);
    Apply(m, x1 - x0, y1 - y0, bx, by);
    // Whole coordinates name pixels: the line runs through their centres.
    StrokeLine(Screen(), CurrentClip(), ax + 0.5f, ay + 0.5f, bx + 0.5f, by + 0.5f, st.line_width, CurrentPaint());
}

void DrawPoly(const std::vector<float>& xy, float x, float y) {
    // An odd value at the end is ignored: seven numbers make three points. Fewer than three points
    // draw nothing.
    int n = int(xy.size() / 2);
    if (n < 3) return;
    const DrawState& st = State();
    Affine m = PlaceMap(x, y, st.handle_x, st.handle_y);
    std::vector<float>& buf = PolyBuffer();
    buf.resize(std::size_t(n) * 2);
    for (int i = 0; i < n; ++i) Apply(m, xy[2 * i], xy[2 * i + 1], buf[2 * i], buf[2 * i + 1]);
    FillPolygon(Screen(), CurrentClip(), buf.data(), n, CurrentPaint());
}

// ---------------------------------------------------------------------------
// Images

void DrawImage(const Image& img, float x, float y, int frame) {
    if (!ValidFrame(img, frame)) return;
    const Pixmap& pm = img->frames[std::size_t(frame)];
    if (PlainPlacing()) {
        // Unscaled and unrotated at a whole pixel: the fast blit. (The same
        // sums as PlaceMap's with a unit map.)
        const DrawState& st = State();
        int ix, iy;
        if (WholePixel(st.origin_x + x - img->handle_x, ix) && WholePixel(st.origin_y + y - img->handle_y, iy)) {
            BlitImageAt(pm, Spans(*img, frame, pm), ix, iy, CurrentInk());
            return;
        }
    }
    Affine m = PlaceMap(x, y, img->handle_x, img->handle_y);
    DrawPixmapInk(Screen(), CurrentClip(), pm, 0, 0, pm.width, pm.height, m, CurrentInk(),
                  (img->flags & FILTEREDIMAGE) != 0, FrameSpans(*img, frame));
}

void DrawImageRect(const Image& img, float x, float y, float w, float h, int frame) {
    if (!ValidFrame(img, frame)) return;
    const Pixmap& pm = img->frames[std::size_t(frame)];
    if (w == 0 || h == 0) return;
    Affine m = PlaceMap(x, y, img->handle_x, img->handle_y, w / float(pm.width), h / float(pm.height));
    DrawPixmapInk(Screen(), CurrentClip(), pm, 0, 0, pm.width, pm.height, m, CurrentInk(),
                  (img->flags & FILTEREDIMAGE) != 0, FrameSpans(*img, frame));
}

void DrawSubImageRect(const Image& img, float x, float y, float w, float h, float sx, float sy, float sw, float sh,
                      float hx, float hy, int frame) {
    if (!ValidFrame(img, frame)) return;
    if (!(sw > 0) || !(sh > 0) || w == 0 || h == 0) return;
    if (!std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(sw) || !std::isfinite(sh)) return;
    const Pixmap& pm = img->frames[std::size_t(frame)];
    // The part in whole source pixels; the map follows its corner.
    double bx0 = std::round(sx), by0 = std::round(sy);
    double bx1 = std::round(double(sx) + sw), by1 = std::round(double(sy) + sh);
    bx0 = std::clamp(bx0, 0.0, double(pm.width));
    by0 = std::clamp(by0, 0.0, double(pm.height));
    bx1 = std::clamp(bx1, 0.0, double(pm.width));
    by1 = std::clamp(by1, 0.0, double(pm.height));
    if (bx0 >= bx1 || by0 >= by1) return;
    Affine m = PlaceMap(x, y, hx, hy, w / sw, h / sh);
    float ox = float(bx0 - sx), oy = float(by0 - sy);
    m.tx += m.a * ox + m.b * oy;
    m.ty += m.c * ox + m.d * oy;
    DrawPixmapInk(Screen(), CurrentClip(), pm, int(bx0), int(by0), int(bx1 - bx0), int(by1 - by0), m, CurrentInk(),
                  (img->flags & FILTEREDIMAGE) != 0, FrameSpans(*img, frame));
}

void TileImage(const Image& img, float x, float y, int frame) {
    // Tiles are laid unscaled and unrotated, in whole pixels.
    if (!ValidFrame(img, frame)) return;
    const DrawState& st = State();
    const Pixmap& pm = img->frames[std::size_t(frame)];
    const Pixmap& screen = ScreenPixels();
    long long vx0 = std::max(st.view_x, 0), vy0 = std::max(st.view_y, 0);
    long long vx1 = std::min<long long>((long long)st.view_x + st.view_w, screen.width);
    long long vy1 = std::min<long long>((long long)st.view_y + st.view_h, screen.height);
    if (vx0 >= vx1 || vy0 >= vy1) return;
    double px = double(st.origin_x) + x - img->handle_x, py = double(st.origin_y) + y - img->handle_y;
    if (!(std::fabs(px) < 1e9) || !(std::fabs(py) < 1e9)) return;
    // The copy at (x, y) covers the pixels from ceil(p - 1/2) on.
    long long ox = (long long)std::ceil(px - 0.5), oy = (long long)std::ceil(py - 0.5);
    const long long w = pm.width, h = pm.height;
    auto floor_div = [](long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    long long tx0 = ox + floor_div(vx0 - ox, w) * w;
    long long ty0 = oy + floor_div(vy0 - oy, h) * h;
    const ClipBox clip = CurrentClip();
    const Ink& ink = CurrentInk();
    const PixmapSpans* spans = FrameSpans(*img, frame);
    for (long long ty = ty0; ty < vy1; ty += h) {
        for (long long tx = tx0; tx < vx1; tx += w) {
            // A copy is placed where its float corner would put it.
            int ix, iy;
            if (WholePixel(float(tx), ix) && WholePixel(float(ty), iy)) {
                BlitImageAt(pm, spans, ix, iy, ink);
            } else {
                Affine m;
                m.tx = float(tx);
                m.ty = float(ty);
                DrawPixmapInk(DrawTarget(), clip, pm, 0, 0, pm.width, pm.height, m, ink, false, spans);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Text

void SetImageFont(const Font& font) { State().font = font; }

Font GetImageFont() {
    const DrawState& st = State();
    return st.font ? st.font : DefaultFont();
}

void DrawText(const std::string& text, float x, float y) {
    FontData& font = CurrentFontData();
    const DrawState& st = State();
    const Affine base = PlaceMap(x, y, st.handle_x, st.handle_y);
    const Ink& ink = CurrentInk();
    const ClipBox clip = CurrentClip();
    const bool filtered = FontIsSmooth(font);
    const int ascent = FontAscent(GetImageFont()), height = FontHeight(GetImageFont());
    Pixmap& screen = Screen();
    Utf8Reader reader(text);
    char32_t c;
    int pen = 0, line = 0;
    const Glyph* prev = nullptr;
    while (reader.Next(c)) {
        if (c == '\n') {
            pen = 0;
            line += height;
            prev = nullptr;
            continue;
        }
        if (c == '\r') continue;
        const Glyph& g = FontGlyph(font, c);
        if (prev) pen += FontKerning(font, *prev, g);
        if (g.pixels.width > 0 && g.pixels.height > 0) {
            float gx = float(pen + g.left), gy = float(line + ascent - g.top);
            Affine m = base;
            m.tx += m.a * gx + m.b * gy;
            m.ty += m.c * gx + m.d * gy;
            DrawPixmapInk(screen, clip, g.pixels, 0, 0, g.pixels.width, g.pixels.height, m, ink, filtered, &g.spans);
        }
        pen += g.advance;
        prev = &g;
    }
}

// Walks the text with the same pen rules as DrawText, and the two must change together or centred
// text will drift. The result is the widest line in unscaled pixels, 0 for empty text.
int TextWidth(const std::string& text) {
    FontData& font = CurrentFontData();
    Utf8Reader reader(text);
    char32_t c;
    int pen = 0, widest = 0;
    const Glyph* prev = nullptr;
    while (reader.Next(c)) {
        if (c == '\n') {
            widest = std::max(widest, pen);
            pen = 0;
            prev = nullptr;
            continue;
        }
        if (c == '\r') continue;
        const Glyph& g = FontGlyph(font, c);
        if (prev) pen += FontKerning(font, *prev, g);
        pen += g.advance;
        prev = &g;
    }
    return std::max(widest, pen);
}

int TextHeight(const std::string& text) {
    // Counts breaks rather than filled lines: an empty text is one line high, and a break at the
    // end adds another.
    int lines = 1 + int(std::count(text.begin(), text.end(), '\n'));
    return lines * FontHeight(GetImageFont());
}

}  // namespace plat
