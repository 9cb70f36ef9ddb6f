#!/usr/bin/env python3
"""The layering check run over small trees made here: a clean one passes, and an include pointing
up, a circle of libraries and a file outside every library each fail, named by
file and line. Run by ctest."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-layers.py")

# A tree whose includes all point down: nested libraries, test fixtures found beside the test and
# under tests/, a test of the library it tests, the top-level folders reaching anything, and
# headers from elsewhere.
CLEAN = {
    "src/engine/Engine.h": ["<vector>", '"engine/physics/Body.h"'],
    "src/engine/physics/Body.h": ['"box2d/box2d.h"'],
    "src/frame/Display.h": ['"engine/Engine.h"'],
    # Along a row is allowed, one way.
    "src/sound/Hub.h": ['"tweens/Fader.h"'],
    "src/tweens/Fader.h": [],
    "src/frame/hub/GameSystem.h": ['"frame/Display.h"', '"world/records/World.h"'],
    "src/world/records/World.h": ['"frame/Display.h"'],
    "src/world/ScreenWriter.h": ['"world/records/World.h"', '"frame/hub/GameSystem.h"'],
    "src/world/ScreenWriter.cpp": ['"world/ScreenWriter.h"'],
    "src/scenes/GameScene.cpp": ['"world/ScreenWriter.h"'],
    "src/app/main.cpp": ['"scenes/GameScene.h"'],
    "tests/world/writer_scene.h": ['"world/ScreenWriter.h"'],
    "tests/world/writer_test.cpp": ['"writer_scene.h"', '"world/writer_scene.h"'],
    "tests/scenes/game_test.cpp": ['"scenes/GameScene.h"', '"world/writer_scene.h"'],
    "bench/scroller.cpp": ['"app/Options.h"', '"world/writer_scene.h"'],
    "tools/lyren-save/main.cpp": ['"scenes/Scenes.h"', '"Args.h"'],
    "tools/lyren-save/Args.h": [],
}


def write_tree(root, files):
    for rel, includes in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write("// made by test-check-layers.py\n#pragma once\n")
            for inc in includes:
                f.write(f"#include {inc}\n")


def run(files):
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, files)
        done = subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True,
                              text=True)
    return done.returncode, done.stdout + done.stderr


def run_with_text(files, texts):
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, files)
        for rel, text in texts.items():
            with open(os.path.join(root, rel), "w") as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True,
                              text=True)
    return done.returncode, done.stdout + done.stderr


def with_changes(changes):
    files = dict(CLEAN)
    files.update(changes)
    return files


class CheckLayers(unittest.TestCase):
    def test_a_tree_whose_includes_point_down_passes(self):
        code, out = run(CLEAN)
        self.assertEqual(code, 0, out)
        self.assertIn("all pointing down", out)

    def test_includes_up_fail_with_file_line_and_both_libraries(self):
        cases = [
            # (file, its includes, the line, the includer's library, the included one)
            ("src/frame/Display.h", ['"engine/Engine.h"', '"world/ScreenWriter.h"'], 4,
             "frame", "world"),
            # The longest folder decides: frame may not reach up into frame/hub.
            ("src/frame/Pool.h", ['"frame/hub/GameSystem.h"'], 3, "frame", "frame/hub"),
            # A world test may not build the scenes.
            ("tests/world/scroller_test.cpp", ['"scenes/GameScene.h"'], 3, "tests/world",
             "scenes"),
            # A fixture of a higher test folder counts as that folder.
            ("tests/frame/pool_test.cpp", ['"world/writer_scene.h"'], 3, "tests/frame",
             "tests/world"),
            # A library outside src/ on the top row is no exception for src/.
            ("src/scenes/Editor.cpp", ['"app/Options.h"'], 3, "scenes", "app"),
        ]
        for rel, includes, line, lib, target in cases:
            with self.subTest(rel):
                code, out = run(with_changes({rel: includes}))
                self.assertEqual(code, 1, out)
                self.assertRegex(out, rf"(?m)^{rel}:{line}: {lib} includes {target} ")

    def test_a_circle_of_libraries_is_named_with_an_include_for_each_step(self):
        code, out = run(with_changes({
            "src/sound/Hub.h": ['"engine/Engine.h"', '"tweens/Fader.h"'],
            "src/tweens/Fader.h": ['"sound/Hub.h"'],
        }))
        self.assertEqual(code, 1, out)
        self.assertIn("circle of libraries: sound -> tweens -> sound", out)
        self.assertIn("sound -> tweens: src/sound/Hub.h:4", out)
        self.assertIn("tweens -> sound: src/tweens/Fader.h:3", out)

        # Up and back down through a third library is a circle too.
        code, out = run(with_changes({"src/engine/Engine.h": ['"frame/hub/GameSystem.h"']}))
        self.assertEqual(code, 1, out)
        self.assertIn("circle of libraries: engine -> frame/hub -> frame -> engine", out)

    def test_the_builds_links_must_be_the_libraries_included(self):
        def cmake(frame_links):
            return {"CMakeLists.txt": (
                "# lyren_library(example LINKS nothing) in a comment is no declaration\n"
                "lyren_library(engine EXTERNAL box2d::box2d)\n"
                f"lyren_library(frame LINKS {frame_links})\n")}
        code, out = run_with_text(CLEAN, cmake("engine"))
        self.assertEqual(code, 1, out)
        # Declared libraries agree; the folders without a declaration are named.
        self.assertNotIn("CMakeLists.txt:3", out)
        self.assertIn("CMakeLists.txt: src/world has no lyren_library(world ...)", out)
        code, out = run_with_text(CLEAN, cmake(""))
        self.assertIn("CMakeLists.txt:3: frame includes engine but does not link it", out)
        code, out = run_with_text(CLEAN, cmake("engine sound"))
        self.assertIn("CMakeLists.txt:3: frame links sound but includes nothing of it", out)

    def test_a_file_in_no_library_fails(self):
        code, out = run(with_changes({"src/misc/Thing.h": [], "tests/loose_test.cpp": []}))
        self.assertEqual(code, 1, out)
        self.assertIn("src/misc/Thing.h: in no library", out)
        self.assertIn("tests/loose_test.cpp: in no library", out)


if __name__ == "__main__":
    unittest.main()
