// Writes the placeholder asset set: every picture, sound, particle description and font
// the game names, from the manifest (name, width, height, drawing, purpose).
//
//   make_placeholders <manifest.tsv> <output folder> <font.ttf> <font licence>
//
// Pictures are flat drawings with a 2 px outline and their file stem written on them, in
// the colour their name gives. Sounds are short WAV tones saved under the names the game
// plays (the audio decoder reads the data, not the extension). Particle descriptions are
// XML property lists. The manifest is copied beside them for the engine's stand-ins.
#include <SDL.h>
#include <SDL_ttf.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Image.h"
#include "tools/placeholders/Canvas.h"
#include "tools/placeholders/Encode.h"

namespace placeholders {

namespace fs = std::filesystem;
// Path of the font used for the words on the pictures. main() sets it before the first drawing;
// label() and drawPicture() read it.
std::string g_font;

// Renders the string at falling sizes until it fits, then uses the glyphs' alpha as coverage for
// blend(). A font that won't open or a failed render leaves the canvas as it was, with no error
// reported.
void Canvas::text(const std::string& s, float cx, float cy, int size, Rgba c, float maxWidth,
                  const std::string& font) {
    // Integer steps of four fifths: 40 is tried as 40, 32, 25, 20, 16, 12, 9 and 7. At exactly 7
    // the text is drawn whatever its width; a starting size below 7 draws nothing.
    for (; size >= 7; size = size * 4 / 5) {
        TTF_Font* f = TTF_OpenFont(font.c_str(), size);
        if (!f) return;
        // White is a neutral choice, since the loop below reads just the alpha byte and takes the
        // colour from c.
        SDL_Surface* surface = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{255, 255, 255, 255});
        TTF_CloseFont(f);
        if (!surface) return;
        if (surface->w > maxWidth && size > 7) {
            SDL_FreeSurface(surface);
            continue;
        }
        // SDL_PIXELFORMAT_RGBA32 puts the bytes in R, G, B, A order in memory on any machine, so
        // the alpha is at offset 3 below.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!rgba) return;
        int ox = int(cx - rgba->w / 2.0f), oy = int(cy - rgba->h / 2.0f);
        for (int y = 0; y < rgba->h; ++y)
            for (int x = 0; x < rgba->w; ++x) {
                // Rows are pitch bytes apart, which may be more than 4 * w, so the row offset must
                // not be worked out from the width.
                uint8_t a = static_cast<uint8_t*>(rgba->pixels)[y * rgba->pitch + x * 4 + 3];
                // Glyph pixels beyond the canvas are dropped by blend(), so ox and oy may be
                // negative. The alpha of c still counts, as blend() multiplies it by this
                // coverage.
                blend(ox + x, oy + y, c, a / 255.0f);
            }
        SDL_FreeSurface(rgba);
        return;
    }
}

namespace {

// No alpha is given here, so Rgba's default of 255 makes these colours opaque; drawings that need
// a tint take withAlpha().
const Rgba kGreen{90, 190, 80}, kPink{245, 130, 180}, kPurple{150, 95, 200}, kRed{220, 60, 55},
    kYellow{250, 210, 60}, kCream{255, 245, 215}, kKernel{240, 180, 40}, kInk{40, 35, 50},
    kWhite{255, 255, 255}, kSteel{170, 180, 190}, kWood{170, 115, 65}, kSkin{250, 205, 165};

// FNV-1a over the bytes, with the wrap-around of unsigned arithmetic as part of the method. It
// gives the same value on each run and platform, which std::hash does not promise, so colours,
// scatter and tones stay the same when the assets are made again.
uint32_t hash(const std::string& s) {
    uint32_t h = 2166136261u;
    // Reading as unsigned char keeps bytes above 127 positive, so the result doesn't depend on
    // whether plain char is signed.
    for (unsigned char ch : s) h = (h ^ ch) * 16777619u;
    return h;
}

std::string stemOf(const std::string& name) {
    // The last dot counts: "a.b.png" gives "a.b". A name without a dot is its own stem.
    auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The colour a name asks for, else a friendly colour picked from the name.
Rgba colourOf(const std::string& name) {
    // The first match wins, so a name holding both "pink" and "red" is pink. These are plain
    // substring tests: "red" also matches in the middle of a longer word.
    if (name.find("green") != std::string::npos) return kGreen;
    if (name.find("pink") != std::string::npos) return kPink;
    if (name.find("purple") != std::string::npos) return kPurple;
    if (name.find("red") != std::string::npos) return kRed;
    if (name.find("yellow") != std::string::npos || name.find("Yellow") != std::string::npos) return kYellow;
    static const Rgba palette[] = {{80, 160, 230},  {250, 150, 60}, {110, 200, 170}, {230, 100, 130},
                                   {160, 130, 220}, {120, 190, 90}, {240, 190, 70},  {90, 180, 210}};
    // The hash takes the whole name with its extension. The 8 must equal the number of palette
    // entries, or the index leaves the array or misses some colours.
    return palette[hash(name) % 8];
}

// A colour variant for numbered families (designs, stickers).
int numberIn(const std::string& stem) {
    // Digits from anywhere in the stem are run together into one number: "scene4_spatula1" gives
    // 41, not 1. A stem without digits gives 0. Callers that compare the result with small numbers
    // need stems holding no other digits.
    int n = 0;
    for (char ch : stem)
        if (ch >= '0' && ch <= '9') n = n * 10 + (ch - '0');
    return n;
}

// The word on a button: "BT_Level_MoreApps" -> "More Apps", "BT_rate-us" -> "rate us".
std::string buttonWord(const std::string& stem) {
    // The lookup needs the exact stem, case included. A stem that isn't listed is returned
    // unchanged, so a new button shows its file stem until it gets an entry here;
    // BT_Level_MoreApps comes out as "More".
    static const std::map<std::string, std::string> words = {{"BT_Sound", "Sound"},
                                                             {"BT_Mute", "Mute"},
                                                             {"BT_Home", "Home"},
                                                             {"BT_Level_MoreApps", "More"},
                                                             {"BT_Level_Next", "Next"},
                                                             {"BT_camera", "Photo"},
                                                             {"BT_Menu", "Menu"},
                                                             {"BT_Info", "Info"},
                                                             {"BT_Share", "Share"},
                                                             {"BT_rateus", "Rate"},
                                                             {"BT_rateus_splash", "Rate us"},
                                                             {"BT_facebook", "Page"},
                                                             {"BT_twitter", "Blog"},
                                                             {"BT_youtube", "Video"},
                                                             {"BT_sticker", "Sticker"},
                                                             {"BT_fruits", "Fruit"},
                                                             {"BT_candy", "Candy"},
                                                             {"BT_box", "Box"},
                                                             {"privacy", "Privacy"},
                                                             {"BT_yes", "Yes"},
                                                             {"BT_no", "No"},
                                                             {"BT_not_now", "Not now"},
                                                             {"BT_rate-us", "Rate us"},
                                                             {"BT_Close", "X"},
                                                             {"web_close", "X"},
                                                             {"play_1", "PLAY"},
                                                             {"play_2", "Play!"},
                                                             {"BT_Level_1_2", "Colour"},
                                                             {"BT_Level_2_2", "Plain"},
                                                             {"tap_to_eat", "Tap to eat"},
                                                             {"game_box", "Game"},
                                                             {"game_box1", "Game"},
                                                             {"BT_get_it", "Get it"}};
    auto it = words.find(stem);
    return it != words.end() ? it->second : stem;
}

// Writes the stem centred across the picture, with 3 px free on either side. A negative cy stands
// for the default row, 12 px above the bottom edge.
void label(Canvas& c, const std::string& stem, float cy = -1, int size = 14) {
    // Pictures under 40 x 24 get no label.
    if (c.width() < 40 || c.height() < 24) return;
    c.text(stem, c.width() / 2.0f, cy < 0 ? c.height() - 12.0f : cy, size, kInk, c.width() - 6.0f, g_font);
}

// Node space (origin bottom-left, y up) to image rows.
float row(const Canvas& c, float y) {
    // The flip is its own inverse and works on edges, not pixel indices: on a 260 high canvas y =
    // 205 becomes 55, and y = 0 becomes 260, just past the last row. For a box whose top is known
    // in y-up units, pass that top and draw downwards.
    return float(c.height()) - y;
}

// The machine's kettle on the machine canvas (y up): a tall pot whose open mouth reaches
// the drop zone (295, 50 from the top, 100 wide) and whose bottom holds the kernels' rest
// spots (x 157-282, y 231-296); the kernels start inside it at (284, 436).
constexpr float kKettleX = 250, kKettleY = 395, kKettleRx = 160, kKettleRy = 205;
// Centre of the mouth in the same y-up units, 15 below the kettle's top at 395 + 205 = 600. With
// the mouth's half height of 15 its upper edge touches that top.
constexpr float kKettleMouthX = 265, kKettleMouthY = 585;
// The shovel's scooping tip on its 230x420 canvas (y down): where the box scene's tip test
// (a box 80 wide near the lower left of the turned shovel's bounds) falls.
constexpr float kShovelTipX = 58, kShovelTipY = 376;

// w and h are full sizes, outline included. At 4 px or less the 2 px outline uses up the whole
// radius and the kernel is a plain dark spot.
void drawKernel(Canvas& c, float cx, float cy, float w, float h, Rgba col) {
    c.outlinedEllipse(cx, cy, w / 2, h / 2, col);
    c.ellipse(cx - w * 0.15f, cy - h * 0.18f, w * 0.14f, h * 0.12f, col.lighter(0.6f));
}

void drawPopcorn(Canvas& c, float cx, float cy, float r, Rgba col) {
    // Each lump is an x offset, a y offset and a radius, all as fractions of r.
    const float off[6][3] = {{0, 0, 0.55f},         {-0.45f, -0.2f, 0.4f}, {0.45f, -0.2f, 0.4f},
                             {-0.3f, 0.35f, 0.38f}, {0.3f, 0.35f, 0.38f},  {0, -0.45f, 0.35f}};
    // The dark, 2 px larger lumps go down in a pass of their own. With dark and light drawn lump
    // by lump, outlines would cut through the middle of the piece; this way they show just round
    // its outside.
    for (const auto& o : off)
        c.ellipse(cx + o[0] * r, cy + o[1] * r, o[2] * r + 2, o[2] * r + 2, col.darker());
    for (const auto& o : off) c.ellipse(cx + o[0] * r, cy + o[1] * r, o[2] * r, o[2] * r, col);
    c.ellipse(cx - 0.2f * r, cy - 0.25f * r, 0.15f * r, 0.12f * r, col.lighter(0.7f));
}

// The 45 kernel points of a cob lying at (398, 686), design units.
const float kCobPoints[45][2] = {
    {221, 719}, {253, 727}, {291, 731}, {319, 732}, {351, 733}, {385, 730}, {413, 733}, {444, 733},
    {471, 729}, {497, 730}, {525, 727}, {553, 721}, {575, 719}, {603, 708}, {207, 682}, {239, 680},
    {271, 683}, {301, 687}, {338, 685}, {370, 687}, {399, 687}, {431, 683}, {465, 682}, {494, 687},
    {524, 683}, {549, 683}, {565, 684}, {592, 680}, {607, 679}, {219, 647}, {248, 645}, {278, 645},
    {304, 644}, {330, 651}, {361, 644}, {387, 648}, {416, 650}, {446, 647}, {471, 645}, {491, 648},
    {510, 644}, {536, 650}, {557, 655}, {575, 655}, {595, 656}};

// Image position of cob kernel k on the 440x120 cob canvas.
void cobPoint(const Canvas& c, int k, float& x, float& y) {
    // The points are measured from the cob's own centre (398, 686) and carried to the canvas
    // centre without scaling. Point 0 at (221, 719) on 440x120 gives x = 220 - 177 = 43 and y =
    // 120 - (60 + 33) = 27. k must be 0 to 44, as nothing checks it.
    x = c.width() / 2.0f + (kCobPoints[k][0] - 398);
    y = row(c, c.height() / 2.0f + (kCobPoints[k][1] - 686));
}

// The bowls' mouth lies near the top of their 380x260 canvas, so that the bowl's
// outline is its hit box: the cob is laid on the scraping bowl's back rim (the cob's
// place zone is the canvas's top band), the big bowl is held up over a small bowl by its
// rim, and the kernel places (up to 245 of 260 from the bottom) and the stirring area
// lie inside, below the rim.
constexpr float kBowlRim = 0.14f, kBowlMouth = 0.1f, kBowlFront = 0.6f;

// The body of a bowl: the lower half of a wide ellipse under the rim. The distance
// function of Canvas::shape (negative inside).
float bowlBody(float w, float h, float x, float y) {
    float rim = h * kBowlRim;
    // Above the rim the distance is simply the height over it, which cuts the ellipse flat along
    // that line.
    if (y < rim) return rim - y;
    // The ellipse is centred on the rim line, so its lower half is the bowl. On 380x260 the rim is
    // at 36.4 and the half axes are 188 and 221.6; the bottom centre (190, 258) gives ny = 1 and
    // so distance 0.
    float nx = (x - w / 2) / (w / 2 - 2), ny = (y - rim) / (h - rim - 2);
    // The ratio is scaled by half the height to come near pixels, which shape() needs for its soft
    // edge; it is not an exact distance.
    return (std::sqrt(nx * nx + ny * ny) - 1) * h * 0.5f;
}

// The order builds the depth: the mouth ellipse, its darker inside, then the body, which starts at
// the rim line and covers the mouth's lower half, and last the light strip along the rim.
void drawBowl(Canvas& c, Rgba col) {
    float w = float(c.width()), h = float(c.height());
    c.outlinedEllipse(w / 2, h * kBowlRim, w / 2 - 2, h * kBowlMouth, col.darker(0.8f));  // mouth / inside
    c.ellipse(w / 2, h * kBowlRim, w / 2 - 14, h * kBowlMouth * 0.75f, col.darker(0.55f));
    c.shape(0, h * kBowlRim, w, h, col, [=](float x, float y) { return bowlBody(w, h, x, y); });
    c.rect(6, h * kBowlRim, w - 12, 6, col.lighter(0.5f));
}

// A hand with its forefinger out: the fingertip at (tipX, tipY), the finger running back
// along (dx, dy) (a unit vector) to the fist and the cuff.
void drawHand(Canvas& c, float tipX, float tipY, float dx, float dy) {
    const float finger = 62, thick = 24;
    // The finger's round end is the tip: its segment starts half a thickness inside.
    float ax = tipX + dx * thick / 2, ay = tipY + dy * thick / 2;
    // Distances back from the tip: 62 to the finger's end, 92 to the fist's centre and 140 to the
    // cuff's end. The fist's radius of 40 reaches from 52 to 132, so the finger's end and the
    // cuff's start both lie within it and no gap shows.
    float kx = tipX + dx * finger, ky = tipY + dy * finger;
    float fx = tipX + dx * (finger + 30), fy = tipY + dy * (finger + 30);
    float cx = tipX + dx * (finger + 78), cy = tipY + dy * (finger + 78);
    // The cuff goes down first because the fist has to cover its rounded near end.
    c.line(fx, fy, cx, cy, 50, kPurple.darker());  // cuff
    c.line(fx, fy, cx, cy, 44, kPurple);
    c.outlinedEllipse(fx, fy, 40, 40, kSkin, 3);  // fist
    // The outline line is 28 thick and the fill 22, so round the tip they reach 14 and 11 from a
    // point 12 inside: the outline ends 2 px beyond (tipX, tipY) and the fill 1 px short of it.
    c.line(ax, ay, kx, ky, thick + 4, kSkin.darker());
    c.line(ax, ay, kx, ky, thick - 2, kSkin);
    // Folded fingers beside the forefinger.
    c.ellipse(fx - dy * 22 + dx * -12, fy + dx * 22 + dy * -12, 14, 14, kSkin.darker());
    // The same spot as the dark disc before it, 3 px smaller. (-dy, dx) is the finger's direction
    // turned a quarter, so the spot lies 22 to one side of the fist's centre and 12 towards the
    // tip.
    c.ellipse(fx - dy * 22 + dx * -12, fy + dx * 22 + dy * -12, 11, 11, kSkin);
}

// The pointing hand is drawn at 0.7 scale and turned 210 degrees clockwise by the hints,
// which place it above the thing meant (a cob, a tool, the shovel: most 100 layer units
// above). Its fingertip is drawn where that turn and scale bring it 100 units straight
// below the hand's centre; the finger points up-left in the picture.
void drawPointingHand(Canvas& c) {
    // 100 units on screen are 100 / 0.7 = 142.9 picture pixels, because the hint is shown at 0.7
    // scale.
    const float turn = 210 * 3.14159265f / 180, reach = 100 / 0.7f;
    // Straight down on screen, turned back by the hint's rotation, in picture pixels.
    float tipX = c.width() / 2.0f - reach * std::sin(turn - 3.14159265f);
    // With 30 degrees left after taking off the half turn, the tip lies 71.4 left of and 123.7
    // above the centre. Scaled by 0.7 and turned 210 degrees clockwise, that offset becomes (0,
    // 100), straight down. A change of the hint's turn or scale must be made here too.
    float tipY = c.height() / 2.0f - reach * std::cos(turn - 3.14159265f);
    // Equals reach, so it is never 0 and the division below gives a unit vector.
    float len = std::hypot(c.width() / 2.0f - tipX, c.height() / 2.0f - tipY);
    // The hand runs back from the tip towards the canvas centre. The cuff ends 140 along that
    // line, a little short of the centre at 142.9.
    drawHand(c, tipX, tipY, (c.width() / 2.0f - tipX) / len, (c.height() / 2.0f - tipY) / len);
}

// The tapping hint stands unturned at the control's own spot: the fingertip at the
// picture's centre in the pressed frame, a little above it in the raised one.
void drawTappingHand(Canvas& c, bool pressed) {
    // A unit vector 60 degrees below the horizontal: the hand lies to the lower right of its tip.
    const float dx = 0.5f, dy = 0.866f;
    // The raised frame moves the whole hand 12 px against that direction, about 6 left and 10.4
    // up, so alternating the two frames looks like a tap.
    float lift = pressed ? 0 : 12;
    drawHand(c, c.width() / 2.0f - dx * lift, c.height() / 2.0f - dy * lift, dx, dy);
}

// Draws one picture by its drawing kind.
void drawPicture(Canvas& c, const std::string& name, const std::string& kind) {
    // The kind picks the branch, while the name or stem settles colour, number and wording within
    // it. The branches are tried from the top and the first match wins, so an exact kind must
    // stand before a prefix that also fits it, as "hand:point" does before "hand".
    const std::string stem = stemOf(name);
    const Rgba col = colourOf(name);
    const float w = float(c.width()), h = float(c.height());
    auto is = [&](const char* k) { return kind == k; };
    // rfind with position 0 can match just at the start, which makes it a prefix test.
    auto starts = [&](const char* k) { return kind.rfind(k, 0) == 0; };
    if (is("bg")) {
        for (int y = 0; y < c.height(); ++y) {
            float t = float(y) / h;
            Rgba a = col.lighter(0.6f), b = col.lighter(0.15f);
            // Rectangles one pixel high on whole rows get full coverage, so the gradient has no
            // seams. The channel differences are worked out as int before scaling, so a channel
            // may fall as well as rise down the picture.
            c.rect(0, float(y), w, 1,
                   {uint8_t(a.r + (b.r - a.r) * t), uint8_t(a.g + (b.g - a.g) * t),
                    uint8_t(a.b + (b.b - a.b) * t), 255});
        }
        for (int i = 0; i < 9; ++i) {
            // A letter added to the stem gives each bubble its own hash. Its low part sets x and
            // the radius, the bits from 10 up set y, so the pattern is fixed for a given stem.
            // Centres spread over 768 x 1024, and what falls outside a smaller canvas is clipped.
            uint32_t r = hash(stem + char('a' + i));
            c.ellipse(float(r % 768), float((r >> 10) % 1024), 30 + float(r % 50), 30 + float(r % 50),
                      kWhite.withAlpha(50));
        }
        c.text(stem, w / 2, 40, 30, col.darker(0.5f), w - 20, g_font);
    } else if (is("black")) {
        c.rect(0, 0, w, h, {0, 0, 0, 255});
    } else if (starts("border:")) {
        // The width follows the 7 characters of "border:" and must be a number, or std::stof
        // throws.
        float b = std::stof(kind.substr(7));
        c.rect(0, 0, w, h, kWhite);
        // Erase mode cuts the middle out of the white sheet and leaves a frame b wide; the colour
        // passed along is not used. The steel lines after it mark the outer edge.
        c.roundRect(b, b, w - 2 * b, h - 2 * b, 0, kWhite, true);
        c.rect(0, 0, w, 2, kSteel);
        c.rect(0, h - 2, w, 2, kSteel);
        c.rect(0, 0, 2, h, kSteel);
        c.rect(w - 2, 0, 2, h, kSteel);
    } else if (is("counter")) {
        c.rect(0, 0, w, h, kWood);
        for (int i = 1; i < 8; ++i) c.rect(0, h * float(i) / 8, w, 3, kWood.darker(0.8f));
        c.rect(0, 0, w, 24, kWood.lighter(0.3f));
        label(c, stem, h - 30, 20);
    } else if (is("button") || is("panel") || is("icon") || is("thumb") || is("banner") || is("bar") ||
               starts("maker")) {
        // The corner radius is fixed at 24 for the large forms and a quarter of the shorter side
        // for the rest. A bar replaces it with half its height, which makes the ends round.
        float r = is("panel") || starts("maker") ? 24 : std::min(w, h) / 4;
        if (is("bar")) r = h / 2;
        // Starting 1 px in leaves room for the soft edge inside the canvas.
        c.outlinedRoundRect(1, 1, w - 2, h - 2, r, is("bar") ? kInk.lighter(0.3f) : col, 3);
        // A faint white strip over the upper third acts as gloss. It goes on before the words, so
        // it doesn't fade them.
        c.roundRect(6, 5, w - 12, h * 0.35f, r * 0.8f, kWhite.withAlpha(60));
        // The star is the backing for the number written at the same height further down.
        if (is("thumb")) c.star(w / 2, h * 0.42f, std::min(w, h) * 0.28f, col.lighter(0.6f));
        // The quit form's question, so that its Yes and No read as answers.
        if (stem == "Alert_Exit2") c.text("Quit the game?", w / 2, h * 0.45f, 34, kInk, w - 40, g_font);
        if (starts("maker")) {
            // The kind's last character is taken as the digit: "maker2" gives 2. Anything other
            // than 1 or 2 there gets the third drawing.
            int m = kind.back() - '0';
            Rgba body = m == 1 ? kSteel : m == 2 ? kRed : kWhite;
            if (m == 1) {
                c.outlinedRoundRect(w * 0.15f, h * 0.55f, w * 0.7f, h * 0.25f, 16, kInk.lighter(0.4f));
                c.outlinedEllipse(w * 0.45f, h * 0.5f, w * 0.3f, h * 0.08f, body);
                c.line(w * 0.7f, h * 0.5f, w * 0.92f, h * 0.45f, 14, kInk);
            } else if (m == 2) {
                c.outlinedRoundRect(w * 0.2f, h * 0.2f, w * 0.6f, h * 0.62f, 20, body);
                c.outlinedRoundRect(w * 0.27f, h * 0.27f, w * 0.46f, h * 0.3f, 10, kCream.withAlpha(230));
            } else {
                c.outlinedEllipse(w * 0.5f, h * 0.5f, w * 0.35f, h * 0.22f, {200, 230, 255, 200});
                c.outlinedRoundRect(w * 0.2f, h * 0.62f, w * 0.6f, h * 0.14f, 10, kPurple);
            }
            // Six pieces in a row from 0.3 to 0.7 of the width, drawn after the machine so that
            // they lie over it.
            for (int i = 0; i < 6; ++i) drawPopcorn(c, w * (0.3f + 0.08f * i), h * 0.35f, 16, kCream);
        }
        std::string word = is("button") ? buttonWord(stem) : stem;
        // Buttons carry their word in the middle, thumbs 14 px above the bottom to clear the star,
        // and the others near the top, at 34 px or at half the height when that is less.
        float cy = is("button") ? h / 2 : (is("thumb") ? h - 14 : std::min(34.0f, h / 2));
        // A button's text starts at 38% of its height with a cap of 40: a 60 px button starts at
        // size 22. Canvas::text() then shrinks it if the word is too wide.
        c.text(word, w / 2, cy, is("button") ? int(std::min(h * 0.38f, 40.0f)) : 18, kInk, w - 10, g_font);
        if (is("thumb")) c.text(std::to_string(numberIn(stem)), w / 2, h * 0.42f, 22, kInk, w, g_font);
    } else if (is("glow")) {
        c.ellipse(w / 2, h / 2, w / 2, h / 2, kYellow.withAlpha(160));
        // Erasing an ellipse 10 px smaller leaves a ring with a see-through middle.
        c.ellipse(w / 2, h / 2, w / 2 - 10, h / 2 - 10, kYellow, true);
    } else if (is("title")) {
        c.outlinedRoundRect(4, h * 0.2f, w - 8, h * 0.6f, h * 0.3f, kYellow, 4);
        // The loading title is the game's title too: the final photo wears it as a stamp.
        c.text("Popcorn Maker", w / 2, h / 2, int(h * 0.22f), kRed, w - 30, g_font);
    } else if (starts("overlay:title")) {
        // Numbers without a case here, such as 1 and 4, leave the overlay fully transparent. The
        // number comes from all digits in the stem, so the stem may hold no other ones.
        int n = numberIn(stem);
        if (n == 2) drawPopcorn(c, w * 0.12f, h * 0.25f, 40, kCream);
        if (n == 3) c.star(w * 0.88f, h * 0.22f, 34, kPink);
        if (n == 5) c.outlinedEllipse(w * 0.8f, h * 0.82f, 30, 22, kWhite);
        if (n == 6) c.outlinedRoundRect(w * 0.8f - 30, h * 0.82f - 4, 60, 8, 4, kWhite);
    } else if (is("round") || is("ring")) {
        c.outlinedEllipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1, col, 3);
        // A ring loses its middle and keeps a 12 px band. A round gets a white needle from near
        // the top to the centre instead, which makes a turn of the picture visible.
        if (is("ring"))
            c.ellipse(w / 2, h / 2, w / 2 - 12, h / 2 - 12, col, true);
        else
            c.rect(w / 2 - 3, 4, 6, h / 2 - 4, kWhite);
    } else if (is("glass")) {
        c.outlinedRoundRect(w * 0.2f, h * 0.2f, w * 0.6f, h * 0.78f, 12, {255, 170, 60, 230}, 3);
        // The straw is drawn over the glass and the drink's surface over the straw, so it seems to
        // stand in the drink.
        c.line(w * 0.55f, h * 0.25f, w * 0.8f, 4, 8, kPink);
        c.ellipse(w / 2, h * 0.2f, w * 0.3f, h * 0.04f, kWhite.withAlpha(200));
    } else if (is("popcorn")) {
        // Cream is for names holding "normal" or starting with "popcorn_"; other pieces take a
        // light form of their name's colour.
        Rgba pc = name.find("normal") != std::string::npos || name.rfind("popcorn_", 0) == 0
                      ? kCream
                      : col.lighter(0.35f);
        drawPopcorn(c, w / 2, h / 2, std::min(w, h) * 0.42f, pc);
    } else if (is("rays")) {
        for (int i = 0; i < 16; ++i) {
            // Sixteen rays at 22.5 degrees each. Odd ones have alpha 90 and even ones 150, and
            // since they overlap round the centre the picture is denser there.
            float a = float(i) * 3.14159f / 8;
            c.line(w / 2, h / 2, w / 2 + std::cos(a) * w / 2, h / 2 + std::sin(a) * h / 2, w * 0.09f,
                   kYellow.withAlpha(i % 2 ? 90 : 150));
        }
    } else if (is("barfill")) {
        c.outlinedRoundRect(0, 0, w, h, h / 2, kGreen);
    } else if (starts("window:")) {
        float ww = 0, wh = 0, up = 0;
        // The three numbers after "window:" are the hole's width, its height and how far it sits
        // above the centre. A field that can't be read stays 0.
        std::sscanf(kind.c_str() + 7, "%f,%f,%f", &ww, &wh, &up);
        c.outlinedRoundRect(1, 1, w - 2, h - 2, 20, col, 3);
        // "window:300,200,40" on a 500x600 canvas clears x 100 to 400 and y 160 to 360. Erasing
        // comes after the panel, as it can remove just what is already drawn.
        c.roundRect(w / 2 - ww / 2, h / 2 - up - wh / 2, ww, wh, 12, kWhite, true);
        label(c, stem, h - 10, 12);
    } else if (is("mask")) {
        // Opaque over the bowl's mouth, near the top-left rim of the bowl canvas.
        c.ellipse(175, row(c, 205), 150, 55, {0, 0, 0, 255});
    } else if (is("bite")) {
        c.ellipse(w / 2, h / 2, w * 0.36f, h * 0.36f, {0, 0, 0, 255});
        // Six lobes, 60 degrees apart, reach 0.46 of the width against 0.36 for the middle, which
        // gives the bite its scalloped edge.
        for (int i = 0; i < 6; ++i) {
            float a = float(i) * 3.14159f / 3;
            c.ellipse(w / 2 + std::cos(a) * w * 0.3f, h / 2 + std::sin(a) * h * 0.3f, w * 0.16f, h * 0.16f,
                      {0, 0, 0, 255});
        }
    } else if (is("hand:point")) {
        drawPointingHand(c);
    } else if (starts("hand")) {
        // Any other hand kind than "hand:down" gives the raised frame.
        drawTappingHand(c, kind == "hand:down");
    } else if (is("zone")) {
        // A see-through fill, so that whatever lies under the zone still shows.
        c.rect(0, 0, w, h, {255, 0, 255, 60});
        c.text(stem, w / 2, h / 2, 14, kInk, w - 6, g_font);
    } else if (is("stove")) {
        c.outlinedRoundRect(10, h * 0.45f, w - 20, h * 0.55f - 2, 14, kInk.lighter(0.35f), 3);
        c.outlinedEllipse(w / 2, h * 0.45f, w * 0.3f, h * 0.07f, kSteel);
        c.text("STOVE", w / 2, h * 0.7f, 22, kWhite, w, g_font);
    } else if (starts("overlay:flame")) {
        // The two frames swap which flames are tall: the first has the even ones at 0.16 of the
        // height, the second the odd ones. Showing them in turn makes the fire flicker.
        bool second = kind == "overlay:flame2";
        for (int i = 0; i < 5; ++i) {
            float x = w * (0.3f + 0.1f * i),
                  fh = h * (second ? (i % 2 ? 0.16f : 0.11f) : (i % 2 ? 0.11f : 0.16f));
            // The centre is raised by the half height, here fh / 2 and for the inner flame fh / 3,
            // so that both ellipses stand on the same line at 0.4 of the height.
            c.ellipse(x, h * 0.4f - fh / 2, w * 0.04f, fh / 2, {250, 120, 30, 230});
            c.ellipse(x, h * 0.4f - fh / 3, w * 0.02f, fh / 3, {255, 220, 80, 240});
        }
    } else if (is("overlay:stovetop")) {
        // Four uprights at 0.25, 0.42, 0.59 and 0.76 of the width, joined by the bar along their
        // tops.
        for (int i = 0; i < 4; ++i)
            c.line(w * (0.25f + 0.17f * i), h * 0.33f, w * (0.25f + 0.17f * i), h * 0.44f, 6, kInk);
        c.line(w * 0.22f, h * 0.33f, w * 0.78f, h * 0.33f, 6, kInk);
    } else if (starts("knob")) {
        c.outlinedEllipse(w / 2, h / 2, w / 2 - 2, h / 2 - 2, kind == "knob:on" ? kRed : kSteel, 3);
        // The pointer lies to the right when on and straight up otherwise, so the state shows by
        // more than the colour.
        if (kind == "knob:on")
            c.line(w / 2, h / 2, w * 0.85f, h / 2, 8, kWhite);
        else
            c.line(w / 2, h / 2, w / 2, h * 0.15f, 8, kWhite);
    } else if (is("pan")) {
        // The inside is left of centre; the handle goes right.
        c.line(w * 0.7f, h / 2, w - 6, h * 0.42f, 26, kInk);
        // The pan's centre is 30 px left of the canvas centre. The rim and lid overlays use the
        // same shift, and the rim the same radii, so these numbers must change together or the
        // layers come apart.
        c.outlinedEllipse(w / 2 - 30, h / 2, w * 0.42f, h * 0.45f, kInk.lighter(0.25f), 4);
        c.ellipse(w / 2 - 30, h / 2, w * 0.36f, h * 0.37f, kSteel.darker(0.8f));
    } else if (is("overlay:rim")) {
        c.shape(0, h * 0.55f, w, h, kInk.lighter(0.3f), [=](float x, float y) {
            float nx = (x - (w / 2 - 30)) / (w * 0.42f), ny = (y - h / 2) / (h * 0.45f);
            float outer = (std::sqrt(nx * nx + ny * ny) - 1) * h * 0.45f;
            // The larger of two distances keeps what is inside both shapes: here the pan's ellipse
            // and the area below 72% of the height. What remains is the front wall, which can lie
            // over food in the pan.
            return std::max(outer, h * 0.72f - y);
        });
    } else if (is("overlay:lid")) {
        // Translucent, so what is in the pan stays visible, and centred on the pan's shifted
        // middle like the knob after it.
        c.outlinedEllipse(w / 2 - 30, h * 0.38f, w * 0.4f, h * 0.22f, {200, 220, 235, 235}, 3);
        c.outlinedEllipse(w / 2 - 30, h * 0.18f, 18, 12, kInk.lighter(0.3f));
    } else if (is("puddle")) {
        // "oil" is looked for before "salt", and a name with neither takes its usual colour,
        // slightly see-through.
        Rgba p = name.find("oil") != std::string::npos    ? Rgba{240, 200, 60, 200}
                 : name.find("salt") != std::string::npos ? Rgba{250, 250, 250, 220}
                                                          : col.withAlpha(220);
        c.ellipse(w / 2, h / 2, w / 2 - 2, h / 2 - 2, p);
    } else if (is("bottle")) {
        bool oil = name.find("oil") != std::string::npos;
        // Oil keeps a fixed yellow, and the label then says so; any other bottle takes the colour
        // its name asks for.
        Rgba b = oil ? Rgba{240, 200, 60, 235} : col;
        // Spout at the top-left corner, body below.
        c.outlinedRoundRect(2, h * 0.28f, w - 4, h * 0.72f - 2, 18, b, 3);
        c.outlinedRoundRect(0, 0, w * 0.32f, h * 0.32f, 6, b.lighter(0.3f), 3);
        // The pale band is the backing for the word, centred on it at 0.5 + 0.09 = 0.59 of the
        // height.
        c.rect(w * 0.1f, h * 0.5f, w * 0.8f, h * 0.18f, kWhite.withAlpha(220));
        c.text(oil ? "OIL" : "colour", w / 2, h * 0.59f, 20, kInk, w * 0.75f, g_font);
    } else if (is("stream")) {
        // The strip runs the full height and the radius is half its width, so both ends are round.
        c.roundRect(w * 0.3f, 0, w * 0.4f, h, w * 0.2f, {240, 200, 60, 210});
    } else if (is("shaker")) {
        c.outlinedRoundRect(8, h * 0.22f, w - 16, h * 0.78f - 2, 16, kWhite, 3);
        c.outlinedRoundRect(14, 2, w - 28, h * 0.22f, 10, kSteel, 3);
        // Three holes at 0.35, 0.5 and 0.65 of the width. They go on after the steel cap, which
        // would hide them otherwise.
        for (int i = 0; i < 3; ++i) c.ellipse(w * (0.35f + 0.15f * i), h * 0.1f, 3, 3, kInk);
        c.text("SALT", w / 2, h * 0.6f, 20, kInk, w - 20, g_font);
    } else if (is("bowl")) {
        // The front overlay makes the same choice from "bowl1"; the two must agree, or the front
        // wall won't match its bowl.
        drawBowl(c, name.find("bowl1") != std::string::npos ? Rgba{110, 170, 230} : Rgba{240, 140, 90});
        label(c, stem, h * 0.75f, 16);
    } else if (is("overlay:bowlfront")) {
        // The wall reuses bowlBody(), cut off above 60% of the height, so its outline falls
        // exactly on the bowl's. On 260 rows the cut is at 156, and the box passed to shape()
        // starts at 143 so that the soft edge is not clipped.
        Rgba bc = name.find("bowl1") != std::string::npos ? Rgba{110, 170, 230} : Rgba{240, 140, 90};
        // The front wall's lower part, over the kernels' lower halves.
        c.shape(0, h * (kBowlFront - 0.05f), w, h, bc.darker(0.9f),
                [=](float x, float y) { return std::max(bowlBody(w, h, x, y), h * kBowlFront - y); });
    } else if (is("pile")) {
        Rgba k = stem == "corn_pile" ? kKernel : col;
        // An ellipse centred on the middle of the bottom edge: its lower half falls off the canvas
        // and a dome is left. The darker shade sets off the kernels laid on it.
        c.shape(0, 0, w, h, k.darker(0.85f), [=](float x, float y) {
            float nx = (x - w / 2) / (w / 2 - 1), ny = (y - h) / (h - 1);
            return (std::sqrt(nx * nx + ny * ny) - 1) * h;
        });
        for (int i = 0; i < 40; ++i) {
            // Each kernel's place comes from a hash of stem and index, so the pile looks the same
            // on each run. Low bits give x between 15% and 85% of the width, bits from 10 up give
            // y between 35% and 95% of the height.
            uint32_t r = hash(stem + std::to_string(i));
            float x = w * 0.15f + float(r % 1000) / 1000 * w * 0.7f,
                  y = h * 0.35f + float((r >> 10) % 1000) / 1000 * h * 0.6f;
            drawKernel(c, x, y, 14, 16, k);
        }
    } else if (is("kernel")) {
        // Names with "corn_bow" get the plain corn colour; others follow their name.
        drawKernel(c, w / 2, h / 2, w - 2, h - 2, name.find("corn_bow") != std::string::npos ? kKernel : col);
    } else if (is("drop")) {
        c.ellipse(w / 2, h * 0.62f, w / 2 - 1, h * 0.36f, col);
        // The neck narrows the drop towards the top and ends inside the round body, so the two
        // read as one shape.
        c.line(w / 2, 2, w / 2, h * 0.5f, w * 0.35f, col);
    } else if (is("machine")) {
        c.outlinedRoundRect(20, 10, w - 40, 60, 20, kRed, 3);                        // roof
        c.outlinedRoundRect(30, 70, w - 60, h * 0.55f, 6, {210, 235, 250, 200}, 3);  // glass cabinet
        // The base goes on last of the three parts and hides the lower edge of the glass cabinet.
        c.outlinedRoundRect(20, h * 0.62f, w - 40, h * 0.38f - 4, 10, kRed.darker(0.9f), 3);
        c.text("POPCORN", w / 2, 40, 26, kYellow, w - 60, g_font);
    } else if (is("overlay:door")) {
        // The door sits top-right, covering the closed and the open tap hints.
        c.outlinedRoundRect(290, row(c, 620), 168, 150, 8, {230, 240, 250, 180}, 3);
        // The handle, 10 px in from the door's left edge. The door hangs from y = 620 and is 150
        // high, so it ends at 470, and the handle's 545 to 595 lies in its upper half.
        c.line(300, row(c, 545), 300, row(c, 595), 6, kInk);
    } else if (is("kettle")) {
        // The kettle fills the top of the cabinet, its open mouth where the kernels are
        // poured in (the machine's drop zone), the kernels resting on its bottom.
        c.outlinedEllipse(kKettleX, row(c, kKettleY), kKettleRx, kKettleRy, kSteel, 3);
        // Two ellipses on one centre make the mouth: the larger, lighter one is the lip and the
        // smaller, darker one the opening.
        c.ellipse(kKettleMouthX, row(c, kKettleMouthY), 64, 15, kInk.lighter(0.35f));  // the mouth
        c.ellipse(kKettleMouthX, row(c, kKettleMouthY), 56, 10, kInk.lighter(0.15f));
    } else if (is("overlay:kettlemid")) {
        // A band just above the resting kernels, and the stirrer's hub over the spot where
        // the kernels wait (284, 436) until they are poured onto the bottom.
        c.rect(kKettleX - 150, row(c, 318), 300, 14, kSteel.darker(0.85f));
        // At this height the kettle is about 157 wide to either side of its centre, so a bar of
        // 150 with 4 px round ends stays just inside it.
        c.line(kKettleX - 150, row(c, 436), kKettleX + 150, row(c, 436), 8, kSteel.darker(0.7f));
        c.outlinedEllipse(284, row(c, 436), 34, 26, kSteel.darker(0.8f), 3);
    } else if (is("overlay:kettlefront")) {
        // The kettle's front wall below the kernels' middle.
        c.shape(0, 0, w, h, kSteel.lighter(0.2f), [=](float x, float y) {
            float nx = (x - kKettleX) / kKettleRx, ny = (y - row(c, kKettleY)) / kKettleRy;
            // Keeps the part of the kettle's ellipse below y = 255; as the ellipse ends at 395 -
            // 205 = 190, a band 65 high remains. It uses the kettle's own constants, so the
            // overlay follows when the kettle moves.
            return std::max((std::sqrt(nx * nx + ny * ny) - 1) * kKettleRx, row(c, 255) - y);
        });
    } else if (is("overlay:display")) {
        // The popped pieces lie behind this picture (x 79-388, y 111-199 up): the display
        // is a clear window in the red panel, so that the popping can be seen.
        c.outlinedRoundRect(20, row(c, 250), w - 40, 245, 10, kRed, 3);
        // In y-up units the upper edge has the larger number: wy0 comes from 228 and wy1 from 84.
        // The window is therefore 144 high and clears the pieces' range of 111 to 199 on both
        // sides.
        const float wx0 = 50, wx1 = w - 50, wy0 = row(c, 228), wy1 = row(c, 84);
        c.shape(
            wx0, wy0, wx1, wy1, kWhite,
            [=](float x, float y) {
                // Four half planes joined by max: the value is negative just where a point is
                // inside all four, which is a sharp-cornered rectangle.
                return std::max({wx0 - x, x - wx1, wy0 - y, y - wy1});
            },
            true);
        // The thin glass, alpha 70, must come after the erasing, or it would be cut away along
        // with the panel.
        c.outlinedRoundRect(48, row(c, 230), w - 96, 148, 8, {230, 240, 250, 70}, 3);
        c.text("POPCORN", w / 2, row(c, 45), 34, kYellow, w - 60, g_font);
        c.outlinedRoundRect(394 - 50, row(c, 472) - 50, 100, 100, 12, kInk.lighter(0.3f), 3);
    } else if (starts("switch")) {
        bool on = kind == "switch:on";
        c.outlinedRoundRect(2, 2, w - 4, h - 4, 16, kInk.lighter(0.3f), 3);
        // The knob sits right and green when on, left and red when off. Both radii come from the
        // width, which keeps it a circle.
        c.outlinedEllipse(on ? w * 0.68f : w * 0.32f, h / 2, w * 0.2f, w * 0.2f, on ? kGreen : kRed, 3);
        c.text(on ? "ON" : "OFF", w / 2, h * 0.82f, 14, kWhite, w, g_font);
    } else if (is("box") || is("boxback")) {
        c.outlinedRoundRect(w * 0.08f, h * 0.1f, w * 0.84f, h * 0.88f, 10, kWhite, 3);
        // Five red stripes, each 0.08 of the width with gaps of 0.09, over the white box.
        for (int i = 0; i < 5; ++i)
            c.rect(w * (0.12f + 0.17f * float(i)), h * 0.12f, w * 0.08f, h * 0.84f, kRed);
        if (is("boxback")) {
            // The back picture adds twelve overlapping pieces along the top, from 0.15 to 0.865 of
            // the width.
            for (int i = 0; i < 12; ++i)
                drawPopcorn(c, w * (0.15f + 0.065f * float(i)), h * 0.18f, 26, kCream);
        }
    } else if (is("overlay:boxfront")) {
        int n = numberIn(stem);
        static const Rgba tints[] = {
            kRed,           kPink,          kPurple,         kGreen,          kYellow,
            {80, 160, 230}, {250, 150, 60}, {110, 200, 170}, {230, 100, 130}, {120, 190, 90}};
        // The remainder keeps any number inside the ten tints: 12 gives entry 2, purple, the same
        // as 2 does. The count in the array and the 10 must stay equal.
        Rgba t = tints[std::size_t(n) % 10];
        // Just the start of the name counts; such boxes get an oval front instead of a square one.
        bool round = name.rfind("round", 0) == 0;
        if (round)
            c.outlinedEllipse(w / 2, h * 0.72f, w * 0.45f, h * 0.26f, t, 3);
        else
            c.outlinedRoundRect(w * 0.06f, h * 0.48f, w * 0.88f, h * 0.5f, 14, t, 3);
        c.text(stem, w / 2, h * 0.9f, 16, kInk, w * 0.8f, g_font);
    } else if (is("popper")) {
        c.outlinedEllipse(w / 2, h * 0.52f, w * 0.47f, h * 0.4f, {210, 235, 250, 190}, 3);
        // The base goes over the lower part of the glass dome and hides its edge.
        c.outlinedRoundRect(w * 0.05f, h * 0.78f, w * 0.9f, h * 0.2f, 16, kPurple, 3);
    } else if (starts("overlay:glow")) {
        // The frame number is read from the kind here, not from the stem.
        int n = numberIn(kind);
        // k swings between 0.35 and 1 and repeats about every 8.5 frames. That puts the alpha
        // below between 132 and 230, within a byte.
        float k = 0.35f + 0.65f * std::fabs(std::sin(float(n) * 0.37f));
        c.ellipse(w / 2, h * 0.8f, w * 0.4f, h * 0.05f, {255, 110, 40, uint8_t(80 + 150 * k)});
    } else if (is("overlay:cap")) {
        c.outlinedEllipse(w / 2, h * 0.2f, w * 0.18f, h * 0.06f, kSteel, 3);
    } else if (is("plate")) {
        c.outlinedEllipse(w / 2, h / 2, w / 2 - 2, h / 2 - 2, kWhite, 3);
        c.ellipse(w / 2, h / 2, w * 0.36f, h * 0.32f, kSteel.lighter(0.7f));
    } else if (is("cob")) {
        // The dark body goes first and the 45 kernels over it, so it shows through the gaps
        // between them.
        c.outlinedRoundRect(4, 4, w - 8, h - 8, h / 2 - 4, kKernel.darker(0.9f), 3);
        for (int k = 0; k < 45; ++k) {
            float x, y;
            cobPoint(c, k, x, y);
            drawKernel(c, x, y, 24, 22, kKernel.lighter(0.2f));
        }
    } else if (starts("cobpiece:")) {
        // The index after "cobpiece:" must be 0 to 44, since cobPoint() uses it directly. The
        // canvas needs the cob's size as well, because the place is worked out from the canvas
        // centre.
        int k = std::stoi(kind.substr(9));
        float x, y;
        cobPoint(c, k, x, y);
        // 2 px larger each way than the kernel on the cob at the same point, and in a stronger
        // yellow, so a piece laid over the cob covers the one below.
        drawKernel(c, x, y, 26, 24, kKernel);
    } else if (is("shelf")) {
        c.outlinedRoundRect(0, 0, w, h - 30, 10, kWood.lighter(0.35f), 3);
        // The board lies over the lower edge of the back wall, which ends 30 px above the bottom
        // while the board is 34 high.
        c.outlinedRoundRect(0, h - 34, w, 34, 6, kWood, 3);
    } else if (is("spatula")) {
        // The blade is at the bottom-left; the handle goes up to the top-right.
        // The handle is red: a wooden one would vanish on the wooden table.
        float bw = 100, bh = 110;
        // The handle goes first, so that the blade covers its lower end.
        c.line(bw * 0.6f, h - bh * 0.8f, w - 16, 16, 18, kRed.darker(0.85f));
        c.outlinedRoundRect(2, h - bh - 2, bw, bh, 20, kGreen, 3);
        // One spatula differs from the others by a pink patch on its blade.
        if (stem == "scene4_spatula1")
            c.ellipse(bw / 2, h - bh / 2, bw * 0.3f, bh * 0.2f, kPink.withAlpha(200));
    } else if (is("shovel")) {
        // The scoop holds the pieces (x 39-173, y 47-140 from the bottom); its front edge
        // is the scooping tip at the lower left (58, 376 from the top), the part that has
        // to reach the popcorn and then the box.
        c.line(120, h - 110, w - 16, 16, 22, kWood);
        // The scoop covers the handle's lower end, and the tip, drawn last, covers the scoop's
        // corner.
        c.outlinedRoundRect(24, h - 158, 170, 140, 24, kSteel, 3);
        c.outlinedEllipse(kShovelTipX, kShovelTipY, 44, 38, kSteel.darker(0.8f), 3);
    } else if (is("overlay:shovellip")) {
        // The lip takes x 18 to 138 and y 390 to 412, the lower part of the tip. As a picture of
        // its own it can lie over the pieces in the scoop.
        c.outlinedRoundRect(kShovelTipX - 40, kShovelTipY + 14, 120, 22, 10, kSteel.darker(0.7f), 3);
    } else if (is("sticker")) {
        c.outlinedRoundRect(4, 4, w - 8, h - 8, 40, col.lighter(0.3f), 3);
        // The star is the backing for the number, and both are centred at 0.45 of the height.
        c.star(w / 2, h * 0.45f, h * 0.28f, kYellow);
        c.text(std::to_string(numberIn(stem)), w / 2, h * 0.45f, 28, kInk, w, g_font);
    } else if (is("fruit")) {
        c.outlinedEllipse(w / 2, h * 0.55f, w * 0.38f, h * 0.38f, col, 3);
        c.line(w / 2, h * 0.18f, w * 0.62f, h * 0.08f, 10, kGreen);
    } else if (is("candy")) {
        c.line(6, h / 2 - 30, w - 6, h / 2 + 30, 30, col.lighter(0.3f));
        // The round middle hides the centre of the wrapper line, which leaves its two ends
        // sticking out.
        c.outlinedEllipse(w / 2, h / 2, w * 0.3f, h * 0.3f, col, 3);
        c.line(w * 0.35f, h * 0.4f, w * 0.65f, h * 0.6f, 8, kWhite.withAlpha(180));
    } else {
        // A kind that no branch knows, a misspelt one included, still gives a plain labelled box
        // rather than an empty picture.
        c.outlinedRoundRect(1, 1, w - 2, h - 2, 12, col, 2);
    }
    // Shared label for the kinds not listed. Those listed have words of their own, or are layers
    // and shapes on which a stem would be out of place. A new overlay is left out by its prefix;
    // another kind that must stay free of text has to be added here. The size test is stricter
    // than the one in label().
    if (!is("bg") && !is("black") && !starts("border") && !is("mask") && !is("bite") && !starts("cobpiece") &&
        !starts("overlay") && !is("button") && !is("kernel") && !is("drop") && !is("zone") &&
        !starts("window") && !is("popcorn") && !is("thumb") && !is("counter") && !is("cob") &&
        !starts("maker") && !starts("hand") && w >= 80 && h >= 40)
        label(c, stem, h - 12, 13);
}

// --- sounds -------------------------------------------------------------------------------

void writeWav(const std::string& path, const std::vector<int16_t>& samples, int rate) {
    // Binary mode matters: in text mode some platforms would change bytes that look like line
    // ends.
    std::ofstream out(path, std::ios::binary);
    // Values are written in the machine's own byte order. WAV wants little-endian, so this relies
    // on a little-endian host, as do the samples at the end.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t bytes = uint32_t(samples.size() * 2);
    out.write("RIFF", 4);
    // The size after "RIFF" leaves out the first 8 of the header's 44 bytes, hence 36. One second
    // at 22050 is 44100 data bytes, so 44136 is written.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    // Length of the format block that follows: 16 bytes up to the "data" mark. Its fields have a
    // fixed order.
    u32(16);
    // Format 1 is uncompressed PCM; the next 1 is the number of channels.
    u16(1);
    u16(1);
    u32(uint32_t(rate));
    // Bytes per second, then bytes per sample frame: both follow from one channel of 2 bytes and
    // must change if the channels or the sample size do.
    u32(uint32_t(rate * 2));
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(bytes));
}

// Builds the samples one at a time from the kind's formula and hands them to writeWav(). Pitch and
// noise come from a hash of the name, so a file sounds the same each time it is made. A kind
// without a branch gets the fading beep.
void makeSound(const std::string& path, const std::string& name, const std::string& kind, float seconds) {
    const int rate = 22050;
    std::size_t n = std::size_t(seconds * rate);
    std::vector<int16_t> s(n);
    // The generator below works by shifts and xor and would stay at 0 for ever from a zero start;
    // setting the lowest bit rules that out.
    uint32_t h = hash(name), noise = h | 1;
    // A pitch from 300 to 799 Hz, fixed by the name.
    float base = 300 + float(h % 500);
    // Counts the words by their spaces, so a longer phrase gets more syllables.
    int words = 1 + int(std::count(name.begin(), name.end(), ' '));
    for (std::size_t i = 0; i < n; ++i) {
        float t = float(i) / rate, v = 0;
        // Fades in over 10 ms and out over the last 50 ms, because a wave that starts or stops at
        // full level clicks. At t = 0.005 the factor is 0.5.
        float env = std::min(1.0f, std::min(t / 0.01f, (seconds - t) / 0.05f));
        if (kind == "music") {
            static const float notes[] = {262, 330, 392, 523, 392, 330, 294, 349};
            // Four notes a second from a list of eight, so the tune repeats every two seconds.
            float f = notes[int(t * 4) % 8];
            // Within each note the level falls from full to 0.4, which makes the beats audible
            // even when a note repeats.
            v = 0.25f * std::sin(2 * 3.14159f * f * t) * (1 - std::fmod(t * 4, 1.0f) * 0.6f);
        } else if (kind == "voice") {
            // Position inside the current syllable, 0 to 1, with two syllables a word spread over
            // the whole length: three words in 1.5 s give six syllables of 0.25 s. The sine of it
            // below brings the level to zero between syllables.
            float syl = std::fmod(t * float(words) * 2 / seconds, 1.0f);
            float f = base * (1 + 0.2f * std::sin(t * 9));
            v = 0.35f * std::sin(2 * 3.14159f * f * t) * std::sin(3.14159f * syl);
        } else if (kind == "noise" || kind == "pops") {
            // One xorshift step per sample. The order and direction of the three shifts make up
            // the generator.
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            // The low 16 bits are scaled to the range from -1 to just under 1.
            float r = float(noise & 0xFFFF) / 32768.0f - 1;
            // Pops let the noise through for the first 2% of each period at 7.3 periods a second:
            // bursts of about 2.7 ms, or 60 samples, with silence between them.
            v = kind == "noise" ? 0.2f * r : (std::fmod(t * 7.3f, 1.0f) < 0.02f ? 0.6f * r : 0.0f);
        } else {
            // The decay is tied to the length, so a beep of any duration has fallen to about 5% at
            // its end.
            v = 0.4f * std::sin(2 * 3.14159f * base * t) * std::exp(-t * 3 / seconds);
        }
        // Clamping comes before scaling, which bounds the sample to 30000 either way and keeps the
        // conversion within int16_t.
        s[i] = int16_t(std::clamp(v * env, -1.0f, 1.0f) * 30000);
    }
    writeWav(path, s, rate);
}

// --- particle descriptions ----------------------------------------------------------------

// A small star picture as gzip+base64 PNG bytes, for descriptions that embed their texture.
std::string embeddedStar(const std::string& scratch) {
    // Draws the star, saves it as PNG, reads the file back and packs the bytes. The scratch path
    // must be writable, and whatever file is there is replaced and then removed.
    Canvas c(32, 32);
    c.star(16, 16, 14, kWhite);
    engine::RefPtr<engine::Image> image(engine::Image::createBlank(32, 32));
    // Copies the canvas as it lies in memory, so the image must have the same size and four bytes
    // a pixel in RGBA order.
    std::memcpy(image->getData(), c.pixels().data(), c.pixels().size());
    image->saveToFile(scratch, engine::Image::Format::PNG);
    std::ifstream in(scratch, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(scratch);
    // Compress first, then encode: the text form is what goes into the property list.
    return base64(gzip(bytes));
}

// Starts from one full set of values and lets the named effect replace or add some. A name without
// a branch gets the base set as it is. star is the packed picture from embeddedStar(), and just
// the branches that set textureImageData use it.
std::string plistFor(const std::string& name, const std::string& star) {
    // Base values, then each effect's own.
    std::map<std::string, std::string> v = {{"maxParticles", "60"},
                                            {"duration", "-1"},
                                            {"emitterType", "0"},
                                            {"angle", "90"},
                                            {"angleVariance", "20"},
                                            {"speed", "120"},
                                            {"speedVariance", "30"},
                                            {"gravityx", "0"},
                                            {"gravityy", "0"},
                                            {"particleLifespan", "1"},
                                            {"particleLifespanVariance", "0.2"},
                                            {"startParticleSize", "20"},
                                            {"startParticleSizeVariance", "5"},
                                            {"finishParticleSize", "10"},
                                            {"finishParticleSizeVariance", "0"},
                                            {"startColorRed", "1"},
                                            {"startColorGreen", "1"},
                                            {"startColorBlue", "1"},
                                            {"startColorAlpha", "1"},
                                            {"finishColorRed", "1"},
                                            {"finishColorGreen", "1"},
                                            {"finishColorBlue", "1"},
                                            {"finishColorAlpha", "0"},
                                            {"blendFuncSource", "770"},
                                            {"blendFuncDestination", "771"},
                                            {"positionType", "2"},
                                            {"sourcePositionx", "0"},
                                            {"sourcePositiony", "0"},
                                            {"sourcePositionVariancex", "0"},
                                            {"sourcePositionVariancey", "0"},
                                            {"textureFileName", ""}};
    // Plain assignment is needed here: it replaces a base value and also adds keys the base lacks,
    // such as maxRadius. insert() would leave the base value in place.
    auto set = [&](std::initializer_list<std::pair<const char*, std::string>> kv) {
        for (const auto& [k, x] : kv) v[k] = x;
    };
    // Names are compared whole, extension included. Where an effect is turned by its parent, angle
    // and gravity must agree: the salt's gravity (257, -306) is 400 units along its angle of -50
    // degrees, so the grains speed up in the direction they are thrown.
    if (name == "fW_Yellow.plist") {
        set({{"maxParticles", "80"},
             {"duration", "0.3"},
             {"angleVariance", "180"},
             {"speed", "220"},
             {"gravityy", "-200"},
             {"startColorBlue", "0.2"},
             {"finishColorBlue", "0"},
             {"blendFuncDestination", "1"},
             {"textureFileName", "fW_Yellow_star.png"},
             {"textureImageData", star}});
    } else if (name == "success.plist") {
        set({{"maxParticles", "70"},
             {"duration", "0.5"},
             {"angleVariance", "180"},
             {"speed", "180"},
             {"startColorVarianceRed", "0.5"},
             {"startColorVarianceGreen", "0.5"},
             {"startColorVarianceBlue", "0.5"},
             {"particleLifespan", "1.2"},
             {"startParticleSize", "28"},
             {"textureFileName", "success_star.png"},
             {"textureImageData", star}});
    } else if (name == "starSuccess.plist") {
        set({{"maxParticles", "40"},
             {"duration", "0.4"},
             {"emitterType", "1"},
             {"maxRadius", "0"},
             {"minRadius", "160"},
             {"rotatePerSecond", "120"},
             {"angleVariance", "180"},
             {"startColorBlue", "0.3"},
             {"startParticleSize", "30"},
             {"finishParticleSize", "8"},
             {"textureFileName", "starSuccess_star.png"},
             {"textureImageData", star}});
    } else if (name == "sw_salt_d1.plist") {
        // Turned 160 degrees on a shaker tipped to -120 while it pours: a net 40 degrees,
        // so this direction falls straight down on screen.
        set({{"maxParticles", "80"},
             {"angle", "-50"},
             {"angleVariance", "8"},
             {"speed", "90"},
             {"gravityx", "257"},
             {"gravityy", "-306"},
             {"startParticleSize", "6"},
             {"finishParticleSize", "5"},
             {"finishColorAlpha", "0.8"},
             {"positionType", "1"},
             {"sourcePositionVariancex", "8"}});
    } else if (name == "pourCorn.plist") {
        // Turned 60 degrees on a bowl tipped to -60 while it pours: straight down on screen.
        set({{"maxParticles", "50"},
             {"angle", "-90"},
             {"angleVariance", "10"},
             {"speed", "60"},
             {"gravityx", "0"},
             {"gravityy", "-500"},
             {"particleLifespan", "0.8"},
             {"startParticleSize", "28"},
             {"startParticleSizeVariance", "2"},
             {"finishParticleSize", "28"},
             {"finishColorAlpha", "1"},
             {"positionType", "1"},
             {"sourcePositionVariancex", "15"},
             {"textureFileName", "scene1_corn_bow1.png"}});
    } else if (name == "biting.plist") {
        set({{"maxParticles", "30"},
             {"duration", "0.2"},
             {"angleVariance", "180"},
             {"speed", "150"},
             {"gravityy", "-400"},
             {"startColorGreen", "0.95"},
             {"startColorBlue", "0.8"},
             {"startParticleSize", "12"},
             {"particleLifespan", "0.7"},
             {"finishColorAlpha", "0.3"}});
    }
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        << "<plist version=\"1.0\">\n<dict>\n";
    // std::map walks its keys in sorted order, so the same values give the same text on each run.
    for (const auto& [k, x] : v) {
        // The tag is chosen by key, and a key on neither list is written as a real. A new text or
        // whole-number key has to be added here.
        bool text = k == "textureFileName" || k == "textureImageData";
        bool integer = k == "maxParticles" || k == "emitterType" || k == "blendFuncSource" ||
                       k == "blendFuncDestination" || k == "positionType";
        out << "  <key>" << k << "</key>\n  ";
        if (text)
            out << "<string>" << x << "</string>\n";
        else if (integer)
            out << "<integer>" << x << "</integer>\n";
        else
            out << "<real>" << x << "</real>\n";
    }
    out << "</dict>\n</plist>\n";
    return out.str();
}

// One manifest row. The members are filled by position, and their order differs from the columns:
// name, kind and purpose come first here, while the file has width and height in second and third
// place.
struct Entry {
    std::string name, kind, purpose;
    int w = 0, h = 0;
};

}  // namespace
}  // namespace placeholders

// Returns 2 for a wrong call, 1 when SDL_ttf won't start or a picture could not be made, else 0.
// File system errors and numbers that don't parse throw and are not caught here.
int main(int argc, char** argv) {
    using namespace placeholders;
    // Four arguments plus the program's own name.
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s manifest.tsv out_dir font.ttf font_licence\n", argv[0]);
        return 2;
    }
    std::string manifest = argv[1], out = argv[2];
    // Has to be set before the first picture, as the drawing code reads the path from this global.
    g_font = argv[3];
    std::string licence = argv[4];
    fs::create_directories(out);
    // Made up front because streams and fs::copy_file do not create folders. Folders that already
    // exist are fine, so the tool can run again over its own output.
    fs::create_directories(out + "/fonts");
    // Must come before any text is drawn, since TTF_OpenFont needs the library running.
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "make_placeholders: SDL_ttf: %s\n", TTF_GetError());
        return 1;
    }
    std::ifstream in(manifest);
    std::vector<Entry> entries;
    std::string line;
    while (std::getline(in, line)) {
        // Empty lines and lines starting with "#" are skipped.
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string part;
        while (std::getline(ss, part, '\t')) f.push_back(part);
        // Rows with fewer than four columns are passed over without a message; the fifth, purpose,
        // may be left out.
        if (f.size() < 4) continue;
        // Reorders the columns into Entry. Width and height are parsed for each row, so sounds,
        // fonts and property lists need a number there too, or std::stoi throws.
        entries.push_back({f[0], f[3], f.size() > 4 ? f[4] : "", std::stoi(f[1]), std::stoi(f[2])});
    }
    // Made once and shared by the effects that embed it. The scratch file goes into the output
    // folder, which therefore has to exist by now.
    std::string star = embeddedStar(out + "/.star.png");
    int failures = 0;
    for (const Entry& e : entries) {
        std::string path = out + "/" + e.name;
        if (e.kind == "plist") {
            // The temporary stream closes at the end of this statement, so the file is complete
            // before the next entry.
            std::ofstream(path) << plistFor(e.name, star);
        } else if (e.kind == "font") {
            // The font is written twice, under the manifest's name and under a fixed one in
            // fonts/, with the licence beside each copy. Without overwrite_existing a second run
            // would throw on the files already there.
            fs::copy_file(g_font, path, fs::copy_options::overwrite_existing);
            fs::copy_file(licence, out + "/" + stemOf(e.name) + ".LICENSE.txt",
                          fs::copy_options::overwrite_existing);
            fs::copy_file(g_font, out + "/fonts/DejaVuSans-Bold.ttf", fs::copy_options::overwrite_existing);
            fs::copy_file(licence, out + "/fonts/DejaVuSans-Bold.LICENSE.txt",
                          fs::copy_options::overwrite_existing);
        } else if (e.kind.rfind("sound:", 0) == 0) {
            // Splits "sound:kind:seconds" at the second colon, searching from just after "sound:".
            // For "sound:voice:1.5" the colon is at 11, which gives the five letters "voice" and
            // 1.5 seconds.
            auto colon = e.kind.find(':', 6);
            makeSound(path, e.name, e.kind.substr(6, colon - 6), std::stof(e.kind.substr(colon + 1)));
        } else {
            // A fresh transparent canvas for each picture; whatever kind is left over at this
            // point is treated as a drawing.
            Canvas canvas(e.w, e.h);
            drawPicture(canvas, e.name, e.kind);
            engine::RefPtr<engine::Image> image(engine::Image::createBlank(e.w, e.h));
            // A failed picture is counted and the loop goes on, so one bad row doesn't stop the
            // rest. The count decides the exit code.
            if (!image) {
                ++failures;
                continue;
            }
            // The image was made with the canvas's own width and height, so the byte counts agree
            // as long as it has four bytes a pixel.
            std::memcpy(image->getData(), canvas.pixels().data(), canvas.pixels().size());
            if (!image->saveToFile(path, engine::Image::Format::PNG)) ++failures;
        }
    }
    fs::copy_file(manifest, out + "/manifest.tsv", fs::copy_options::overwrite_existing);
    TTF_Quit();
    // Runs after the loop, when the RefPtr of each picture has already gone out of scope.
    engine::AutoreleasePool::instance().drain();
    // Counts the manifest rows that were read, those whose picture failed included.
    std::printf("make_placeholders: %zu assets in %s\n", entries.size(), out.c_str());
    return failures ? 1 : 0;
}
