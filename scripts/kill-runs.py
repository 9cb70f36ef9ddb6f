#!/usr/bin/env python3
"""Kills the game at random moments while it plays itself, and checks that nothing is lost.

Each chain keeps one data folder. The game plays itself there (--headless --autoplay) and is
killed with SIGKILL after a random delay, many of them in the first moments, where the save is
read and written back, and the rest anywhere in the climb, where every landing is saved. After
each kill a short start of the game on the same folder reads the save with the game's own reader
(its --report), and the check is that

  - the save loads: no damaged file, no fall-back to the backup, no file moved aside;
  - lyren-save can dump it;
  - its figures never go backwards: jumps, falls, creatures saved, items held and ever gained,
    the world's best results, the finished flag;
  - no temporary file of a cut-short write is left once the game has started again.

When the world is finished the chain starts over in a fresh folder.

    scripts/kill-runs.py --kills 1000 --jobs 4 --seed 7
    scripts/kill-runs.py --kills 30 --time-limit 60      # as CI runs it

Exit status 0 when every kill survived with nothing lost, 1 otherwise, 2 for a bad command line.
"""

import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

SAVE = "SaveData.dat"
KEPT = {SAVE, SAVE + ".bak"}
# Log lines of a start that could not read what was saved.
BAD_LOAD = ("cannot load", "Going back to the save before the last", "unreadable save",
            "No saved progress could be read")


def parse_args():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--kills", type=int, default=1000, help="kills in all (default 1000)")
    p.add_argument("--seed", type=int, default=1, help="seed of the kill moments (default 1)")
    p.add_argument("--jobs", type=int, default=1, help="chains run side by side (default 1)")
    p.add_argument("--build", default=os.path.join(here, "..", "build"),
                   help="the build folder holding lyren and tools/ (default build)")
    p.add_argument("--max-delay", type=float, default=3.0,
                   help="latest kill, in seconds after the start (default 3)")
    p.add_argument("--early", type=float, default=0.3,
                   help="share of kills in the first --early-window seconds (default 0.3)")
    p.add_argument("--early-window", type=float, default=0.6,
                   help="the first moments of a start, in seconds (default 0.6)")
    p.add_argument("--time-limit", type=float, default=0,
                   help="stop starting kills after this many seconds (0: no limit)")
    p.add_argument("--keep", action="store_true", help="keep the data folders")
    a = p.parse_args()
    if a.kills < 1 or a.jobs < 1 or a.max_delay <= 0 or not 0 <= a.early <= 1:
        p.error("--kills and --jobs must be at least 1, --max-delay above 0, --early 0 to 1")
    return a


class Chain:
    def __init__(self, args, index, kills, deadline, root):
        self.args = args
        self.index = index
        self.kills = kills
        self.deadline = deadline
        self.root = root
        self.random = random.Random(args.seed * 1000 + index)
        self.lyren = os.path.abspath(os.path.join(args.build, "lyren"))
        self.dump = os.path.abspath(os.path.join(args.build, "tools", "lyren-save", "lyren-save"))
        self.done = 0
        self.survived = 0
        self.inside_write = 0  # kills that left a temporary file: cut a save short
        self.ended_alone = 0
        self.worlds = 0
        self.failures = []
        self.folder_no = 0
        self.fresh_folder()

    def fresh_folder(self):
        self.folder_no += 1
        self.data = os.path.join(self.root, "chain%d-%d" % (self.index, self.folder_no))
        os.makedirs(self.data)
        self.last = None

    def save_dir(self):
        return os.path.join(self.data, "Save")

    def stray_files(self):
        try:
            return sorted(f for f in os.listdir(self.save_dir()) if f not in KEPT)
        except FileNotFoundError:
            return []

    def delay(self):
        a = self.args
        if self.random.random() < a.early:
            return self.random.uniform(0, a.early_window)
        return self.random.uniform(0, a.max_delay)

    def kill_once(self):
        delay = self.delay()
        log = open(os.path.join(self.data, "killed-run.log"), "wb")
        proc = subprocess.Popen([self.lyren, "--headless", "--autoplay", "--no-audio",
                                 "--data-dir", self.data], stdout=log, stderr=subprocess.STDOUT,
                                stdin=subprocess.DEVNULL)
        try:
            proc.wait(timeout=delay)
            self.ended_alone += 1
        except subprocess.TimeoutExpired:
            proc.send_signal(signal.SIGKILL)
            proc.wait()
        log.close()
        return delay

    def check(self, delay):
        """One start on the folder; the problems found, none when nothing was lost."""
        problems = []
        if any(".damaged" not in f for f in self.stray_files()):
            self.inside_write += 1
        report = os.path.join(self.root, "report%d.json" % self.index)
        if os.path.exists(report):
            os.remove(report)
        run = subprocess.run([self.lyren, "--headless", "--scene", "worlds", "--frames", "1",
                              "--no-audio", "--data-dir", self.data, "--report", report],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             stdin=subprocess.DEVNULL, timeout=120)
        out = run.stdout.decode("utf-8", "replace")
        if run.returncode != 0:
            problems.append("the start after the kill exited with %d" % run.returncode)
        for line in out.splitlines():
            if any(bad in line for bad in BAD_LOAD):
                problems.append("the save did not load: " + line.strip())
        still = self.stray_files()
        damaged = [f for f in still if ".damaged" in f]
        if damaged:
            problems.append("a save was moved aside as damaged: " + ", ".join(damaged))
        stale = [f for f in still if ".damaged" not in f]
        if stale:
            problems.append("left beside the save after a new start: " + ", ".join(stale))
        save = os.path.join(self.save_dir(), SAVE)
        if os.path.exists(save):
            dumped = subprocess.run([self.dump, "dump", save], stdout=subprocess.DEVNULL,
                                    stderr=subprocess.PIPE, timeout=60)
            if dumped.returncode != 0:
                problems.append("lyren-save cannot dump the save: " +
                                dumped.stderr.decode("utf-8", "replace").strip())
        try:
            with open(report) as f:
                now = json.load(f)
        except (OSError, ValueError) as e:
            problems.append("no report from the start after the kill: %s" % e)
            now = None
        if now is not None and self.last is not None:
            problems += went_back(self.last, now)
        if problems:
            problems.insert(0, "kill %d of chain %d, %.3f s after the start, in %s"
                            % (self.done, self.index, delay, self.data))
        return problems, now

    def run(self):
        while self.done < self.kills and time.monotonic() < self.deadline:
            delay = self.kill_once()
            self.done += 1
            problems, now = self.check(delay)
            if problems:
                self.failures.append(problems)
                # Go on from what is there now, so one loss is reported once.
            else:
                self.survived += 1
            if now is not None:
                self.last = now
                if now.get("finishedCurrentWorld"):
                    self.worlds += 1
                    if not self.args.keep and not problems:
                        shutil.rmtree(self.data, ignore_errors=True)
                    self.fresh_folder()


def went_back(before, now):
    """What fell between two reports of the same climb."""
    problems = []

    def less(what, old, new):
        if new < old:
            problems.append("%s went back from %s to %s" % (what, old, new))

    if before.get("world", {}).get("id") and now.get("world", {}).get("id") != before["world"]["id"]:
        problems.append("the world changed from %s to %s"
                        % (before["world"]["id"], now.get("world", {}).get("id")))
        return problems
    less("jumps", before.get("jumps", 0), now.get("jumps", 0))
    less("falls", before.get("falls", 0), now.get("falls", 0))
    if before.get("finishedCurrentWorld") and not now.get("finishedCurrentWorld"):
        problems.append("the finished world is no longer finished")
    for table in ("inventory", "collected", "creaturesSaved"):
        old, new = before.get(table) or {}, now.get(table) or {}
        for key, count in old.items():
            less("%s[%s]" % (table, key), count, new.get(key, 0))
    old, new = before.get("results") or {}, now.get("results") or {}
    for world, result in old.items():
        if world not in new:
            problems.append("the best results of %s were lost" % world)
            continue
        for field in ("bestTime", "leastJumps", "leastFalls"):
            # Best results only get better: a time or a count only comes down.
            if new[world][field] > result[field]:
                problems.append("results[%s].%s got worse, from %s to %s"
                                % (world, field, result[field], new[world][field]))
    return problems


def main():
    args = parse_args()
    for tool in ("lyren", os.path.join("tools", "lyren-save", "lyren-save")):
        if not os.access(os.path.join(args.build, tool), os.X_OK):
            print("kill-runs: no %s in %s (build it first)" % (tool, args.build), file=sys.stderr)
            return 2
    root = tempfile.mkdtemp(prefix="lyren-kills-")
    start = time.monotonic()
    deadline = start + args.time_limit if args.time_limit > 0 else float("inf")
    share = [args.kills // args.jobs + (1 if i < args.kills % args.jobs else 0)
             for i in range(args.jobs)]
    chains = [Chain(args, i, n, deadline, root) for i, n in enumerate(share) if n > 0]
    threads = [threading.Thread(target=c.run) for c in chains]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    done = sum(c.done for c in chains)
    survived = sum(c.survived for c in chains)
    failures = [f for c in chains for f in c.failures]
    for problems in failures:
        print("FAILED: " + problems[0])
        for p in problems[1:]:
            print("  " + p)
    print("kill-runs: %d kills, %d survived with nothing lost, %d inside a save write, "
          "%d runs ended before their kill, %d worlds finished, %.0f s"
          % (done, survived, sum(c.inside_write for c in chains),
             sum(c.ended_alone for c in chains), sum(c.worlds for c in chains),
             time.monotonic() - start))
    if args.keep or failures:
        print("kill-runs: data folders kept in " + root)
    else:
        shutil.rmtree(root, ignore_errors=True)
    return 0 if not failures and done > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
