// Looking into a world's climb: a text of the route found and of how far each screen was
// explored, the gentlest route over every resting place, and a picture of the screens with a
// route traced over them. The climb test prints or draws them on request:
//   LYREN_CLIMB_ONLY=<world name>   search that world alone
//   LYREN_CLIMB_VERBOSE=1           print the route, with the share of launches that get as high
//   LYREN_CLIMB_GENTLEST=1          explore everything and print the route whose hardest jump has
//                                   the most launches to spare (a few seconds a world)
//   LYREN_CLIMB_PICTURES=<folder>   draw the screens with the route into PNG files there
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <queue>
#include <set>
#include <unordered_map>

#include "archer/Contact.h"
#include "check/ClimbTower.h"
#include "engine/Camera.h"
#include "engine/Object.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "generation/TrajectoryMapper.h"
#include "world/ScreenWriter.h"

namespace Lyren::climb {

using eng::Vec2;
using Lyren::Contact;
using Lyren::TrajectoryMapper;

std::string Tower::Describe(const Report& r) {
    std::string out = fmt::format("{}: {} after {} landings and {} launches, {} out sideways\n",
                                  world_.name, r.climbed ? "climbed" : "not climbed",
                                  r.landings.size(), r.launches, lostSideways_);
    for (int s = 0; s < screenCount(); ++s) {
        int n = 0;
        float top = -1;
        for (const Landing& l : r.landings)
            if (l.screen() == s) {
                ++n;
                top = std::max(top, l.pos.y - s * kScreenHeight);
            }
        out += fmt::format("  screen {}: {} landings, highest at row {:.1f}\n", s, n,
                           n ? top / kBlock : -1.f);
    }
    for (int j : r.route) {
        const Landing& l = r.landings[size_t(j)];
        // How forgiving the jump is: the share of the grid's launches that get as high.
        int same = 0, all = 0;
        int bounces = 0;
        if (l.from >= 0) {
            const Landing& from = r.landings[size_t(l.from)];
            LoadAround(from.screen());
            std::vector<Vec2> trace{from.pos};
            Landing next;
            bool escaped = false;
            Fly(from, l.launch, next, escaped, &trace);
            // Counted as the archer hears them: a touch looks a little ahead of each step, and
            // the steps of one bounce touch together. The last step is the landing's.
            bool touching = false;
            for (size_t i = 1; i + 1 < trace.size(); ++i) {
                Vec2 a = trace[i - 1], b = trace[i];
                bool touch = TrajectoryMapper::CheckForWalls(a, a + (b - a) * 1.2f);
                bounces += touch && !touching;
                touching = touch;
            }
            for (Vec2 v : launches_) {
                Landing next;
                bool escaped = false;
                ++all;
                same += (Fly(r.landings[size_t(l.from)], v, next, escaped) &&
                         next.pos.y >= l.pos.y - 0.01f) ||
                        escaped;
            }
        }
        out += fmt::format(
            "  -> screen {} block ({:.1f}, {:.1f}) by {:.2f} at {:.0f} deg, {} bounces, {}/{}\n",
            l.screen(), l.pos.x / kBlock, (l.pos.y - l.screen() * kScreenHeight) / kBlock,
            l.launch.Magnitude(), std::atan2(l.launch.y, l.launch.x) * 57.29578f, bounces, same,
            all);
    }
    return out;
}

std::string Tower::Gentlest(const Grid& grid, Report* gentle) {
    // Every resting place explored; for each, how many launches reach each height, so the route
    // whose hardest jump has the most launches to spare can be found.
    Report r = Search(grid, true);
    size_t n = r.landings.size();
    auto key = [](const Landing& l) { return int(std::lround(l.pos.y / 0.02f)); };
    std::vector<std::map<int, int>> heights(n);
    std::vector<std::vector<int>> reached(n);
    std::vector<std::map<int, Vec2>> how(n);
    std::vector<int> escapes(n, 0);
    std::vector<Vec2> exitHow(n);
    std::unordered_map<const Contact*, int> index;
    for (size_t k = 0; k < n; ++k) index[r.landings[k].contact] = int(k);
    for (size_t k = 0; k < n; ++k) {
        LoadAround(r.landings[k].screen());
        std::set<int> to;
        for (Vec2 v : launches_) {
            Landing next;
            bool escaped = false;
            if (Fly(r.landings[k], v, next, escaped)) {
                heights[k][key(next)] += 1;
                to.insert(index[next.contact]);
                how[k].emplace(index[next.contact], v);
            } else if (escaped) {
                escapes[k] += 1;
                exitHow[k] = v;
            }
        }
        reached[k].assign(to.begin(), to.end());
    }
    // Launches from k that come to rest at least as high as j, or leave the top.
    auto AtLeast = [&](int k, int j) {
        int count = escapes[size_t(k)];
        for (auto [h, c] : heights[size_t(k)])
            if (h >= key(r.landings[size_t(j)])) count += c;
        return count;
    };
    std::vector<int> best(n, -1), prev(n, -1);
    best[0] = 1 << 30;
    std::priority_queue<std::pair<int, int>> q;
    q.push({best[0], 0});
    int exitBest = -1, exitFrom = -1;
    while (!q.empty()) {
        auto [w, k] = q.top();
        q.pop();
        if (w < best[size_t(k)]) continue;
        if (escapes[size_t(k)] && std::min(w, escapes[size_t(k)]) > exitBest) {
            exitBest = std::min(w, escapes[size_t(k)]);
            exitFrom = k;
        }
        for (int j : reached[size_t(k)]) {
            int wj = std::min(w, AtLeast(k, j));
            if (wj > best[size_t(j)]) {
                best[size_t(j)] = wj;
                prev[size_t(j)] = k;
                q.push({wj, j});
            }
        }
    }
    std::string out = fmt::format("{}: gentlest route, its hardest jump {} of {} launches\n",
                                  world_.name, exitBest, launches_.size());
    std::vector<int> route;
    for (int j = exitFrom; j >= 0; j = prev[size_t(j)]) route.push_back(j);
    std::reverse(route.begin(), route.end());
    if (gentle) {
        *gentle = r;
        gentle->route = route;
        for (size_t i = 1; i < route.size(); ++i) {
            Landing& l = gentle->landings[size_t(route[i])];
            l.from = route[i - 1];
            l.launch = how[size_t(route[i - 1])][route[i]];
        }
        if (!route.empty()) exitLaunch_ = exitHow[size_t(route.back())];
    }
    for (size_t i = 0; i < route.size(); ++i) {
        const Landing& l = r.landings[size_t(route[i])];
        int w = i + 1 < route.size() ? AtLeast(route[i], route[i + 1]) : escapes[size_t(route[i])];
        out += fmt::format("  screen {} ({:.1f}, {:.1f}) next jump {}\n", l.screen(),
                           l.pos.x / kBlock, (l.pos.y - l.screen() * kScreenHeight) / kBlock, w);
    }
    return out;
}

bool Tower::Picture(const Report& r, const std::string& path, int first, int last, int scale) {
    eng::Engine& e = *e_;
    const int w = 180, h = 320, gap = 4;
    first = std::max(first, 0);
    last = std::min(last, screenCount() - 1);
    const int n = last - first + 1;
    if (n <= 0 || scale < 1) return false;
    eng::Image sheet((n * w + (n - 1) * gap) * scale, h * scale, eng::Rgba::white());
    eng::Object* camObject = e.CreateObject("Camera");
    camObject->tag = "MainCamera";
    camObject->AddComponent<eng::Camera>()->backgroundColor = {0x3d / 255.f, 0x35 / 255.f,
                                                               0x60 / 255.f, 1};
    auto put = [&](int s, int x, int y, eng::Pixel c) {
        if (x < 0 || x >= w || y < 0 || y >= h || s < first || s > last) return;
        for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx)
                sheet.Set(((s - first) * (w + gap) + x) * scale + dx, y * scale + dy, c);
    };
    for (int s = first; s <= last; ++s) {
        LoadAround(s);
        camObject->SetPosition({0.8f, s * kScreenHeight + 1.44f, -10});
        e.Frame(0);
        const eng::Image& pic = e.GetModule<eng::Renderer>().mainPicture();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) put(s, x, y, pic.At(x, y));
    }
    auto plot = [&](Vec2 p, eng::Pixel c, int size) {
        int s = ViewAt(p.y);
        int x = int(std::floor((p.x - 0.8f) * 100 + 90));
        int y = h - 1 - int(std::floor((p.y - (s * kScreenHeight + 1.44f)) * 100 + 160));
        for (int dy = -size; dy <= size; ++dy)
            for (int dx = -size; dx <= size; ++dx) put(s, x + dx, y + dy, c);
    };
    const eng::Pixel trail{255, 240, 120, 255}, mark{255, 80, 80, 255};
    for (size_t k = 0; k < r.route.size(); ++k) {
        const Landing& l = r.landings[size_t(r.route[k])];
        std::vector<Vec2> trace;
        Landing next;
        bool escaped = false;
        LoadAround(l.screen());
        Vec2 v = k + 1 < r.route.size() ? r.landings[size_t(r.route[k + 1])].launch : exitLaunch_;
        if (r.climbed || k + 1 < r.route.size()) Fly(l, v, next, escaped, &trace);
        for (Vec2 p : trace) plot(p, trail, 0);
        plot(l.pos, mark, 1);
    }
    e.Destroy(camObject);
    e.Frame(0);
    return sheet.SavePng(path);
}

}  // namespace Lyren::climb
