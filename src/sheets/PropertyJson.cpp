#include "sheets/PropertyJson.h"

namespace Vanta::json {

PDataType ParseDataType(const Json& j, const std::string& path) {
    static const char* names[] = {"Bool", "String", "Int", "Float", "Vector2"};
    if (j.is_number_integer()) {
        int v = Int(j, path);
        if (v >= 0 && v <= 4) return PDataType(v);
    } else if (j.is_string()) {
        for (int i = 0; i < 5; ++i)
            if (j.get<std::string>() == names[i]) return PDataType(i);
    }
    throw FieldError(path, "expected one of Bool, String, Int, Float, Vector2");
}

BoxProperty ParseProperty(const Json& j, const std::string& path) {
    BoxProperty p(String(Need(j, path, "name"), Join(path, "name")),
                  ParseDataType(Need(j, path, "type"), Join(path, "type")));
    const Json* v = Maybe(j, "value");
    if (!v) return p;
    std::string at = Join(path, "value");
    switch (p.dataType) {
        case PDataType::Bool:
            p.boolVal = Bool(*v, at);
            break;
        case PDataType::String:
            p.stringVal = String(*v, at);
            break;
        case PDataType::Int:
            p.intVal = Int(*v, at);
            break;
        case PDataType::Float:
            p.floatVal = Float(*v, at);
            break;
        case PDataType::Vector2:
            p.vectorVal = Vector(*v, at);
            break;
    }
    return p;
}

std::vector<BoxProperty> ParseProperties(const Json& j, const std::string& path) {
    NeedArray(j, path);
    std::vector<BoxProperty> out;
    out.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) out.push_back(ParseProperty(j[i], Join(path, i)));
    return out;
}

}  // namespace Vanta::json
