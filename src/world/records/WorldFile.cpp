#include "world/records/WorldFile.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <sstream>
#include <vector>

#include "engine/Log.h"
#include "engine/Paths.h"

namespace Lyren {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool ParseInt(std::string_view s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        lines.push_back(text.substr(0, nl));
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return lines;
}

class Parser {
  public:
    Parser(std::string_view text, const std::string& fileName)
        : lines_(SplitLines(text)), file_(fileName) {}

    std::optional<ScriptableWorld> Run() {
        auto world = std::make_shared<World>();
        ScriptableWorld asset;
        std::set<std::string, std::less<>> seen;
        for (line_ = 0; line_ < lines_.size(); ++line_) {
            std::string_view l = Trim(lines_[line_]);
            if (l.empty() || l.starts_with("//")) continue;
            if (l.starts_with("screen")) {
                if (!ReadScreen(l, *world)) return std::nullopt;
                continue;
            }
            size_t eq = l.find('=');
            if (eq == std::string_view::npos)
                return Fail(fmt::format("'{}' is neither a setting nor a screen", l));
            if (!world->screens.empty()) return Fail("settings belong before the screens");
            std::string key(Trim(l.substr(0, eq)));
            std::string_view value = Trim(l.substr(eq + 1));
            if (!seen.insert(key).second) return Fail(fmt::format("'{}' is set twice", key));
            if (key == "guid")
                asset.GUID = value;
            else if (key == "name")
                world->name = value;
            else if (key == "author")
                world->author = value;
            else if (key == "environment") {
                auto k = Environment::KindFromName(value);
                if (!k) return Fail(fmt::format("unknown environment '{}'", value));
                world->environment = *k;
            } else if (key == "startingAltitude") {
                if (!ParseInt(value, asset.startingAltitude))
                    return Fail(fmt::format("startingAltitude '{}' is not a whole number", value));
            } else {
                return Fail(fmt::format("unknown setting '{}'", key));
            }
        }
        line_ = lines_.size();
        if (asset.GUID.empty()) return Fail("no guid");
        if (world->name.empty()) return Fail("no name");
        if (world->screens.empty()) return Fail("no screens");
        world->id = asset.GUID;
        world->startingAltitude = asset.startingAltitude;
        asset.world = std::move(world);
        return asset;
    }

  private:
    std::nullopt_t Fail(const std::string& what) {
        // Lines count from 1; a problem found at the end points just past the last line.
        eng::LogErrorF("World file {}:{}: {}", file_, line_ + 1, what);
        return std::nullopt;
    }

    bool ReadScreen(std::string_view header, World& world) {
        int number = -1;
        std::string_view rest = Trim(header.substr(6));
        if (!ParseInt(rest, number) || number != int(world.screens.size())) {
            Fail(fmt::format("expected 'screen {}'", world.screens.size()));
            return false;
        }
        Screen screen;
        for (int row = Screen::h - 1; row >= 0; --row) {
            ++line_;
            int read = Screen::h - 1 - row;
            if (line_ >= lines_.size()) {
                Fail(fmt::format("screen {} ends after {} of {} rows", number, read, Screen::h));
                return false;
            }
            std::string_view l = Trim(lines_[line_]);
            if (int(l.size()) != Screen::w) {
                Fail(fmt::format("row {} of screen {} has {} blocks, expected {}", read + 1, number,
                                 l.size(), Screen::w));
                return false;
            }
            for (int x = 0; x < Screen::w; ++x) {
                if (l[x] == WorldFile::kCreatureMark) {
                    // A creature waits in this empty block.
                    world.creaturePlaces.push_back({number, {x, row}});
                    screen.GetBlock({x, row})->kind = Block::Kind::empty;
                    continue;
                }
                auto kind = WorldFile::KindFromChar(l[x]);
                if (!kind) {
                    Fail(fmt::format("'{}' in column {} is not a block (. # w s c)", l[x], x + 1));
                    return false;
                }
                screen.GetBlock({x, row})->kind = *kind;
            }
        }
        world.screens.push_back(std::move(screen));
        return true;
    }

    std::vector<std::string_view> lines_;
    const std::string& file_;
    size_t line_ = 0;
};

}  // namespace

char WorldFile::BlockChar(Block::Kind kind) {
    switch (kind) {
        case Block::Kind::filled:
            return '#';
        case Block::Kind::window:
            return 'w';
        case Block::Kind::solution:
            return 's';
        default:
            return '.';
    }
}

std::optional<Block::Kind> WorldFile::KindFromChar(char c) {
    switch (c) {
        case '.':
            return Block::Kind::empty;
        case '#':
            return Block::Kind::filled;
        case 'w':
            return Block::Kind::window;
        case 's':
            return Block::Kind::solution;
        default:
            return std::nullopt;
    }
}

std::optional<ScriptableWorld> WorldFile::Parse(const std::string& text,
                                                const std::string& fileName) {
    return Parser(text, fileName).Run();
}

std::optional<ScriptableWorld> WorldFile::Load(const std::string& path,
                                               const std::string& fileName) {
    std::string text;
    if (!eng::Paths::ReadFile(path, text)) {
        eng::LogErrorF("World file {} can't be read", fileName);
        return std::nullopt;
    }
    return Parse(text, fileName);
}

std::string WorldFile::Format(const ScriptableWorld& asset) {
    std::ostringstream out;
    const World empty;
    const World& w = asset.world ? *asset.world : empty;
    out << "guid = " << asset.GUID << "\n";
    out << "name = " << w.name << "\n";
    if (!w.author.empty()) out << "author = " << w.author << "\n";
    out << "environment = " << Environment::KindName(w.environment) << "\n";
    out << "startingAltitude = " << asset.startingAltitude << "\n";
    for (size_t i = 0; i < w.screens.size(); ++i) {
        const Screen& s = w.screens[i];
        out << "\nscreen " << i << "\n";
        for (int y = s.height - 1; y >= 0; --y) {
            for (int x = 0; x < s.width; ++x) {
                const Block* b = s.GetBlock({x, y});
                const bool creature = std::any_of(
                    w.creaturePlaces.begin(), w.creaturePlaces.end(), [&](const auto& c) {
                        return c.screen == int(i) && c.pos == eng::Vec2i{x, y};
                    });
                out << (creature ? kCreatureMark : BlockChar(b ? b->kind : Block::empty));
            }
            out << "\n";
        }
    }
    return out.str();
}

}  // namespace Lyren
