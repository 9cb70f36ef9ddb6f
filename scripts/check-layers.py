#!/usr/bin/env python3
"""Checks that every quoted include in src/, tests/, bench/ and tools/ points down the layer order.

A library may include itself or any library on a lower row of LAYERS, never one above; libraries
on one row may include each other, but never in a circle. A file under src/ belongs to the longest folder of LAYERS that holds it
(src/frame/hub/X.h is "frame/hub", src/frame/X.h is "frame"); an included path resolves the same
way. Files under tests/<dir>/ form the test library "tests/<dir>", which may include what src/<dir>
may include, <dir> itself and its own fixture headers. bench/ and tools/ sit on the top row and may
include any library of src/.

Prints each include that breaks the order as file:line with both libraries, then each circle of
libraries, then a count by pair of libraries, and exits 1; exits 0 when the tree is clean.

The top CMakeLists.txt declares each library of src/ as lyren_library(NAME LINKS ...); the LINKS
of each must name exactly the libraries its files include, so the build links what the code uses
and nothing it doesn't.
"""

import argparse
import collections
import os
import re
import sys

# The layer order, bottom row first. Edit here when a library is added or moves.
LAYERS = [
    ["engine"],
    ["progress/nrbf", "platform"],
    ["frame"],
    ["sound", "tweens", "tweens/feedback", "sheets", "menus/carousel", "story/text"],
    ["world/records", "progress/records", "items/records"],
    ["frame/hub", "frame/camera"],
    ["generation", "story"],
    ["archer"],
    ["world"],
    ["creatures", "items", "progress", "check", "generation/demo", "generation/worlds"],
    ["menus", "editor", "story/tutorials"],
    ["scenes"],
    ["app", "tools", "bench"],
]

# Libraries made of the folders outside src/ (tools/ and bench/ are one library each).
OUTSIDE_SRC = {"tools": "tools", "bench": "bench"}

# Libraries that may include any library of src/, whatever its row.
INCLUDES_ANYTHING = {"tools", "bench"}

TREES = ["src", "tests", "bench", "tools"]
SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".inl", ".ipp", ".c", ".cc", ".cpp", ".cxx")
TEST_PREFIX = "tests/"

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
DECLARATION = re.compile(r"lyren_library\(\s*([\w/]+)([^)]*)\)")

LEVEL = {lib: row for row, libs in enumerate(LAYERS) for lib in libs}
# Longest folder first, so "frame/hub" wins over "frame".
SRC_LIBRARIES = sorted((lib for lib in LEVEL if lib not in OUTSIDE_SRC.values()),
                       key=lambda lib: (-len(lib), lib))


def src_library(path):
    """The library of a path relative to src/, or None."""
    for lib in SRC_LIBRARIES:
        if path == lib or path.startswith(lib + "/"):
            return lib
    return None


def library_of(rel):
    """The library of a file given relative to the root, or None when no library holds it."""
    tree, _, rest = rel.partition("/")
    if tree == "src":
        return src_library(rest)
    if tree == "tests":
        lib = src_library(rest) if "/" in rest else None
        return TEST_PREFIX + lib if lib else None
    return OUTSIDE_SRC.get(tree)


def level_of(lib):
    if lib.startswith(TEST_PREFIX):
        return LEVEL[lib[len(TEST_PREFIX):]]
    return LEVEL[lib]


def tested(lib):
    """The library a test library tests, or None for a library that isn't one."""
    return lib[len(TEST_PREFIX):] if lib.startswith(TEST_PREFIX) else None


def problem(lib, target):
    """Why `lib` may not include `target`, or None when it may."""
    if lib == target or lib in INCLUDES_ANYTHING:
        return None
    if tested(lib) == target:
        return None
    # A test library stands on the row of the library it tests.
    mine, theirs = level_of(lib), level_of(target)
    if theirs > mine:
        return f"{target} is above {lib}"
    return None


def resolve(root, rel, included):
    """The library an include names: the file it finds, looked for as the compiler would (beside
    the including file, then under tests/ for test programs, then under src/); a path that finds
    no file belongs to the src/ library its folders name. None for headers from elsewhere."""
    tree = rel.split("/", 1)[0]
    places = [os.path.dirname(rel)]
    if tree in ("tests", "bench", "tools"):
        places.append("tests")
    places.append("src")
    for place in places:
        candidate = os.path.normpath(os.path.join(place, included)).replace(os.sep, "/")
        if candidate.startswith("../"):
            continue
        if os.path.isfile(os.path.join(root, candidate)):
            return library_of(candidate)
    return src_library(os.path.normpath(included).replace(os.sep, "/"))


def source_files(root):
    for tree in TREES:
        top = os.path.join(root, tree)
        for folder, dirs, files in os.walk(top):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    path = os.path.join(folder, name)
                    yield os.path.relpath(path, root).replace(os.sep, "/")


def read_includes(root, rel):
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1)


def find_circles(edges):
    """Strongly connected groups of more than one library (Tarjan), each sorted."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return sorted(groups)


def shortest_circle(edges, group):
    """The shortest circle through the group's first library, staying inside the group."""
    start, members = group[0], set(group)
    previous = {start: None}
    queue = collections.deque([start])
    while queue:
        v = queue.popleft()
        for w in sorted(edges.get(v, ())):
            if w not in members:
                continue
            if w == start:
                path = [v]
                while previous[path[-1]] is not None:
                    path.append(previous[path[-1]])
                return list(reversed(path)) + [start]
            if w not in previous:
                previous[w] = v
                queue.append(w)
    return [start]


def declared_links(root):
    """NAME -> (set of LINKS, line) from the top CMakeLists.txt's lyren_library() calls."""
    path = os.path.join(root, "CMakeLists.txt")
    if not os.path.isfile(path):
        return {}
    with open(path, encoding="utf-8") as f:
        text = f.read()
    # Comments out, so an example in one isn't read as a declaration.
    text = re.sub(r"#[^\n]*", "", text)
    found = {}
    for m in DECLARATION.finditer(text):
        words = m.group(2).split()
        links, taking = set(), False
        for w in words:
            if w.isupper():
                taking = w == "LINKS"
            elif taking:
                links.add(w)
        found[m.group(1)] = (links, text.count("\n", 0, m.start()) + 1)
    return found


def holds_own_files(root, lib):
    """Whether src/<lib> holds source files of its own, and not only sub-folders that are
    libraries of their own (src/menus/ with only src/menus/carousel/ needs no library yet)."""
    src = os.path.join(root, "src")
    for folder, _, files in os.walk(os.path.join(src, lib)):
        for name in files:
            rel = os.path.relpath(os.path.join(folder, name), src).replace(os.sep, "/")
            if name.endswith(SOURCE_SUFFIXES) and src_library(rel) == lib:
                return True
    return False


def link_problems(root, edges):
    """Where the build's links and the includes disagree."""
    declared = declared_links(root)
    if not declared:
        return []
    problems = []
    for lib in SRC_LIBRARIES:
        if lib not in declared:
            if holds_own_files(root, lib):
                problems.append(f"CMakeLists.txt: src/{lib} has no lyren_library({lib} ...)")
            continue
        links, line = declared[lib]
        used = {t for t in edges.get(lib, ()) if t in LEVEL and t != lib}
        for t in sorted(used - links):
            problems.append(f"CMakeLists.txt:{line}: {lib} includes {t} but does not link it")
        for t in sorted(links - used):
            problems.append(f"CMakeLists.txt:{line}: {lib} links {t} but includes nothing of it")
    for lib in sorted(set(declared) - set(LEVEL)):
        problems.append(f"CMakeLists.txt:{declared[lib][1]}: {lib} is not in the layer table")
    return problems


def check(root, out):
    unplaced = []
    violations = []  # (file, line, lib, target, included, why)
    examples = {}    # (lib, target) -> first "file:line"
    edges = collections.defaultdict(set)
    files = includes = 0
    for rel in source_files(root):
        files += 1
        lib = library_of(rel)
        if lib is None:
            unplaced.append(rel)
            continue
        for number, included in read_includes(root, rel):
            target = resolve(root, rel, included)
            if target is None:
                continue
            includes += 1
            if target == lib:
                continue
            edges[lib].add(target)
            examples.setdefault((lib, target), f"{rel}:{number}")
            why = problem(lib, target)
            if why:
                violations.append((rel, number, lib, target, included, why))

    for rel in unplaced:
        print(f"{rel}: in no library of the layer table (scripts/check-layers.py)", file=out)
    for rel, number, lib, target, included, why in violations:
        print(f'{rel}:{number}: {lib} includes {target} ("{included}"): {why}', file=out)

    circles = find_circles(edges)
    for group in circles:
        circle = shortest_circle(edges, group)
        print(f"circle of libraries: {' -> '.join(circle)}"
              + (f" (all of {', '.join(group)} reach each other)" if len(group) > len(circle) - 1
                 else ""), file=out)
        for a, b in zip(circle, circle[1:]):
            print(f"  {a} -> {b}: {examples[(a, b)]}", file=out)

    links = link_problems(root, edges)
    for p in links:
        print(p, file=out)

    if violations:
        pairs = collections.Counter((v[2], v[3]) for v in violations)
        print(f"\n{len(violations)} includes break the layer order, by pair of libraries:",
              file=out)
        for (lib, target), n in sorted(pairs.items(), key=lambda p: (-p[1], p[0])):
            print(f"  {n:4}  {lib} -> {target}", file=out)
    if circles:
        print(f"{len(circles)} circles of libraries", file=out)
    if unplaced:
        print(f"{len(unplaced)} files in no library", file=out)
    if links:
        print(f"{len(links)} libraries link other than they include", file=out)
    if violations or circles or unplaced or links:
        return 1
    print(f"layers: {files} files, {includes} includes of our own headers, all pointing down",
          file=out)
    return 0


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."),
                        help="the tree to check (default: this repository)")
    args = parser.parse_args(argv)
    if not os.path.isdir(args.root):
        print(f"check-layers: {args.root} is not a folder", file=sys.stderr)
        return 2
    return check(os.path.abspath(args.root), sys.stdout)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
