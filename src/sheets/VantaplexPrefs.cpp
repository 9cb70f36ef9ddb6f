#include "sheets/VantaplexPrefs.h"

#include "engine/Log.h"
#include "engine/Paths.h"
#include "sheets/JsonFields.h"
#include "sheets/PropertyJson.h"

namespace Vanta {

using namespace json;

const BoxData* VantaplexPrefs::Get(const std::string& s) const {
    const BoxData* d = boxDictionary.Find(s);
    if (!d) eng::LogInfoF("Vantaplex Preferences: no box type named '{}'", s);
    return d;
}

namespace {

void ReadPropertyNames(const Json& j, const std::string& path,
                       Lyren::BoxPropertiesDictionary& out) {
    NeedArray(j, path);
    for (size_t i = 0; i < j.size(); ++i) {
        std::string at = Join(path, i);
        std::string name = String(Need(j[i], at, "name"), Join(at, "name"));
        PDataType type = ParseDataType(Need(j[i], at, "type"), Join(at, "type"));
        if (!out.Add(name, type))
            throw FieldError(Join(at, "name"), "'" + name + "' is listed twice");
    }
}

}  // namespace

std::unique_ptr<VantaplexPrefs> VantaplexPrefs::Parse(const std::string& text,
                                                      const std::string& name) {
    auto prefs = std::make_unique<VantaplexPrefs>();
    try {
        Json root = Json::parse(text);
        NeedObject(root, "");
        if (const Json* boxes = Maybe(root, "boxDictionary")) {
            NeedArray(*boxes, "boxDictionary");
            for (size_t i = 0; i < boxes->size(); ++i) {
                const Json& b = (*boxes)[i];
                std::string at = Join("boxDictionary", i);
                BoxData d;
                d.boxTypeName = String(Need(b, at, "name"), Join(at, "name"));
                if (const Json* c = Maybe(b, "colour")) d.colour = Colour(*c, Join(at, "colour"));
                d.physicsLayer = IntOr(b, at, "physicsLayer", 0);
                if (d.physicsLayer < 0 || d.physicsLayer > 31)
                    throw FieldError(Join(at, "physicsLayer"), "expected a layer 0 … 31");
                d.isRounded = BoolOr(b, at, "isRounded", false);
                if (const Json* m = Maybe(b, "material")) {
                    std::string mat = Join(at, "material");
                    eng::PhysicsMaterial2D pm;
                    pm.friction = FloatOr(NeedObject(*m, mat), mat, "friction", pm.friction);
                    pm.bounciness = FloatOr(*m, mat, "bounciness", pm.bounciness);
                    d.material = pm;
                }
                if (prefs->boxDictionary.ContainsKey(d.boxTypeName))
                    throw FieldError(Join(at, "name"), "'" + d.boxTypeName + "' is listed twice");
                prefs->boxTypes.push_back(d);
                prefs->boxDictionary.Add(d.boxTypeName, d);
            }
        }
        if (const Json* p = Maybe(root, "propsDictionary"))
            ReadPropertyNames(*p, "propsDictionary", prefs->propsDictionary);
        if (const Json* p = Maybe(root, "framePropsDictionary"))
            ReadPropertyNames(*p, "framePropsDictionary", prefs->framePropsDictionary);
        prefs->cachedZoomSetting = IntOr(root, "", "cachedZoomSetting", 1);
        prefs->cachedGridSetting = BoolOr(root, "", "cachedGridSetting", false);
    } catch (const FieldError& e) {
        eng::LogErrorF("{}: {}: {}", name, e.field, e.what());
        return nullptr;
    } catch (const nlohmann::json::exception& e) {
        eng::LogErrorF("{}: not valid JSON: {}", name, e.what());
        return nullptr;
    }
    return prefs;
}

namespace {
struct Shared {
    std::unique_ptr<VantaplexPrefs> prefs;
    bool tried = false;
};
Shared& shared() {
    static Shared s;
    return s;
}
}  // namespace

const VantaplexPrefs* VantaplexPrefs::Resource() {
    Shared& s = shared();
    if (!s.tried) {
        s.tried = true;
        std::string path = eng::Paths::Asset(std::string("sheets/") + kResourceName + ".json");
        std::string text;
        if (!eng::Paths::ReadFile(path, text))
            eng::LogErrorF("{}: the resource '{}' could not be read", path, kResourceName);
        else
            s.prefs = Parse(text, path);
    }
    return s.prefs.get();
}

void VantaplexPrefs::SetResource(std::unique_ptr<VantaplexPrefs> prefs) {
    shared().prefs = std::move(prefs);
    shared().tried = true;
}

}  // namespace Vanta
