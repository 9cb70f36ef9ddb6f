// The device screen (the window's drawable area) in pixels, as the platform last reported it.
#pragma once

namespace eng {

struct Screen {
    static inline int width = 540;
    static inline int height = 960;
};

}  // namespace eng
