#!/usr/bin/env python3
"""Sets each number of the game's component settings, one at a time, to values far out of
the usual (1e9, -1e9, 1e6, 0, -1) and plays one level with the bot on each. A value may be
refused at load (exit 2), played and won (0) or given up on (1); no run may crash or take
longer than the limit (a hang; processor time, so that a busy machine does not make one).
Exits 1 when one did.

  scripts/value-sweep.py                           every number of SampleScene and the templates
  scripts/value-sweep.py --files templates/Player.json templates/LevelConfig.json
  scripts/value-sweep.py --every 7                 each 7th number only (a quick look)
  QD_JOBS=N                                        runs N plays at once (default: every core)
"""
import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

VALUES = (1e9, -1e9, 1e6, 0, -1)


def numbers(value, path, inside_components, out):
    """JSON pointers (as key lists) of every number below a "components" object."""
    if isinstance(value, bool):
        return
    if isinstance(value, (int, float)):
        if inside_components:
            out.append(path)
        return
    if isinstance(value, list):
        for i, v in enumerate(value):
            numbers(v, path + [i], inside_components, out)
    elif isinstance(value, dict):
        for k, v in value.items():
            numbers(v, path + [k], inside_components or k == "components", out)


def set_at(doc, path, value):
    node = doc
    for key in path[:-1]:
        node = node[key]
    node[path[-1]] = int(value) if float(value).is_integer() and abs(value) < 2**63 else value


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    source = os.path.dirname(here)
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program", default=os.environ.get("QUICKDRAW", os.path.join(source, "build/app/quickdraw")))
    parser.add_argument("--content", default=os.path.join(source, "content"))
    parser.add_argument("--files", nargs="*", help="content files to sweep (relative to the content folder)")
    parser.add_argument("--every", type=int, default=1, help="sweep each Nth number only")
    parser.add_argument("--limit-sec", type=float, default=5.0, help="the most processor time a run may take")
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("QD_JOBS", os.cpu_count() or 1)))
    args = parser.parse_args()

    files = args.files
    if not files:
        files = ["scenes/SampleScene.json"] + sorted(
            "templates/" + f for f in os.listdir(os.path.join(args.content, "templates")) if f.endswith(".json"))
    cases = []
    for rel in files:
        with open(os.path.join(args.content, rel), encoding="utf-8") as f:
            doc = json.load(f)
        found = []
        numbers(doc, [], False, found)
        for path in found:
            for value in VALUES:
                cases.append((rel, path, value))
    cases = [c for i, c in enumerate(cases) if (i // len(VALUES)) % args.every == 0]

    work = tempfile.mkdtemp(prefix="qd_value_sweep_")
    # A copy of the program: a rebuild during the sweep does not pull it away.
    program = os.path.join(work, "quickdraw")
    shutil.copy2(args.program, program)
    slots = []
    for i in range(max(1, args.jobs)):
        slot = os.path.join(work, str(i))
        shutil.copytree(args.content, slot, ignore=shutil.ignore_patterns("test"))
        slots.append(slot)
    free = list(slots)
    lock = threading.Lock()
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")

    def run(case):
        rel, path, value = case
        with lock:
            slot = free.pop()
        target = os.path.join(slot, rel)
        with open(target, encoding="utf-8") as f:
            original = f.read()
        doc = json.loads(original)
        set_at(doc, path, value)
        with open(target, "w", encoding="utf-8") as f:
            json.dump(doc, f)
        cmd = [program, "--headless", "--autoplay", "--levels", "1", "--seed", "1", "--content", slot,
               "--data-dir", os.path.join(slot, "data")]
        # A run's time is the processor time it took, which a busy machine does not stretch;
        # one that has not ended after several times the limit on the clock is a hang anyway.
        proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        start = time.monotonic()
        status, usage = 0, None
        while True:
            pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
            if pid != 0:
                break
            if time.monotonic() - start > args.limit_sec * 6:
                proc.kill()
                _, status, usage = os.wait4(proc.pid, 0)
                break
            time.sleep(0.02)
        proc.returncode = os.waitstatus_to_exitcode(status)
        seconds = usage.ru_utime + usage.ru_stime
        rc = proc.returncode
        if seconds > args.limit_sec or time.monotonic() - start > args.limit_sec * 6:
            outcome = "hang"
        else:
            outcome = {0: "won", 1: "gave up", 2: "refused", 3: "won"}.get(rc, "crash (exit %d)" % rc)
        with open(target, "w", encoding="utf-8") as f:
            f.write(original)
        with lock:
            free.append(slot)
        return case, outcome, seconds

    counts = {}
    bad = []
    slowest = (0.0, None)
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=len(slots)) as pool:
            for (rel, path, value), outcome, seconds in pool.map(run, cases):
                kind = outcome.split(" (")[0]
                counts[kind] = counts.get(kind, 0) + 1
                where = "%s: /%s = %g" % (rel, "/".join(str(k) for k in path), value)
                if seconds > slowest[0]:
                    slowest = (seconds, where)
                if kind in ("hang", "crash"):
                    bad.append("%s: %s after %.1f s" % (where, outcome, seconds))
                    print("BAD  " + bad[-1], flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    summary = ", ".join("%d %s" % (n, k) for k, n in sorted(counts.items()))
    print("value-sweep: %d runs over %d files: %s; slowest %.2f s (%s)" %
          (len(cases), len(files), summary, slowest[0], slowest[1]))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
