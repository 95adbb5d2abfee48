#!/usr/bin/env python3
"""Turns the bot's runs of scripts/balance.sh (OUT/runs/*.out) into OUT/index.html with its
plots and CSV files. Run by balance.sh; by hand: balance_report.py OUT --levels N --seeds N."""
import argparse
import csv
import html
import math
import os
import re
import sys

import matplotlib

matplotlib.use("Agg")  # files only, no display
import matplotlib.pyplot as plt  # noqa: E402

LEVEL = re.compile(r"^level (\d+): score (\d+), kills (\d+), deaths (\d+), time ([0-9.]+) s$")
SECTION = re.compile(r"^level (\d+) section (-?\d+): deaths (\d+)$")
GAVE_UP = re.compile(r"^autoplay: gave up on level (\d+) after ([0-9.]+) s of play")
SUMMARY = re.compile(r"^autoplay: (\d+)(?: of \d+)? levels solved, score \d+, kills (\d+), deaths (\d+), ([0-9.]+) s of play$")
ADS = re.compile(r"^autoplay: (\d+) advertisements shown$")
RUN = re.compile(r"^run (\S+) seed (\d+) options (.*)$")
EXIT = re.compile(r"^exit (\d+) ?(.*)$")
OPTION = re.compile(r"--(miss-rate|reaction-ms) ([0-9.]+)")


def read_run(path):
    run = {"levels": {}, "sections": {}, "ads": 0, "play": 0.0, "summary": False, "gave_up": None}
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if m := LEVEL.match(line):
                run["levels"][int(m[1])] = {"solved": True, "score": int(m[2]), "kills": int(m[3]),
                                            "deaths": int(m[4]), "time": float(m[5])}
            elif m := SECTION.match(line):
                run["sections"][(int(m[1]), int(m[2]))] = int(m[3])
            elif m := GAVE_UP.match(line):
                run["gave_up"] = int(m[1])
                run["levels"][int(m[1])] = {"solved": False, "score": "", "kills": "", "deaths": None,
                                            "time": float(m[2])}
            elif m := SUMMARY.match(line):
                run["summary"] = True
                run["kills"], run["deaths"], run["play"] = int(m[2]), int(m[3]), float(m[4])
            elif m := ADS.match(line):
                run["ads"] = int(m[1])
            elif m := RUN.match(line):
                run["player"], run["seed"], run["options"] = m[1], int(m[2]), m[3]
            elif m := EXIT.match(line):
                run["exit"], run["error"] = int(m[1]), m[2]
    # A level given up on has no line of its own: its deaths are those of its sections.
    for level, entry in run["levels"].items():
        if entry["deaths"] is None:
            entry["deaths"] = sum(d for (l, _), d in run["sections"].items() if l == level)
    if not run["summary"]:
        # No summary: the program stopped short (a crash). The level after the last solved
        # one counts as reached and not cleared.
        nxt = max(run["levels"], default=-1) + 1
        run["gave_up"] = nxt
        run["levels"][nxt] = {"solved": False, "score": "", "kills": "", "deaths": 0, "time": 0.0}
    opts = dict(OPTION.findall(run.get("options", "")))
    run["miss_rate"] = float(opts.get("miss-rate", 0))
    run["reaction_ms"] = int(float(opts.get("reaction-ms", 0)))
    return run


def mean(xs):
    return sum(xs) / len(xs) if xs else float("nan")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--levels", type=int, required=True)
    parser.add_argument("--seeds", type=int, required=True)
    parser.add_argument("--content", default="content")
    parser.add_argument("--player", default="--reaction-ms")
    args = parser.parse_args()
    runs_dir = os.path.join(args.out, "runs")
    runs = [read_run(os.path.join(runs_dir, f)) for f in sorted(os.listdir(runs_dir)) if f.endswith(".out")]
    runs = [r for r in runs if "player" in r]
    if not runs:
        print("balance: no runs to report", file=sys.stderr)
        return 1
    players = []
    for r in sorted(runs, key=lambda r: (r["reaction_ms"], r["miss_rate"])):
        if r["player"] not in players:
            players.append(r["player"])
    by_player = {p: sorted((r for r in runs if r["player"] == p), key=lambda r: r["seed"]) for p in players}
    levels = list(range(args.levels))

    # ---- CSV files ---------------------------------------------------------------------
    with open(os.path.join(args.out, "runs.csv"), "w", newline="", encoding="utf-8") as f:
        w = csv.writer(f)
        w.writerow(["player", "miss_rate", "reaction_ms", "seed", "levels_asked", "levels_solved", "gave_up_on_level",
                    "play_sec", "kills", "deaths", "ads", "ads_per_10_min", "finished", "exit", "error"])
        for p in players:
            for r in by_player[p]:
                solved = sum(1 for e in r["levels"].values() if e["solved"])
                per10 = r["ads"] / r["play"] * 600 if r["play"] > 0 else 0
                w.writerow([p, r["miss_rate"], r["reaction_ms"], r["seed"], args.levels, solved,
                            "" if r["gave_up"] is None else r["gave_up"], "%.1f" % r["play"], r.get("kills", ""),
                            r.get("deaths", ""), r["ads"], "%.2f" % per10, int(r["summary"]), r.get("exit", ""),
                            r.get("error", "")])
    with open(os.path.join(args.out, "levels.csv"), "w", newline="", encoding="utf-8") as f:
        w = csv.writer(f)
        w.writerow(["player", "seed", "level", "cleared", "time_sec", "score", "kills", "deaths"])
        for p in players:
            for r in by_player[p]:
                for level, e in sorted(r["levels"].items()):
                    w.writerow([p, r["seed"], level, int(e["solved"]), "%.1f" % e["time"], e["score"], e["kills"],
                                e["deaths"]])
    with open(os.path.join(args.out, "sections.csv"), "w", newline="", encoding="utf-8") as f:
        w = csv.writer(f)
        w.writerow(["player", "seed", "level", "section", "deaths"])
        for p in players:
            for r in by_player[p]:
                for (level, section), deaths in sorted(r["sections"].items()):
                    w.writerow([p, r["seed"], level, section, deaths])

    # ---- plots -------------------------------------------------------------------------
    colors = {p: plt.cm.tab10(i % 10) for i, p in enumerate(players)}
    width = 0.8 / max(1, len(players))

    def reached(p, level):
        return [r for r in by_player[p] if level in r["levels"]]

    # Clear rate per level: of the runs that reached the level, the share that cleared it.
    fig, ax = plt.subplots(figsize=(8, 4.5))
    for p in players:
        rates = []
        for level in levels:
            got = reached(p, level)
            rates.append(100.0 * sum(r["levels"][level]["solved"] for r in got) / len(got) if got else float("nan"))
        ax.plot(levels, rates, marker="o", label=p, color=colors[p])
    ax.set_xlabel("level")
    ax.set_ylabel("cleared (% of the runs that reached it)")
    ax.set_ylim(-5, 105)
    ax.set_xticks(levels)
    ax.set_title("Clear rate per level")
    ax.grid(alpha=0.3)
    ax.legend(fontsize="small", ncol=2)
    fig.tight_layout()
    fig.savefig(os.path.join(args.out, "clear_rate.png"), dpi=100)
    plt.close(fig)

    # Deaths per section: for each level, the mean deaths per run in each section.
    sections_of = {level: sorted({s for r in runs for (l, s) in r["sections"] if l == level}) for level in levels}
    cols = min(3, len(levels))
    rows = math.ceil(len(levels) / cols)
    fig, axes = plt.subplots(rows, cols, figsize=(4.2 * cols, 3.2 * rows), squeeze=False)
    for i, level in enumerate(levels):
        ax = axes[i // cols][i % cols]
        secs = sections_of[level]
        if not secs:
            ax.text(0.5, 0.5, "no deaths", ha="center", va="center", transform=ax.transAxes)
        for j, p in enumerate(players):
            got = reached(p, level)
            if not got or not secs:
                continue
            ys = [sum(r["sections"].get((level, s), 0) for r in got) / len(got) for s in secs]
            xs = [k + (j - (len(players) - 1) / 2) * width for k in range(len(secs))]
            ax.bar(xs, ys, width=width, color=colors[p], label=p)
        ax.set_xticks(range(len(secs)))
        ax.set_xticklabels(["before" if s < 0 else str(s) for s in secs])
        ax.set_title("level %d" % level)
        ax.set_xlabel("section")
        ax.set_ylabel("deaths per run")
        ax.grid(axis="y", alpha=0.3)
    for k in range(len(levels), rows * cols):
        axes[k // cols][k % cols].axis("off")
    handles, labels = axes[0][0].get_legend_handles_labels()
    if not handles:
        handles = [plt.Rectangle((0, 0), 1, 1, color=colors[p]) for p in players]
        labels = players
    fig.legend(handles, labels, loc="upper right", fontsize="small", ncol=len(players))
    fig.suptitle("Where players die: deaths per section", x=0.02, ha="left")
    fig.tight_layout(rect=(0, 0, 1, 0.95))
    fig.savefig(os.path.join(args.out, "deaths_by_section.png"), dpi=100)
    plt.close(fig)

    # Play time per level: mean of the runs that cleared it, from the fastest to the slowest.
    fig, ax = plt.subplots(figsize=(8, 4.5))
    for j, p in enumerate(players):
        xs, ys, lo, hi = [], [], [], []
        for level in levels:
            times = [r["levels"][level]["time"] for r in reached(p, level) if r["levels"][level]["solved"]]
            if not times:
                continue
            m = mean(times)
            xs.append(level + (j - (len(players) - 1) / 2) * width)
            ys.append(m)
            lo.append(m - min(times))
            hi.append(max(times) - m)
        ax.bar(xs, ys, width=width, color=colors[p], label=p, yerr=[lo, hi], capsize=2, ecolor="0.3")
    ax.set_xticks(levels)
    ax.set_xlabel("level")
    ax.set_ylabel("seconds of play (mean; bars: fastest to slowest)")
    ax.set_title("Play time per cleared level")
    ax.grid(axis="y", alpha=0.3)
    ax.legend(fontsize="small", ncol=2)
    fig.tight_layout()
    fig.savefig(os.path.join(args.out, "play_time.png"), dpi=100)
    plt.close(fig)

    # Advertisements per 10 minutes of play, per kind of player.
    fig, ax = plt.subplots(figsize=(8, 4.5))
    for j, p in enumerate(players):
        rates = [r["ads"] / r["play"] * 600 for r in by_player[p] if r["play"] > 0]
        ax.bar(j, mean(rates) if rates else 0, color=colors[p], alpha=0.8)
        ax.scatter([j] * len(rates), rates, color="0.2", s=10, zorder=3)
    ax.set_xticks(range(len(players)))
    ax.set_xticklabels(players)
    ax.set_ylabel("advertisements per 10 minutes (bar: mean; dots: runs)")
    ax.set_title("Advertisements per 10 minutes of play")
    ax.grid(axis="y", alpha=0.3)
    fig.tight_layout()
    fig.savefig(os.path.join(args.out, "ads_per_10_min.png"), dpi=100)
    plt.close(fig)

    # ---- the page ----------------------------------------------------------------------
    rows_html = []
    for p in players:
        rs = by_player[p]
        cleared = sum(1 for r in rs if r["summary"] and r["gave_up"] is None)
        play = mean([r["play"] for r in rs])
        deaths = mean([r.get("deaths", 0) for r in rs])
        ads = mean([r["ads"] / r["play"] * 600 for r in rs if r["play"] > 0])
        crashed = sum(1 for r in rs if not r["summary"])
        rows_html.append("<tr><td>%s</td><td>%s</td><td>%d of %d</td><td>%.0f s</td><td>%.1f</td><td>%.1f</td><td>%d</td></tr>" %
                         (html.escape(p), html.escape(rs[0].get("options", "")), cleared, len(rs), play, deaths, ads,
                          crashed))
    page = """<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Quickdraw balance report</title>
<style>body{font-family:sans-serif;max-width:1100px;margin:2em auto;padding:0 1em;color:#222}
table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:4px 8px;text-align:left}
img{max-width:100%%;border:1px solid #eee;margin:0.5em 0 1.5em}</style></head><body>
<h1>Balance report</h1>
<p>Content: <code>%s</code>; %d levels from level 0; %d seeds for each kind of player; reaction times played
with <code>%s</code>. Each run plays the levels in order and stops at the first it gives up on (no enemy
down for 2 minutes of play).</p>
<table><tr><th>player</th><th>options</th><th>runs that cleared every level</th><th>mean play</th>
<th>mean deaths</th><th>ads per 10 min</th><th>runs that stopped short</th></tr>
%s</table>
<h2>Clear rate per level</h2><img src="clear_rate.png" alt="clear rate per level">
<h2>Where players die</h2><img src="deaths_by_section.png" alt="deaths per section of each level">
<h2>Play time per level</h2><img src="play_time.png" alt="play time per level">
<h2>Advertisements per 10 minutes</h2><img src="ads_per_10_min.png" alt="advertisements per 10 minutes">
<p>Every run: <a href="runs.csv">runs.csv</a>; every level of every run: <a href="levels.csv">levels.csv</a>;
deaths per section: <a href="sections.csv">sections.csv</a>; the bot's own output: <code>runs/</code>.</p>
</body></html>
""" % (html.escape(args.content), args.levels, args.seeds, html.escape(args.player), "\n".join(rows_html))
    with open(os.path.join(args.out, "index.html"), "w", encoding="utf-8") as f:
        f.write(page)
    return 0


if __name__ == "__main__":
    sys.exit(main())
