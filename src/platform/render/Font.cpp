#include "platform/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <map>
#include <memory>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/SharedLibrary.h"
#include "platform/persist/Files.h"

namespace platform {
namespace {

constexpr int kMaxPixelSize = 400;
constexpr int kMaxSurfaceSide = 4096;
constexpr size_t kBudgetBytes = size_t{32} << 20;
constexpr size_t kMaxEntries = 1024;
// Far beyond any text face (the shipped ones are under 1 MiB); a larger file is not a font we can use.
constexpr size_t kLargestFontFile = size_t{64} << 20;
constexpr int kPreparedSize = 32;

struct Entry {
    std::string key;
    SDL_Surface* surface = nullptr;
    SDL_Texture* texture = nullptr;  // only for a windowed renderer
    SDL_Renderer* owner = nullptr;
    Uint32 window = 0;
};

// The text library, opened with the first font: a run that draws no text never loads it.
struct TextLibrary {
    SharedLibrary lib{"libSDL2_ttf-2.0.so.0"};
    MUMBO_LIBRARY_FUNCTION(TTF_WasInit);
    MUMBO_LIBRARY_FUNCTION(TTF_Init);
    MUMBO_LIBRARY_FUNCTION(TTF_Quit);
    MUMBO_LIBRARY_FUNCTION(TTF_OpenFontRW);
    MUMBO_LIBRARY_FUNCTION(TTF_CloseFont);
    MUMBO_LIBRARY_FUNCTION(TTF_SetFontSize);
    MUMBO_LIBRARY_FUNCTION(TTF_SetFontHinting);
    MUMBO_LIBRARY_FUNCTION(TTF_SetFontOutline);
    MUMBO_LIBRARY_FUNCTION(TTF_FontLineSkip);
    MUMBO_LIBRARY_FUNCTION(TTF_SizeUTF8);
    MUMBO_LIBRARY_FUNCTION(TTF_RenderUTF8_Blended);
};

#ifndef __EMSCRIPTEN__
// The font finder, opened when a font is first looked for. Its configuration is loaded once: reading it
// (dozens of files, the font caches) costs more than the lookups themselves.
struct FontConfigLibrary {
    SharedLibrary lib{"libfontconfig.so.1"};
    MUMBO_LIBRARY_FUNCTION(FcInitLoadConfigAndFonts);
    MUMBO_LIBRARY_FUNCTION(FcNameParse);
    MUMBO_LIBRARY_FUNCTION(FcPatternAddInteger);
    MUMBO_LIBRARY_FUNCTION(FcConfigSubstitute);
    MUMBO_LIBRARY_FUNCTION(FcDefaultSubstitute);
    MUMBO_LIBRARY_FUNCTION(FcFontMatch);
    MUMBO_LIBRARY_FUNCTION(FcPatternGetString);
    MUMBO_LIBRARY_FUNCTION(FcPatternDestroy);
    FcConfig* config = FcInitLoadConfigAndFonts();
};
#endif

// One face for each weight and outline, set to the size asked for: every face opened again reads the file
// and, with light hinting, has the hinter scan all its glyphs.
struct OpenFace {
    TTF_Font* font = nullptr;
    int pixelSize = 0;
};

struct FontState {
    std::string files[2];  // regular, bold; empty until looked up
    bool looked[2] = {false, false};
    // The font files' bytes, read once: every face of a weight reads its glyphs from here instead of
    // seeking and reading the file for each one.
    std::vector<uint8_t> fileBytes[2];
    bool warned = false;
    bool ttfFailed = false;
#ifndef __EMSCRIPTEN__
    std::unique_ptr<FontConfigLibrary> finder;  // once a font was looked for
#endif
    std::unique_ptr<TextLibrary> ttf;  // once a font was asked for
    std::thread preparing;             // Font::Prepare's, until a call needs the fonts
    std::map<std::pair<bool, int>, OpenFace> open;
    std::list<Entry> lru;  // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index;
    size_t bytes = 0;
    long long rendered = 0;
};

// Never destroyed: at exit the text library may already be shut down, so the fonts and pixels it made are
// left for the process to drop, still reachable.
FontState& state() {
    static FontState* s = new FontState;
    return *s;
}

// The state for a call from outside: Prepare's thread has finished with it.
FontState& Ready() {
    FontState& s = state();
    if (s.preparing.joinable()) s.preparing.join();
    return s;
}

// Only where a font is open, so the library is.
TextLibrary& Ttf() {
    return *state().ttf;
}

void WarnOnce(const std::string& what) {
    FontState& s = state();
    if (s.warned) return;
    s.warned = true;
    std::fprintf(stderr, "interface: %s; text will not be drawn\n", what.c_str());
}

// A windowed renderer lives while its window still names it; any other renderer is never trusted later.
bool RendererAlive(SDL_Renderer* renderer, Uint32 window) {
    SDL_Window* w = window ? SDL_GetWindowFromID(window) : nullptr;
    return w && SDL_GetRenderer(w) == renderer;
}

void DropTexture(Entry& e) {
    if (e.texture && RendererAlive(e.owner, e.window)) SDL_DestroyTexture(e.texture);
    e.texture = nullptr;
    e.owner = nullptr;
    e.window = 0;
}

void Evict(std::list<Entry>::iterator it) {
    FontState& s = state();
    DropTexture(*it);
    s.bytes -= static_cast<size_t>(it->surface->pitch) * it->surface->h;
    SDL_FreeSurface(it->surface);
    s.index.erase(it->key);
    s.lru.erase(it);
}

void CloseAll() {
    FontState& s = state();
    while (!s.lru.empty()) Evict(std::prev(s.lru.end()));
    for (auto& [key, face] : s.open) Ttf().TTF_CloseFont(face.font);
    s.open.clear();
}

#ifdef __EMSCRIPTEN__
// The page has no font finder: it ships the family's two faces in its data, in the folder the build names.
std::string FindFile(const std::string&, bool bold) {
    return std::string(MUMBO_FONT_DIR) + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
}
#else
// The file fontconfig picks for the family in regular or bold, or an empty text when none is found.
std::string FindFile(const std::string& family, bool bold) {
    std::unique_ptr<FontConfigLibrary>& fc = state().finder;
    try {
        if (!fc) fc = std::make_unique<FontConfigLibrary>();
    } catch (const SharedLibraryError& e) {
        WarnOnce(std::string("the font finder did not start (") + e.what() + ")");
        return {};
    }
    FcConfig* config = fc->config;
    if (!config) return {};
    FcPattern* pattern = fc->FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    std::string file;
    if (pattern) {
        fc->FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        fc->FcConfigSubstitute(config, pattern, FcMatchPattern);
        fc->FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = fc->FcFontMatch(config, pattern, &result)) {
            FcChar8* path = nullptr;
            if (fc->FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
                file = reinterpret_cast<const char*>(path);
            fc->FcPatternDestroy(match);
        }
        fc->FcPatternDestroy(pattern);
    }
    return file;
}
#endif

const std::string& FileFor(bool bold) {
    FontState& s = state();
    const int i = bold ? 1 : 0;
    if (!s.looked[i]) {
        s.looked[i] = true;
        s.files[i] = FindFile(Font::kFamily, bold);
    }
    return s.files[i];
}

// The bytes of the weight's font file, read on first use; empty when it cannot be read.
const std::vector<uint8_t>& BytesFor(bool bold, std::string& error) {
    FontState& s = state();
    std::vector<uint8_t>& bytes = s.fileBytes[bold ? 1 : 0];
    if (bytes.empty()) {
        ReadResult read = Files::ReadAll(FileFor(bold), kLargestFontFile);
        if (read)
            bytes = std::move(read.bytes);
        else
            error = read.error;
    }
    return bytes;
}

// Light hinting keeps glyphs crisp; at the smallest sizes (a letterboxed window's tile labels) whole-pixel
// advances would open gaps inside words ("FR EE"), so there glyphs are placed between pixels.
int HintingFor(int pixelSize) {
    return pixelSize < 10 ? TTF_HINTING_LIGHT_SUBPIXEL : TTF_HINTING_LIGHT;
}

TTF_Font* Open(bool bold, int pixelSize, int outline) {
    FontState& s = state();
    const auto key = std::make_pair(bold, outline);
    if (const auto it = s.open.find(key); it != s.open.end()) {
        OpenFace& face = it->second;
        if (face.pixelSize != pixelSize) {
            if (Ttf().TTF_SetFontSize(face.font, pixelSize) != 0) return nullptr;
            if (HintingFor(pixelSize) != HintingFor(face.pixelSize))
                Ttf().TTF_SetFontHinting(face.font, HintingFor(pixelSize));
            face.pixelSize = pixelSize;
        }
        return face.font;
    }
    if (s.ttfFailed) return nullptr;
    if (!s.ttf) {
        try {
            s.ttf = std::make_unique<TextLibrary>();
        } catch (const SharedLibraryError& e) {
            s.ttfFailed = true;
            WarnOnce(std::string("the text library did not start (") + e.what() + ")");
            return nullptr;
        }
    }
    if (!s.ttf->TTF_WasInit() && s.ttf->TTF_Init() != 0) {
        s.ttfFailed = true;
        WarnOnce(std::string("the text library did not start (") + TTF_GetError() + ")");
        return nullptr;
    }
    const std::string& file = FileFor(bold);
    if (file.empty()) {
        WarnOnce(std::string("no font found for \"") + Font::kFamily + "\" through fontconfig");
        return nullptr;
    }
    std::string error;
    const std::vector<uint8_t>& bytes = BytesFor(bold, error);
    SDL_RWops* source =
        bytes.empty() ? nullptr : SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    TTF_Font* font = source ? Ttf().TTF_OpenFontRW(source, 1, pixelSize) : nullptr;
    if (!font) {
        WarnOnce("cannot open the font \"" + file + "\" (" + (error.empty() ? TTF_GetError() : error) + ")");
        return nullptr;
    }
    Ttf().TTF_SetFontHinting(font, HintingFor(pixelSize));
    if (outline > 0) Ttf().TTF_SetFontOutline(font, outline);
    s.open.emplace(key, OpenFace{font, pixelSize});
    return font;
}

// Everything the first text of a window waits for: the libraries, the font files and a face of each
// weight with a glyph loaded, which has the hinter look the face over.
void PrepareFaces() {
    for (const bool bold : {false, true}) {
        int w = 0, h = 0;
        if (TTF_Font* font = Open(bold, kPreparedSize, 0)) Ttf().TTF_SizeUTF8(font, "0", &w, &h);
    }
}

std::string KeyOf(const std::string& text, const TextStyle& st) {
    auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    char head[128];
    if (st.outlinePixels > 0) {
        std::snprintf(head, sizeof head, "%d %d %d %d %d %d %d %d %d %d %d|", st.pixelSize, st.bold,
                      st.outlinePixels, st.wrapWidth, static_cast<int>(st.align), byte(st.color.r),
                      byte(st.color.g), byte(st.color.b), byte(st.outlineColor.r), byte(st.outlineColor.g),
                      byte(st.outlineColor.b));
    } else {
        // Without an outline the colour is applied at draw time: it is not part of the pixels.
        std::snprintf(head, sizeof head, "%d %d 0 %d %d|", st.pixelSize, st.bold, st.wrapWidth,
                      static_cast<int>(st.align));
    }
    return head + text;
}

int LineWidth(TTF_Font* font, const std::string& line) {
    int w = 0, h = 0;
    if (line.empty() || Ttf().TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Breaks at '\n', and between words where a line would grow wider than `wrap` (0: never).
std::vector<std::string> SplitLines(TTF_Font* font, const std::string& text, int wrap) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string paragraph = text.substr(start, end - start);
        if (wrap <= 0) {
            lines.push_back(paragraph);
        } else {
            std::string line;
            size_t p = 0;
            while (p <= paragraph.size()) {
                const size_t space = std::min(paragraph.find(' ', p), paragraph.size());
                const std::string word = paragraph.substr(p, space - p);
                const std::string longer = line.empty() ? word : line + " " + word;
                if (!line.empty() && LineWidth(font, longer) > wrap) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = longer;
                }
                p = space + 1;
            }
            lines.push_back(line);
        }
        start = end + 1;
    }
    return lines;
}

SDL_Color ToSdl(Color c) {
    auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b), 255};
}

// Copies one line into the page: the outline first, then the glyphs blended over it.
void DrawLine(SDL_Surface* page, TTF_Font* inner, TTF_Font* outline, const std::string& line, int x, int y,
              const TextStyle& st) {
    const SDL_Color fill = st.outlinePixels > 0 ? ToSdl(st.color) : SDL_Color{255, 255, 255, 255};
    SDL_Surface* glyphs = Ttf().TTF_RenderUTF8_Blended(inner, line.c_str(), fill);
    if (!glyphs) return;
    if (outline) {
        if (SDL_Surface* rim = Ttf().TTF_RenderUTF8_Blended(outline, line.c_str(), ToSdl(st.outlineColor))) {
            SDL_SetSurfaceBlendMode(rim, SDL_BLENDMODE_NONE);
            SDL_Rect at{x, y, rim->w, rim->h};
            SDL_BlitSurface(rim, nullptr, page, &at);
            SDL_FreeSurface(rim);
        }
        SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
        SDL_Rect at{x + st.outlinePixels, y + st.outlinePixels, glyphs->w, glyphs->h};
        SDL_BlitSurface(glyphs, nullptr, page, &at);
    } else {
        // A plain copy: blending onto clear pixels would darken the soft edges of white glyphs.
        SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
        SDL_Rect at{x, y, glyphs->w, glyphs->h};
        SDL_BlitSurface(glyphs, nullptr, page, &at);
    }
    SDL_FreeSurface(glyphs);
}

SDL_Surface* RenderPage(const std::string& text, const TextStyle& st) {
    const int size = std::clamp(st.pixelSize, 1, kMaxPixelSize);
    const int rim = std::clamp(st.outlinePixels, 0, size);
    TTF_Font* inner = Open(st.bold, size, 0);
    TTF_Font* outline = rim > 0 ? Open(st.bold, size, rim) : nullptr;
    if (!inner || (rim > 0 && !outline)) return nullptr;
    const std::vector<std::string> lines = SplitLines(inner, text, st.wrapWidth);
    int widest = 0;
    for (const auto& l : lines) widest = std::max(widest, LineWidth(inner, l));
    const int skip = Ttf().TTF_FontLineSkip(inner);
    const int w = std::min(kMaxSurfaceSide, widest + 2 * rim);
    const int h = std::min(kMaxSurfaceSide, skip * static_cast<int>(lines.size()) + 2 * rim);
    if (w <= 0 || h <= 0) return nullptr;
    SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!page) return nullptr;
    SDL_FillRect(page, nullptr, 0);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int lw = LineWidth(inner, lines[i]) + 2 * rim;
        const int x = st.align == HorizontalAlign::Left    ? 0
                      : st.align == HorizontalAlign::Right ? widest + 2 * rim - lw
                                                           : (widest + 2 * rim - lw) / 2;
        if (!lines[i].empty()) DrawLine(page, inner, outline, lines[i], x, skip * static_cast<int>(i), st);
    }
    return page;
}

// Only from outside calls (Render, Texture), never from Prepare's thread.
std::list<Entry>::iterator Lookup(const std::string& text, const TextStyle& style) {
    FontState& s = Ready();
    const std::string key = KeyOf(text, style);
    if (const auto it = s.index.find(key); it != s.index.end()) {
        s.lru.splice(s.lru.begin(), s.lru, it->second);
        return it->second;
    }
    SDL_Surface* page = RenderPage(text, style);
    if (!page) return s.lru.end();
    ++s.rendered;
    s.lru.push_front(Entry{key, page});
    s.index.emplace(key, s.lru.begin());
    s.bytes += static_cast<size_t>(page->pitch) * page->h;
    while ((s.bytes > kBudgetBytes || s.lru.size() > kMaxEntries) && s.lru.size() > 1)
        Evict(std::prev(s.lru.end()));
    return s.lru.begin();
}

}  // namespace

TextTexture::~TextTexture() {
    if (owned_ && texture_) SDL_DestroyTexture(texture_);
}

TextTexture& TextTexture::operator=(TextTexture&& o) noexcept {
    if (this == &o) return *this;
    if (owned_ && texture_) SDL_DestroyTexture(texture_);
    texture_ = std::exchange(o.texture_, nullptr);
    width_ = o.width_, height_ = o.height_;
    owned_ = std::exchange(o.owned_, false);
    return *this;
}

void Font::Prepare() {
    static bool started = false;
    if (std::exchange(started, true)) return;
    state().preparing = std::thread(PrepareFaces);
    // A run that ends before its first text must not pull the libraries from under the thread.
    std::atexit([] { Ready(); });
}

void Font::UseFiles(const std::string& regular, const std::string& bold) {
    FontState& s = Ready();
    CloseAll();
    s.files[0] = regular, s.files[1] = bold;
    s.looked[0] = !regular.empty(), s.looked[1] = !bold.empty();
    s.fileBytes[0].clear(), s.fileBytes[1].clear();
    s.warned = false;
}

bool Font::Available(bool bold) {
    Ready();
    return Open(bold, 16, 0) != nullptr;
}

SDL_Surface* Font::Render(const std::string& text, const TextStyle& style) {
    if (text.empty()) return nullptr;
    const auto it = Lookup(text, style);
    return it == state().lru.end() ? nullptr : it->surface;
}

TextTexture Font::Texture(SDL_Renderer* renderer, const std::string& text, const TextStyle& style) {
    if (!renderer || text.empty()) return {};
    const auto it = Lookup(text, style);
    if (it == state().lru.end()) return {};
    Entry& e = *it;
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    const Uint32 windowId = window ? SDL_GetWindowID(window) : 0;
    if (!windowId) {
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, e.surface);
        if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        return TextTexture(t, e.surface->w, e.surface->h, true);
    }
    if (!e.texture || e.owner != renderer || e.window != windowId || !RendererAlive(renderer, windowId)) {
        DropTexture(e);
        e.texture = SDL_CreateTextureFromSurface(renderer, e.surface);
        if (e.texture) SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        e.owner = renderer;
        e.window = windowId;
    }
    return TextTexture(e.texture, e.surface->w, e.surface->h, false);
}

Vector2 Font::Measure(const std::string& text, const TextStyle& style) {
    SDL_Surface* s = Render(text, style);
    return s ? Vector2{static_cast<float>(s->w), static_cast<float>(s->h)} : Vector2{0, 0};
}

size_t Font::cachedCount() {
    return Ready().lru.size();
}
long long Font::renderedCount() {
    return Ready().rendered;
}

void Font::Shutdown() {
    Ready();
    CloseAll();
    if (state().ttf && Ttf().TTF_WasInit()) Ttf().TTF_Quit();
}

}  // namespace platform
