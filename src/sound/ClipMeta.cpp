#include "sound/ClipMeta.h"

namespace Lyren {

bool ClipMeta::CategoryFromName(std::string_view n, ClipCategory& out) {
    if (n == "SFX")
        out = ClipCategory::SFX;
    else if (n == "UI")
        out = ClipCategory::UI;
    else if (n == "Sting")
        out = ClipCategory::Sting;
    else if (n == "Music")
        out = ClipCategory::Music;
    else if (n == "Any")
        out = ClipCategory::Any;
    else
        return false;
    return true;
}

}  // namespace Lyren
