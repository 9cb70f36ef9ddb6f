#include "sheets/SheetLoader.h"

#include <fmt/format.h>

#include <cstdio>
#include <map>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "sheets/JsonFields.h"
#include "sheets/PropertyJson.h"
#include "sheets/SheetSprites.h"

namespace Vanta {

using namespace json;

namespace {

eng::Rect2 ParseRect(const Json& j, const std::string& path) {
    if (j.is_array() && j.size() == 4)
        return {Float(j[0], Join(path, 0)), Float(j[1], Join(path, 1)), Float(j[2], Join(path, 2)),
                Float(j[3], Join(path, 3))};
    NeedObject(j, path);
    eng::Rect2 r{
        Float(Need(j, path, "x"), Join(path, "x")), Float(Need(j, path, "y"), Join(path, "y")),
        Float(Need(j, path, "w"), Join(path, "w")), Float(Need(j, path, "h"), Join(path, "h"))};
    return r;
}

Group::CollisionType ParseCollisionType(const Json& j, const std::string& path) {
    static const char* names[] = {"Collider", "Trigger", "NoCollide"};
    if (j.is_number_integer())
        if (int v = Int(j, path); v >= 0 && v <= 2) return Group::CollisionType(v);
    if (j.is_string())
        for (int i = 0; i < 3; ++i)
            if (j.get<std::string>() == names[i]) return Group::CollisionType(i);
    throw FieldError(path, "expected one of Collider, Trigger, NoCollide");
}

Hitbox::FrameType ParseFrameType(const std::string& s, const std::string& path) {
    if (s == "Keyframe") return Hitbox::FrameType::Keyframe;
    if (s == "CopyFrame") return Hitbox::FrameType::CopyFrame;
    if (s == "Empty") return Hitbox::FrameType::Empty;
    throw FieldError(path, "expected one of Keyframe, CopyFrame, Empty");
}

// A box is an object, or the short form "Keyframe 2 3 10 6" / "CopyFrame" / "Empty". A
// CopyFrame without a rectangle carries on the previous one, as the authoring tool stores it.
Hitbox ParseHitbox(const Json& j, const std::string& path, const Hitbox* previous) {
    Hitbox h;
    bool hasBox = false;
    if (j.is_string()) {
        std::string text = j.get<std::string>();
        char word[16] = {};
        float x, y, w, hh;
        int n = std::sscanf(text.c_str(), "%15s %f %f %f %f", word, &x, &y, &w, &hh);
        h.type = ParseFrameType(word, path);
        if (n == 5) {
            h.box = {x, y, w, hh};
            hasBox = true;
        } else if (n != 1) {
            throw FieldError(path, "expected \"<type>\" or \"<type> x y w h\"");
        }
    } else {
        NeedObject(j, path);
        const Json& t = Need(j, path, "type");
        const int type = t.is_number_integer() ? Int(t, Join(path, "type")) : -1;
        if (type >= 0 && type <= 2)
            h.type = Hitbox::FrameType(type);
        else
            h.type = ParseFrameType(t.is_string() ? t.get<std::string>() : "", Join(path, "type"));
        if (const Json* b = Maybe(j, "box")) {
            h.box = ParseRect(*b, Join(path, "box"));
            hasBox = true;
        }
        h.value = FloatOr(j, path, "value", 0);
        if (const Json* p = Maybe(j, "properties"))
            h.properties = ParseProperties(*p, Join(path, "properties"));
    }
    if (!hasBox && h.type == Hitbox::FrameType::CopyFrame && previous) h.box = previous->box;
    if (h.box.width < 0 || h.box.height < 0)
        throw FieldError(path, "a box can't have a negative size");
    return h;
}

Group ParseGroup(const Json& j, const std::string& path, int frameCount) {
    Group g(String(Need(j, path, "myBoxType"), Join(path, "myBoxType")));
    g.boxType = IntOr(j, path, "boxType", 0);
    if (const Json* c = Maybe(j, "collisionType"))
        g.collisionType = ParseCollisionType(*c, Join(path, "collisionType"));
    g.expanded = BoolOr(j, path, "expanded", true);
    g.visible = BoolOr(j, path, "visible", true);
    std::string lp = Join(path, "layers");
    const Json& layers = NeedArray(Need(j, path, "layers"), lp);
    for (size_t k = 0; k < layers.size(); ++k) {
        std::string at = Join(lp, k);
        std::string hp = Join(at, "hitboxes");
        const Json& boxes = NeedArray(Need(layers[k], at, "hitboxes"), hp);
        if (int(boxes.size()) != frameCount)
            throw FieldError(hp, fmt::format("{} boxes for {} frames (one box per frame)",
                                             boxes.size(), frameCount));
        Layer layer;
        layer.hitboxes.reserve(boxes.size());
        for (size_t f = 0; f < boxes.size(); ++f)
            layer.hitboxes.push_back(
                ParseHitbox(boxes[f], Join(hp, f), f ? &layer.hitboxes.back() : nullptr));
        g.layers.push_back(std::move(layer));
    }
    return g;
}

}  // namespace

SheetLoader::Parsed SheetLoader::Parse(const std::string& text, const std::string& name,
                                       const std::string& file) {
    Parsed out;
    const std::string where = file.empty() ? name : name + " (" + file + ")";
    auto sheet = std::make_unique<Sheet>();
    sheet->name = name;
    try {
        Json root = Json::parse(text);
        NeedObject(root, "");
        const Json& frames = Need(root, "", "frames");
        if (!frames.is_array() && !frames.is_object())
            throw FieldError("frames", "expected an array of frames");
        if (frames.empty()) throw FieldError("frames", "a sheet needs at least one frame");
        const Json* meta = Maybe(root, "meta");
        if (meta) {
            NeedObject(*meta, "meta");
            if (const Json* img = Maybe(*meta, "image")) out.image = String(*img, "meta.image");
        }
        static const Json empty = Json::object();
        const Json* vp = Maybe(root, "vanta");
        const Json& vanta = vp ? NeedObject(*vp, "vanta") : empty;
        if (const Json* v = Maybe(vanta, "version")) sheet->version = String(*v, "vanta.version");
        float ppu = FloatOr(vanta, "vanta", "pixelsPerUnit", 100);
        if (ppu <= 0) throw FieldError("vanta.pixelsPerUnit", "must be above 0");
        const Json* defaultPivot = Maybe(vanta, "pivot");

        // The hash layout keys frames by file name in file order; the array layout lists them.
        size_t i = 0;
        for (auto it = frames.begin(); it != frames.end(); ++it, ++i) {
            std::string at = frames.is_array() ? Join("frames", i) : Join("frames", it.key());
            const Json& f = NeedObject(*it, at);
            eng::Rect2 r = ParseRect(Need(f, at, "frame"), Join(at, "frame"));
            if (r.width <= 0 || r.height <= 0)
                throw FieldError(Join(at, "frame"), "a frame needs a size above 0");
            eng::Vec2 pivotDown{r.width / 2, r.height};  // bottom centre
            if (const Json* p = Maybe(f, "pivot"))
                pivotDown = Vector(*p, Join(at, "pivot"));
            else if (defaultPivot)
                pivotDown = Vector(*defaultPivot, "vanta.pivot");
            SpriteMetrics m;
            m.height = r.height;
            m.pivot = {pivotDown.x, r.height - pivotDown.y};
            m.pixelsPerUnit = ppu;
            sheet->frames.push_back(m);
            out.rects.push_back(r);
            Properties props;
            if (const Json* p = Maybe(f, "properties"))
                props.frameProperties = ParseProperties(*p, Join(at, "properties"));
            sheet->propertiesList.push_back(std::move(props));
        }
        if (const Json* groups = Maybe(vanta, "groups")) {
            NeedArray(*groups, "vanta.groups");
            for (size_t g = 0; g < groups->size(); ++g)
                sheet->groups.push_back(
                    ParseGroup((*groups)[g], Join("vanta.groups", g), sheet->FrameCount()));
        }
    } catch (const FieldError& e) {
        eng::LogErrorF("Sheet {}: {}: {}", where, e.field, e.what());
        out.rects.clear();
        return out;
    } catch (const nlohmann::json::exception& e) {
        eng::LogErrorF("Sheet {}: not valid JSON: {}", where, e.what());
        out.rects.clear();
        return out;
    }
    out.sheet = std::move(sheet);
    return out;
}

std::unique_ptr<Sheet> SheetLoader::Load(const std::string& path) {
    std::string file = eng::Paths::Asset("sheets/" + path + ".json");
    std::string text;
    if (!eng::Paths::ReadFile(file, text)) {
        eng::LogErrorF("Sheet {}: the file {} could not be read", path, file);
        return nullptr;
    }
    Parsed p = Parse(text, path, file);
    if (!p.sheet) return nullptr;
    if (p.image.empty()) {
        eng::LogErrorF("Sheet {} ({}): meta.image: missing", path, file);
        return nullptr;
    }
    std::string dir = file.substr(0, file.find_last_of('/') + 1);
    if (!AttachSprites(*p.sheet, dir + p.image, p.rects)) return nullptr;
    return std::move(p.sheet);
}

namespace {
std::map<std::string, std::unique_ptr<Sheet>>& cache() {
    static std::map<std::string, std::unique_ptr<Sheet>> c;
    return c;
}
}  // namespace

const Sheet* Sheets::Get(const std::string& path) {
    auto& c = cache();
    auto it = c.find(path);
    if (it == c.end()) it = c.emplace(path, SheetLoader::Load(path)).first;
    return it->second.get();
}

void Sheets::Clear() {
    cache().clear();
}

}  // namespace Vanta
