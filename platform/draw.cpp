// The canvas: one drawing state shared by the whole game, drawing into the
// screen pixmap through the raster core.
#include "platform/draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/raster_blit.h"
#include "platform/raster_font.h"

namespace plat {

namespace {

constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;
constexpr Pixel kBlack = 0xFF000000u;

// The state that drawing calls read. cos_r and sin_r are derived from rotation and must change
// together with it, which SetRotation takes care of. The viewport clips but does not move the
// origin.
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
};

DrawState& State() {
    static DrawState s;
    return s;
}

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

bool ValidFrame(const Image& img, int frame) {
    // The order matters: the pointer is tested before it is used, and a negative frame is refused
    // before the cast would turn it into a huge index.
    return img && frame >= 0 && std::size_t(frame) < img->frames.size() && img->frames[std::size_t(frame)].width > 0 &&
           img->frames[std::size_t(frame)].height > 0;
}

}  // namespace

Pixmap& Screen() {
    static Pixmap screen(kDefaultWidth, kDefaultHeight, kBlack);
    return screen;
}

void ResizeScreen(int w, int h) {
    w = std::max(w, 0);
    h = std::max(h, 0);
    Pixmap& s = Screen();
    // At an unchanged size the picture is kept; otherwise the new one starts black. The viewport
    // below is reset in both cases. The Pixmap object stays the same, but pointers into its pixels
    // do not survive a change of size.
    if (s.width != w || s.height != h) s = Pixmap(w, h, kBlack);
    DrawState& st = State();
    st.view_x = 0;
    st.view_y = 0;
    st.view_w = w;
    st.view_h = h;
}

void SetColor(int r, int g, int b) {
    DrawState& st = State();
    st.r = ClampByte(r);
    st.g = ClampByte(g);
    st.b = ClampByte(b);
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
}
float GetAlpha() { return State().alpha; }
void SetBlend(Blend b) { State().blend = b; }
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
    // The angle is stored as given, so 450 reads back as 450 although it draws like 90.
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
    // The position may lie outside the screen; only negative sizes are corrected, to an empty
    // viewport.
    st.view_x = x;
    st.view_y = y;
    st.view_w = std::max(w, 0);
    st.view_h = std::max(h, 0);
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
    const DrawState& st = State();
    // Clears the viewport, not the whole screen, with its own colour at full strength. Origin,
    // scale, alpha and blend of the drawing state have no influence.
    Paint p{st.cls_r, st.cls_g, st.cls_b, 1.0f, Blend::Solid};
    FillRect(Screen(), CurrentClip(), float(st.view_x), float(st.view_y), float(st.view_x) + float(st.view_w),
             float(st.view_y) + float(st.view_h), p);
}

void ResetDrawState() {
    DrawState& st = State();
    st.r = st.g = st.b = 255;
    st.alpha = 1.0f;
    st.blend = Blend::Alpha;
    st.scale_x = st.scale_y = 1.0f;
    // Goes through SetRotation so that the stored cosine and sine are reset along with the angle.
    // The clear colour is the one setting this function leaves alone.
    SetRotation(0.0f);
    st.origin_x = st.origin_y = 0.0f;
    st.handle_x = st.handle_y = 0.0f;
    st.view_x = st.view_y = 0;
    st.view_w = Screen().width;
    st.view_h = Screen().height;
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
    // Images bring their own handle; the one set by SetHandle is not used here.
    Affine m = PlaceMap(x, y, img->handle_x, img->handle_y);
    DrawPixmapSpans(Screen(), CurrentClip(), pm, 0, 0, pm.width, pm.height, m, CurrentPaint(),
                    (img->flags & FILTEREDIMAGE) != 0, FrameSpans(*img, frame));
}

void DrawImageRect(const Image& img, float x, float y, float w, float h, int frame) {
    if (!ValidFrame(img, frame)) return;
    const Pixmap& pm = img->frames[std::size_t(frame)];
    if (w == 0 || h == 0) return;
    // The wanted size becomes a stretch on top of the current scale: a 64-pixel image drawn 32
    // wide gets 0.5. A negative size mirrors the image. The handle stays in source pixels and is
    // stretched along.
    Affine m = PlaceMap(x, y, img->handle_x, img->handle_y, w / float(pm.width), h / float(pm.height));
    DrawPixmapSpans(Screen(), CurrentClip(), pm, 0, 0, pm.width, pm.height, m, CurrentPaint(),
                    (img->flags & FILTEREDIMAGE) != 0, FrameSpans(*img, frame));
}

void DrawSubImageRect(const Image& img, float x, float y, float w, float h, float sx, float sy, float sw, float sh,
                      float hx, float hy, int frame) {
    if (!ValidFrame(img, frame)) return;
    // Written as !(sw > 0) so that NaN is refused too. Zero sizes would flatten the map to a line.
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
    // When the part was rounded or cut at the image's edge, the map moves by the same amount. With
    // sx = -4 and a stretch of 2, bx0 is 0 and ox is 4, so drawing starts 8 pixels further along
    // and the visible pixels stay where the full part would have put them.
    float ox = float(bx0 - sx), oy = float(by0 - sy);
    m.tx += m.a * ox + m.b * oy;
    m.ty += m.c * ox + m.d * oy;
    DrawPixmapSpans(Screen(), CurrentClip(), pm, int(bx0), int(by0), int(bx1 - bx0), int(by1 - by0), m,
                    CurrentPaint(), (img->flags & FILTEREDIMAGE) != 0, FrameSpans(*img, frame));
}

void TileImage(const Image& img, float x, float y, int frame) {
    // Tiles are laid unscaled and unrotated, in whole pixels.
    if (!ValidFrame(img, frame)) return;
    const DrawState& st = State();
    const Pixmap& pm = img->frames[std::size_t(frame)];
    Pixmap& screen = Screen();
    // The visible area is viewport and screen combined, in 64 bits so that adding position and
    // size cannot overflow.
    long long vx0 = std::max(st.view_x, 0), vy0 = std::max(st.view_y, 0);
    long long vx1 = std::min<long long>((long long)st.view_x + st.view_w, screen.width);
    long long vy1 = std::min<long long>((long long)st.view_y + st.view_h, screen.height);
    if (vx0 >= vx1 || vy0 >= vy1) return;
    double px = double(st.origin_x) + x - img->handle_x, py = double(st.origin_y) + y - img->handle_y;
    // Refuses NaN and far-off positions, which keeps the conversion to whole numbers below within
    // range.
    if (!(std::fabs(px) < 1e9) || !(std::fabs(py) < 1e9)) return;
    // The copy at (x, y) covers the pixels from ceil(p - 1/2) on.
    long long ox = (long long)std::ceil(px - 0.5), oy = (long long)std::ceil(py - 0.5);
    const long long w = pm.width, h = pm.height;
    // Rounds down for negative values as well, where plain division rounds towards zero: -1 over
    // 16 gives -1, not 0.
    auto floor_div = [](long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    // Finds the last tile start at or before the left edge. With ox = 10, w = 16 and vx0 = 0 the
    // quotient is -1 and the tiles start at -6, so no gap is left.
    long long tx0 = ox + floor_div(vx0 - ox, w) * w;
    long long ty0 = oy + floor_div(vy0 - oy, h) * h;
    ClipBox clip = CurrentClip();
    Paint paint = CurrentPaint();
    const PixmapSpans* spans = FrameSpans(*img, frame);
    for (long long ty = ty0; ty < vy1; ty += h) {
        for (long long tx = tx0; tx < vx1; tx += w) {
            Affine m;
            m.tx = float(tx);
            m.ty = float(ty);
            DrawPixmapSpans(screen, clip, pm, 0, 0, pm.width, pm.height, m, paint, false, spans);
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
    // One map serves the whole text, so scale and rotation act on it as a block around the handle.
    // Pen and line below are in unscaled font pixels.
    const Affine base = PlaceMap(x, y, st.handle_x, st.handle_y);
    const Paint paint = CurrentPaint();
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
        // Kerning belongs to a pair of neighbours, so prev is cleared at a line break and the
        // first glyph of a line is not shifted.
        if (prev) pen += FontKerning(font, *prev, g);
        if (g.pixels.width > 0 && g.pixels.height > 0) {
            // y names the top of the first line; the baseline lies ascent below it. With an ascent
            // of 12, a glyph whose top is 9 starts at row 3.
            float gx = float(pen + g.left), gy = float(line + ascent - g.top);
            Affine m = base;
            m.tx += m.a * gx + m.b * gy;
            m.ty += m.c * gx + m.d * gy;
            DrawPixmapSpans(screen, clip, g.pixels, 0, 0, g.pixels.width, g.pixels.height, m, paint, filtered,
                            &g.spans);
        }
        // Outside the pixel check, so glyphs without a picture, such as a space, still move the
        // pen.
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
