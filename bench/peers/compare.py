#!/usr/bin/env python3
"""The shipped endless game against LÖVE and Godot playing the same workload, interleaved, as ratios.

First the workload is read off the game afresh (mumbo_peer_workload, beside the game binary): the rows the
generator leaves at the seed, every shot they fire and the designer values, so the peers always play what
this build plays; a committed bench/peers/endless/workload.txt that differs is reported as stale.

Every round runs each engine, in turn (who goes first rotates), for 1 frame and for the frame counts that
bound each minute asked for; each run is a process of its own under /usr/bin/time, which reports the
child's own peak memory (a child that a Python parent starts directly would report the parent's peak as
its floor). Per round:
  frame cost in minute m = (cpu(m x 3600 frames) - cpu((m - 1) x 3600 frames)) / 3600  (minute 1 from 1 frame)
  first frame            = the monotonic clock from just before the spawn to the mark the game (and the
                           LÖVE script) writes at the end of its first frame
  one-frame run          = wall time of the whole 1-frame run, quitting included
  peak memory            = the longest run's
and each peer's figure is divided by the game's of the same round; medians (min..max) of those ratios are
printed, so the comparison holds while the shared machine drifts. The game's hazards alive at the end of
the longest run are checked against the peers': the workload matches when they agree.

  compare.py [--mumbo build/mumbo] [--rounds 5] [--minutes 1,5] [--keep-hazards] [--json out.json]

--keep-hazards has the peers keep every hazard (for a game build that does not let them go).
Exit 0 when every run exited 0 and the hazard counts agree; 1 otherwise. Needs /usr/bin/time (Debian
package time), love (love) and godot3-server (godot3-server).
"""
import argparse
import json
import os
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
FRAMES_A_MINUTE = 3600
GNU_TIME = "/usr/bin/time"


def median(xs):
    return statistics.median(xs) if xs else float("nan")


def span(xs, scale=1.0):
    if not xs:
        return "-"
    return f"{median(xs) * scale:.3g} ({min(xs) * scale:.3g}..{max(xs) * scale:.3g})"


def monotonic():
    return time.clock_gettime(time.CLOCK_MONOTONIC)


class Runner:
    """Runs a command under /usr/bin/time: cpu (the process and its child, from wait4), wall, the child's
    peak memory, its exit code, its last line of output, and the first-frame mark when one was written."""

    def __init__(self, work):
        self.work = work
        self.memory = os.path.join(work, "peak.txt")
        self.mark = os.path.join(work, "first-frame.txt")

    def run(self, argv, env):
        for f in (self.memory, self.mark):
            if os.path.exists(f):
                os.remove(f)
        env = dict(env, MUMBO_FIRST_FRAME_FILE=self.mark, FIRST_FRAME_FILE=self.mark)
        started = monotonic()
        p = subprocess.Popen([GNU_TIME, "-f", "%M", "-o", self.memory] + argv, env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        out = p.stdout.read().decode(errors="replace")
        _, status, usage = os.wait4(p.pid, 0)
        wall = monotonic() - started
        p.returncode = os.waitstatus_to_exitcode(status)
        first = None
        if os.path.exists(self.mark):
            with open(self.mark) as f:
                first = float(f.read()) - started
        with open(self.memory) as f:
            peak_kib = int(f.read().split()[-1])
        lines = out.strip().splitlines()
        return {"cpu": usage.ru_utime + usage.ru_stime, "wall": wall, "peak": peak_kib / 1024, "exit": p.returncode,
                "first": first, "last": lines[-1] if lines else ""}


class Engines:
    def __init__(self, args, work, workload):
        self.args = args
        self.work = work
        self.workload = workload
        self.taps = os.path.join(work, "taps.txt")
        most = max(args.minutes) * FRAMES_A_MINUTE + 60
        with open(self.taps, "w") as f:
            f.write("".join(f"{0.5 * i:.3f} tap\n" for i in range(1, most // 30 + 2)))
        # Headless runs, all of them: LÖVE's start, with no window asked for, still takes some 15 ms longer
        # when it finds a display (17 against 32 ms under Xvfb), which the game's headless start does not.
        self.base = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        self.base["XDG_RUNTIME_DIR"] = os.path.join(work, "xdg")
        self.base["HOME"] = os.path.join(work, "home")
        os.makedirs(self.base["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        os.makedirs(self.base["HOME"], exist_ok=True)
        self.runner = Runner(work)

    def data_dir(self):
        """A fresh data folder of a player of endless mode."""
        d = tempfile.mkdtemp(prefix="data.", dir=self.work)
        db = sqlite3.connect(os.path.join(d, "prefs.sqlite3"))
        db.execute("CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)")
        db.execute("INSERT INTO prefs VALUES('GameType','int',1)")  # 1 = endless
        db.commit()
        db.close()
        return d

    def mumbo_argv(self, frames, data):
        return [self.args.mumbo, "--headless", "--data-dir", data, "--seed", str(self.args.seed), "--scene",
                "2_Game", "--frames", str(frames), "--input", self.taps]

    def mumbo(self, frames):
        d = self.data_dir()
        try:
            return self.runner.run(self.mumbo_argv(frames, d), self.base)
        finally:
            shutil.rmtree(d, ignore_errors=True)

    def peer_env(self, frames):
        return dict(self.base, FRAMES=str(frames), WORKLOAD=self.workload,
                    RETIRE="0" if self.args.keep_hazards else "1")

    def love(self, frames):
        return self.runner.run(["love", os.path.join(HERE, "endless", "love")], self.peer_env(frames))

    def godot(self, frames):
        return self.runner.run(["godot3-server", "--path", os.path.join(HERE, "endless", "godot"), "--fixed-fps",
                                "60"], self.peer_env(frames))

    def mumbo_hazards(self, frames):
        """Hazards alive at the end of a run, from the game's own state dump."""
        d = self.data_dir()
        dump = os.path.join(d, "state.json")
        try:
            subprocess.run(self.mumbo_argv(frames, d) + ["--dump-state", dump], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, env=self.base, check=True)
            with open(dump) as f:
                objects = json.load(f)["objects"]
            return sum(1 for o in objects if any(c["type"] == "DeadTrigger" for c in o["components"]))
        finally:
            shutil.rmtree(d, ignore_errors=True)


def make_workload(args, work):
    tool = args.workload_tool or os.path.join(os.path.dirname(os.path.abspath(args.mumbo)), "mumbo_peer_workload")
    path = os.path.join(work, "workload.txt")
    frames = max(args.minutes) * FRAMES_A_MINUTE
    subprocess.run([tool, "--seed", str(args.seed), "--frames", str(frames), "--out", path], check=True)
    committed = os.path.join(HERE, "endless", "workload.txt")
    with open(path) as a, open(committed) as b:
        fresh, kept = a.read(), b.read()
    if fresh != kept:
        print(f"# the committed {os.path.relpath(committed)} differs from what this build plays (seed {args.seed}, "
              f"{frames} frames): refresh it with {os.path.relpath(tool)} --seed {args.seed} --frames {frames} "
              f"--out {os.path.relpath(committed)}")
    return path


def frame_counts(minutes):
    counts = {1}
    for m in minutes:
        counts.add(m * FRAMES_A_MINUTE)
        if m > 1:
            counts.add((m - 1) * FRAMES_A_MINUTE)
    return sorted(counts)


def minute_cost(runs, m):
    """Microseconds a frame over the m-th minute, start-up subtracted."""
    hi = m * FRAMES_A_MINUTE
    lo = (m - 1) * FRAMES_A_MINUTE if m > 1 else 1
    return (runs[hi]["cpu"] - runs[lo]["cpu"]) / (hi - lo) * 1e6


def hazards_in(line):
    words = line.split()
    return int(words[words.index("hazards") + 1]) if "hazards" in words else None


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--mumbo", default="build/mumbo")
    ap.add_argument("--workload-tool", default="", help="default: mumbo_peer_workload beside --mumbo")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--minutes", default="1,5")
    ap.add_argument("--keep-hazards", action="store_true")
    ap.add_argument("--json", default="")
    args = ap.parse_args()
    args.minutes = [int(m) for m in args.minutes.split(",")]
    work = tempfile.mkdtemp(prefix="mumbo-peers-")
    try:
        return compare(args, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def compare(args, work):
    names = ["mumbo", "love", "godot"]
    load_before = os.getloadavg()
    workload = make_workload(args, work)
    E = Engines(args, work, workload)
    run = {"mumbo": E.mumbo, "love": E.love, "godot": E.godot}
    counts = frame_counts(args.minutes)
    overhead = median([E.runner.run(["true"], E.base)["wall"] for _ in range(5)])
    for n in names:  # warm-up, not counted: the file cache, the game's render cache
        run[n](1)
    ok = True
    figures = {n: {f"m{m}": [] for m in args.minutes} | {"first": [], "one": [], "peak": []} for n in names}
    ratios = {n: {k: [] for k in figures["mumbo"]} for n in names[1:]}
    last = {}
    for r in range(args.rounds):
        got = {}
        for n in names[r % 3:] + names[:r % 3]:
            runs = {f: run[n](f) for f in counts}
            ok = ok and all(x["exit"] == 0 for x in runs.values())
            last[n] = runs[counts[-1]]["last"]
            g = {f"m{m}": minute_cost(runs, m) for m in args.minutes}
            g["first"] = runs[1]["first"] - overhead if runs[1]["first"] is not None else None
            g["one"] = runs[1]["wall"] - overhead
            g["peak"] = runs[counts[-1]]["peak"]
            got[n] = g
            for k, v in g.items():
                if v is not None:
                    figures[n][k].append(v)
        for n in names[1:]:
            for k in ratios[n]:
                if got[n][k] is not None and got["mumbo"][k]:
                    ratios[n][k].append(got[n][k] / got["mumbo"][k])
    load_after = os.getloadavg()

    print(f"# {args.rounds} interleaved rounds on {os.cpu_count()} cores, load average {load_before[0]:.1f} before, "
          f"{load_after[0]:.1f} after; seed {args.seed}, a tap every 0.5 s; peers "
          f"{'keep every hazard' if args.keep_hazards else 'let go of hazards that can no longer matter'}")
    print(f"# the launch through {GNU_TIME} ({overhead * 1e3:.1f} ms) is taken off the start-up figures")
    heads = [f"minute {m} us/frame" for m in args.minutes] + ["first frame ms", "1-frame run ms", "peak MiB"]
    keys = [f"m{m}" for m in args.minutes] + ["first", "one", "peak"]
    scale = {"first": 1e3, "one": 1e3}
    print(f"{'engine':7}" + "".join(f"{h:>24}" for h in heads))
    for n in names:
        print(f"{n:7}" + "".join(f"{span(figures[n][k], scale.get(k, 1)):>24}" for k in keys))
    print("peer / mumbo, median (min..max) of the rounds' ratios:")
    for n in names[1:]:
        print(f"{n:7}" + "".join(f"{span(ratios[n][k]):>24}" for k in keys))
    ours = E.mumbo_hazards(counts[-1])
    theirs = {n: hazards_in(last.get(n, "")) for n in names[1:]}
    matched = all(t == ours for t in theirs.values())
    ok = ok and matched
    print(f"hazards alive after {counts[-1]} frames: mumbo {ours}, love {theirs['love']}, godot {theirs['godot']}"
          f" ({'matched' if matched else 'NOT matched'})")
    for n in names[1:]:
        print(f"  last line of {n}: {last.get(n)}")
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"figures": figures, "ratios": ratios, "args": vars(args), "load": [load_before, load_after],
                       "hazards": {"mumbo": ours, **theirs}}, f, indent=1)
    print(f"compare: {'PASS' if ok else 'FAIL'}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
