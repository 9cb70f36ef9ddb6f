#include "engine/render/Drawable.h"

#include "engine/Engine.h"
#include "engine/render/Renderer.h"

namespace eng {

void Drawable::Awake() {
    engine().GetModule<Renderer>();
}

}  // namespace eng
