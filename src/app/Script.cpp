/*
 * Reads the text of a script into a list of commands, checking all of it before any command is
 * handed over. ParseScript splits the text into lines, and ParseLine recognises the first word and
 * checks the rest with the small readers above it. Those readers report failure by returning
 * false, ParseLine by returning a message, and ParseScript by setting the script's error. Nothing
 * is run here.
 */
#include "app/Script.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "frame/PictureSize.h"
#include "scenes/SceneNames.h"

namespace Lyren {
namespace {

std::string Trim(const std::string& s) {
    // Dropping '\r' lets files with Windows line ends parse alike. Both positions are inclusive,
    // hence the + 1: in "  wait 5\r" they are 2 and 7, which gives the six characters of "wait 5".
    size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

bool ReadFloat(const std::string& w, float& out) {
    char* end = nullptr;
    out = std::strtof(w.c_str(), &end);
    // The whole word must be used up, so "12px" fails. strtof also accepts "nan" and "inf", which
    // the finite test refuses.
    return !w.empty() && end && *end == 0 && std::isfinite(out);
}

bool ReadCount(const std::string& w, int least, int& out) {
    char* end = nullptr;
    long n = std::strtol(w.c_str(), &end, 10);
    // The test for an empty word matters where `least` is 0, since strtol returns 0 for it. `out`
    // is written only on success.
    if (w.empty() || !end || *end || n < least || n > 10'000'000) return false;
    out = int(n);
    return true;
}

// A point of the picture: inside 0 … 180 across and 0 … 320 down.
bool ReadPoint(const std::string& x, const std::string& y, eng::Vec2& out) {
    if (!ReadFloat(x, out.x) || !ReadFloat(y, out.y)) return false;
    // The edges count as inside, so 180 320 is accepted.
    return out.x >= 0 && out.y >= 0 && out.x <= float(kPictureWidth) &&
           out.y <= float(kPictureHeight);
}

// What is wrong with one line, or empty when `c` was filled in.
std::string ParseLine(const std::string& line, ScriptCommand& c) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    // Takes the text after the verb as it was written, not the split words, so a label or file
    // name may contain spaces and keeps them as typed.
    auto rest = [&] { return Trim(line.substr(line.find(verb) + verb.size())); };
    using K = ScriptCommand::Kind;
    const std::string points = "a point is X Y in picture pixels, inside 180 x 320";
    if (verb == "wait") {
        c.kind = K::Wait;
        // Zero frames are allowed here, while the other frame counts must be at least 1.
        if (w.size() != 1 || !ReadCount(w[0], 0, c.frames)) return "wait takes a number of frames";
    } else if (verb == "press" || verb == "move" || verb == "release") {
        c.kind = verb == "press" ? K::Press : verb == "move" ? K::Move : K::Release;
        if (w.size() != 2 || !ReadPoint(w[0], w[1], c.a)) return verb + " takes X Y; " + points;
    } else if (verb == "drag") {
        c.kind = K::Drag;
        if (w.size() != 5 || !ReadPoint(w[0], w[1], c.a) || !ReadPoint(w[2], w[3], c.b) ||
            !ReadCount(w[4], 1, c.frames))
            return "drag takes X1 Y1 X2 Y2 FRAMES; " + points;
    } else if (verb == "tap") {
        c.kind = K::Tap;
        c.arg = rest();
        if (c.arg.empty()) return "tap takes the label of a button";
    } else if (verb == "key") {
        c.kind = K::Key;
        std::vector<std::string> names;
        if (w.size() == 1) {
            // A '+' at the start or end of what is left isn't treated as a joiner, so "Ctrl++"
            // splits into "Ctrl" and "+".
            std::string all = w[0];
            // "Ctrl+Z": keys joined by '+', the last one pressed while the others are held.
            for (size_t at = all.find('+');
                 at != std::string::npos && at > 0 && at + 1 < all.size(); at = all.find('+')) {
                names.push_back(all.substr(0, at));
                all = all.substr(at + 1);
            }
            names.push_back(all);
        }
        std::optional<eng::Key> k = names.empty() ? std::nullopt : eng::KeyFromName(names.back());
        // All names but the last are held keys. One unknown name clears `k`, which ends the loop
        // and leads to the same message as a bad last key.
        for (size_t i = 0; k && i + 1 < names.size(); ++i) {
            auto m = eng::KeyFromName(names[i]);
            if (!m)
                k.reset();
            else
                c.modifiers.push_back(*m);
        }
        if (!k)
            return "key takes one key name (Escape, F11, Up, Down, Left, Right, Return, L, C, B, "
                   "=, Space, Z, Y; held keys joined by +, as in Ctrl+Z)";
        c.key = *k;
    } else if (verb == "screenshot") {
        c.kind = K::Screenshot;
        c.arg = rest();
        if (c.arg.empty()) return "screenshot takes a file name";
    } else if (verb == "expect-scene" || verb == "until-scene") {
        c.kind = verb == "expect-scene" ? K::ExpectScene : K::UntilScene;
        // until-scene needs a frame limit after the name; expect-scene checks at once and takes
        // the name alone.
        size_t want = c.kind == K::ExpectScene ? 1 : 2;
        if (w.size() != want || (want == 2 && !ReadCount(w[1], 1, c.frames)))
            return verb + (want == 1 ? " takes a scene name"
                                     : " takes a scene name and a number of frames");
        // The command keeps the scene's internal name, and an empty answer means the typed one
        // isn't known.
        c.arg = Scenes::FromCommandLine(w[0]);
        if (c.arg.empty()) return "no scene called '" + w[0] + "'";
    } else if (verb == "until-landed") {
        c.kind = K::UntilLanded;
        if (w.size() != 1 || !ReadCount(w[0], 1, c.frames))
            return "until-landed takes a number of frames";
    } else if (verb == "autoplay") {
        c.kind = K::AutoPlay;
        if (w.size() != 1 || !ReadCount(w[0], 1, c.frames))
            return "autoplay takes a number of frames";
    } else {
        return "unknown command '" + verb + "'";
    }
    return {};
}

}  // namespace

Script ParseScript(const std::string& text) {
    Script s;
    std::istringstream in(text);
    std::string raw;
    // Blank and comment lines are counted too, so the number in an error matches the line in the
    // file.
    for (int n = 1; std::getline(in, raw); ++n) {
        std::string line = Trim(raw);
        // A # starts a comment only at the beginning of a line: "tap Play # now" looks for a
        // button labelled "Play # now".
        if (line.empty() || line[0] == '#') continue;
        ScriptCommand c;
        c.line = n;
        c.text = line;
        if (std::string why = ParseLine(line, c); !why.empty()) {
            s.error = "line " + std::to_string(n) + ": " + why + ": " + line;
            // One bad line empties the whole script, so the commands before it aren't run either.
            s.commands.clear();
            return s;
        }
        s.commands.push_back(std::move(c));
    }
    return s;
}

}  // namespace Lyren
