// Reading sheets from assets: a PNG with a JSON description in the array layout of the common
// pixel-art editors' export ("frames" with "filename", "frame", "duration"; "meta" with "image",
// "size", "frameTags"), plus a "vanta" section with the format version, pixels per unit, the
// default pivot and the hitbox groups, and optional per-frame "pivot" and "properties".
// assets/sheets/README.md describes the layout.
#pragma once

#include <memory>
#include <string>

#include "sheets/Sheet.h"

namespace Vanta {

class SheetLoader {
  public:
    struct Parsed {
        std::unique_ptr<Sheet> sheet;
        std::string image;              // meta.image, relative to the JSON file
        std::vector<eng::Rect2> rects;  // each frame's rectangle in the image, y down
    };

    // Parses the description. On a malformed file logs "Sheet <name>: <field>: <problem>" (with
    // the file it was read from, when given) and gives a null sheet.
    static Parsed Parse(const std::string& text, const std::string& name,
                        const std::string& file = {});

    // Loads "<path>.json" and its image (path relative to assets/, without ".json"). Null, with
    // the fault logged, when either is missing or malformed.
    static std::unique_ptr<Sheet> Load(const std::string& path);
};

// Sheets loaded once and kept for the whole run, by asset path ("archer/idle" for
// assets/sheets/archer/idle.json). A sheet that fails to load is reported once and gives null.
class Sheets {
  public:
    static const Sheet* Get(const std::string& path);
    static void Clear();
};

}  // namespace Vanta
