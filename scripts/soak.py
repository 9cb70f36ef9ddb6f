#!/usr/bin/env python3
"""A long scripted run through every scene, for the sanitized build: no report, and flat memory.

The game starts on a fresh data folder, plays the story tutorial with taps and drags, stores a
screen in the level editor, and then goes round and round from the title (scripts/soak/round.txt):
the screen library and the editor, the settings, the about page, the world selection, the first
world with a jump, the shop and a while of self-play, abandoned from the in-game menu. The second
round self-play climbs the whole world instead, onto the victory ledge and back to the world
selection (scripts/soak/summit.txt); the rounds after it start the finished world afresh.

It passes when the run exits with 0, the sanitizers said nothing, at least --frames frames ran
(the rounds are counted by their waits, so a run goes some two fifths beyond),
and the resident size at the end is at most --growth above the size after --baseline frames (the
run's --report notes it every 1,000 frames).

    scripts/soak.py --build build-asan --frames 200000
    scripts/soak.py --build build-asan --frames 12000     # as CI runs it: some 20,000

Exit status 0 when it passed, 1 when not, 2 for a bad command line.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SANITIZER = re.compile(r"ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|"
                       r"UndefinedBehaviorSanitizer")


def parse_args():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--frames", type=int, default=200000, help="frames at least (default 200000)")
    p.add_argument("--build", default=os.path.join(ROOT, "build-asan"),
                   help="the build folder holding lyren (default build-asan)")
    p.add_argument("--baseline", type=int, default=10000,
                   help="frames after which memory is measured to compare (default 10000)")
    p.add_argument("--growth", type=float, default=0.10,
                   help="largest growth of the resident size allowed (default 0.10)")
    p.add_argument("--keep", action="store_true", help="keep the data folder, script and log")
    a = p.parse_args()
    if a.frames < a.baseline + 1000 or a.baseline < 1000:
        p.error("--frames must pass --baseline by 1000 at least, and --baseline be 1000 or more")
    return a


def script_lines(path, drop_screenshots=True):
    with open(path) as f:
        lines = [l.rstrip("\n") for l in f]
    return [l for l in lines if not (drop_screenshots and l.startswith("screenshot "))]


def least_frames(lines):
    """The frames a script runs at least: its waits and gestures. The until- commands and
    self-play add more, a round about two fifths more, but self-play that finds no way on may stop
    at once."""
    n = 0
    for line in lines:
        w = line.split()
        if not w or w[0].startswith("#"):
            continue
        if w[0] == "wait":
            n += int(w[1])
        elif w[0] == "drag":
            n += int(w[5]) + 2
        elif w[0] == "tap":
            n += 2
        elif w[0] == "key":
            n += 1
    return n


def compose(frames):
    lines = script_lines(os.path.join(ROOT, "tests", "flows", "tutorial.txt"))
    lines += script_lines(os.path.join(HERE, "soak", "start.txt"))
    round_ = script_lines(os.path.join(HERE, "soak", "round.txt"))
    summit = script_lines(os.path.join(HERE, "soak", "summit.txt"))
    # A summit's self-play finishes the climb in about 2,000 frames.
    summit_frames = least_frames(summit) + 2000
    rounds = 0
    total = least_frames(lines)
    while total < frames:
        rounds += 1
        if rounds == 2:
            lines += summit
            total += summit_frames
        else:
            lines += round_
            total += least_frames(round_)
    return lines, rounds


def main():
    args = parse_args()
    lyren = os.path.abspath(os.path.join(args.build, "lyren"))
    if not os.access(lyren, os.X_OK):
        print("soak: no lyren in %s (build it first)" % args.build, file=sys.stderr)
        return 2
    work = tempfile.mkdtemp(prefix="lyren-soak-")
    lines, rounds = compose(args.frames)
    script = os.path.join(work, "soak.txt")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    report, log = os.path.join(work, "report.json"), os.path.join(work, "soak.log")
    env = dict(os.environ)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    start = time.monotonic()
    with open(log, "wb") as out:
        rc = subprocess.call([lyren, "--headless", "--ads-load-delay", "0", "--data-dir",
                              os.path.join(work, "data"), "--script", script, "--report", report],
                             stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                             cwd=work, env=env)
    seconds = time.monotonic() - start
    problems = []
    if rc != 0:
        problems.append("the run exited with %d" % rc)
    with open(log, "rb") as f:
        text = f.read().decode("utf-8", "replace")
    said = [l for l in text.splitlines() if SANITIZER.search(l)]
    if said:
        problems.append("the sanitizers said: " + said[0].strip())
    for l in text.splitlines():
        if l.startswith("lyren: "):
            problems.append(l)
    try:
        with open(report) as f:
            r = json.load(f)
    except (OSError, ValueError) as e:
        r = None
        problems.append("no report: %s" % e)
    frames = r["frames"] if r else 0
    if r and frames < args.frames:
        problems.append("only %d frames ran, of %d" % (frames, args.frames))
    memory = (r or {}).get("memory") or {}
    samples, end = memory.get("samples") or [], memory.get("residentKB")
    at = args.baseline // 1000 - 1
    if r and (len(samples) <= at or not end):
        problems.append("the report says nothing of the resident size")
    if r and len(samples) > at and end:
        base = samples[at]
        growth = end / base - 1
        print("soak: resident size %d KiB after %d frames, %d KiB at the end (%+.1f %%), "
              "the largest %d KiB" % (base, args.baseline, end, growth * 100, max(samples + [end])))
        # Only growth is a fault: the tutorial at the start holds more than a round does.
        if growth > args.growth:
            problems.append("the resident size grew by %.1f %%, more than %.0f %%"
                            % (growth * 100, args.growth * 100))
    print("soak: %d frames in %d rounds, %.0f s" % (frames, rounds, seconds))
    for p in problems:
        print("soak: FAILED: " + p)
    if problems or args.keep:
        print("soak: the script, log and data folder are in " + work)
    else:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
