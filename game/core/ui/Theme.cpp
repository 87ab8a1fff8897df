#include "game/core/ui/Theme.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace ludo {
namespace {
Theme*& Slot() {
    static Theme* theme = nullptr;
    return theme;
}

// Accepts exactly '#' and six hex digits, shifting in four bits per digit: "#ffc83d" grows from
// 0xf to 0xff and ends as 0xffc83d. On failure the output is left untouched.
bool ParseHex(std::string_view s, engine::Color& out) {
    if (s.size() != 7 || s[0] != '#') return false;
    unsigned v = 0;
    for (char c : s.substr(1)) {
        v <<= 4;
        if (c >= '0' && c <= '9') v |= static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f') v |= static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') v |= static_cast<unsigned>(c - 'A' + 10);
        else return false;
    }
    out = engine::Color::Rgb(v);
    return true;
}

std::string FontOr(const std::string& name, const std::string& fallback) { return name.empty() ? fallback : name; }
}  // namespace

Theme::Theme()
    // Font names are fontconfig patterns; the painter finds the files.
    : display_("DejaVu Sans:bold"), text_("DejaVu Sans"), bold_("DejaVu Sans:bold") {
    for (auto [name, rgb] : std::initializer_list<std::pair<const char*, std::uint32_t>>{
             {"bgDeep", 0x120c35}, {"bgMid", 0x241a66}, {"bgLight", 0x3d2c9e}, {"accent", 0xffc83d},
             {"textLight", 0xffffff}, {"textMuted", 0xb8b0e8}, {"textDark", 0x2e2158}, {"popupBody", 0xf6f2ff},
             {"primary", 0x3cb83a}, {"secondary", 0x2f7ee8}, {"danger", 0xe8403f}, {"shadow", 0x0a0620},
             {"panel", 0x2c2078}, {"textGold", 0xffd75e}})
        colors_[name] = engine::Color::Rgb(rgb);
}

const Theme& Theme::Current() {
    if (!Slot()) Slot() = new Theme();
    return *Slot();
}

void Theme::Reset() {
    // References from Current(), and the font strings reached through them, dangle after this, so
    // callers must fetch the theme again after Reset() or Load().
    delete Slot();
    Slot() = nullptr;
}

bool Theme::Load(const std::filesystem::path& assetsRoot) {
    Reset();
    Theme* t = new Theme();
    Slot() = t;
    std::ifstream in(assetsRoot / "art" / "theme.json");
    if (!in) return false;
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) {
        engine::Log::Warning("art/theme.json is not valid JSON; using the built-in look");
        return false;
    }
    if (auto c = j.find("colors"); c != j.end() && c->is_object())
        for (auto& [name, value] : c->items()) {
            engine::Color col;
            if (value.is_string() && ParseHex(value.get<std::string>(), col)) t->colors_[name] = col;
        }
    if (auto f = j.find("fonts"); f != j.end() && f->is_object()) {
        t->display_ = FontOr(f->value("display", ""), t->display_);
        t->text_ = FontOr(f->value("text", ""), t->text_);
        t->bold_ = FontOr(f->value("textBold", ""), t->display_);
    }
    return true;
}

engine::Color Theme::Color(std::string_view name) const {
    auto it = colors_.find(name);
    // Magenta makes a misspelt colour name stand out on screen.
    return it != colors_.end() ? it->second : engine::Color::Rgb(0xff00ff);
}

}  // namespace ludo
