// Screens for tests drawn as rows of block characters (. # w s), top row first; the rows given
// are the bottom of the screen and everything above them is air.
#pragma once

#include <string>
#include <vector>

#include "world/records/Screen.h"
#include "world/records/WorldFile.h"

inline Lyren::Screen ScreenFromRows(const std::vector<std::string>& rows) {
    Lyren::Screen s;
    int n = int(rows.size());
    for (int i = 0; i < n; ++i)
        for (int x = 0; x < Lyren::Screen::w && x < int(rows[i].size()); ++x)
            s.GetBlock({x, n - 1 - i})->kind = *Lyren::WorldFile::KindFromChar(rows[i][x]);
    return s;
}

inline Lyren::Screen GroundScreen() {
    return ScreenFromRows({"##########"});
}
