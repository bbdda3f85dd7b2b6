#!/usr/bin/env python3
"""Plays every campaign level N times per difficulty with the bot at a weak and a strong skill
(the headless runner's parallel battles) and writes the bot's win rate and the battle length per
level into docs/balance.md, with a chart in docs/balance.png.

Usage: tools/balance.py [--runner build/nomansland] [--runs 8] [--jobs 8]
"""
import argparse
import json
import os
import statistics
import struct
import subprocess
import tempfile
import zlib

LEVELS = range(1, 27)
DIFFICULTIES = {1: "easy", 2: "medium", 3: "hard"}
SKILLS = {"weak": 0.3, "strong": 0.9}
# The specials with the level they arrive on, strongest in the bot's hands first (measured); the
# bot takes the two strongest it has, as a player learns to.
SPECIALS = [(20, "CreateTankOn"), (11, "CreateMortarOn"), (8, "CreateAssaultOn"),
            (5, "CreateGrenadierOn"), (14, "AbilityArtilleryOn"), (17, "AbilityPlaneOn")]
UNTIL = 900  # seconds; a battle still running then counts as lost by the bot


def run_battles(runner, jobs, scenarios):
    with tempfile.TemporaryDirectory() as work:
        paths = []
        for i, s in enumerate(scenarios):
            path = os.path.join(work, f"{i}.json")
            with open(path, "w") as f:
                json.dump(s, f)
            paths.append(path)
        out = subprocess.run([runner, "battle", *paths, "--jobs", str(jobs), "--json"],
                             check=True, capture_output=True, text=True).stdout
    reports = json.loads(out)
    return reports if isinstance(reports, list) else [reports]


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b) tuples."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def chart(path, rates):
    """Win rate per level, one line per skill and difficulty."""
    w, h, margin = 780, 300, 30
    px = [[(250, 248, 240)] * w for _ in range(h)]
    def plot(x, y, color, r=1):
        for dy in range(-r, r + 1):
            for dx in range(-r, r + 1):
                if 0 <= x + dx < w and 0 <= y + dy < h:
                    px[y + dy][x + dx] = color
    for level in range(0, 27):  # grid
        x = margin + int((level - 1) * (w - 2 * margin) / 25)
        for y in range(margin, h - margin):
            if y % 4 == 0 and 1 <= level <= 26:
                px[y][x] = (220, 215, 205)
    for q in range(0, 5):
        y = h - margin - int(q / 4 * (h - 2 * margin))
        for x in range(margin, w - margin):
            px[y][x] = (200, 195, 185) if q else (90, 90, 90)
    colors = {("weak", 1): (120, 180, 120), ("weak", 2): (200, 170, 80), ("weak", 3): (200, 90, 80),
              ("strong", 1): (40, 120, 40), ("strong", 2): (150, 110, 20),
              ("strong", 3): (150, 30, 20)}
    for key, color in colors.items():
        prev = None
        for level in LEVELS:
            x = margin + int((level - 1) * (w - 2 * margin) / 25)
            y = h - margin - int(rates[key][level] * (h - 2 * margin))
            if prev:
                steps = max(abs(x - prev[0]), abs(y - prev[1]), 1)
                for s in range(steps + 1):
                    plot(prev[0] + (x - prev[0]) * s // steps, prev[1] + (y - prev[1]) * s // steps,
                         color, 0 if key[0] == "weak" else 1)
            plot(x, y, color, 2)
            prev = (x, y)
    write_png(path, w, h, px)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(here)
    p = argparse.ArgumentParser()
    p.add_argument("--runner", default=os.path.join(root, "build", "nomansland"))
    p.add_argument("--runs", type=int, default=8)
    p.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    a = p.parse_args()
    keys, scenarios = [], []
    for skill_name, skill in SKILLS.items():
        for d in DIFFICULTIES:
            for level in LEVELS:
                for run in range(a.runs):
                    keys.append((skill_name, d, level))
                    scenarios.append({"seed": 1000 + run, "until": UNTIL, "campaignLevel": level,
                                      "campaignSpecials": [n for at, n in SPECIALS
                                                           if at <= level][:2],
                                      "player": "bot", "bot": {"skill": skill},
                                      "prefs": {"CampaignDifficulty": d}})
    reports = run_battles(a.runner, a.jobs, scenarios)
    wins, lengths = {}, {}
    for key, r in zip(keys, reports):
        k = (key[0], key[1])
        wins.setdefault(k, {}).setdefault(key[2], []).append(r.get("winner") == "player")
        lengths.setdefault(k, {}).setdefault(key[2], []).append(r.get("time", UNTIL))
    rates = {k: {l: sum(v) / len(v) for l, v in per.items()} for k, per in wins.items()}
    chart(os.path.join(root, "docs", "balance.png"), rates)
    lines = ["# Campaign balance", "",
             "The bot plays every campaign level " + str(a.runs) + " times per difficulty (seeds "
             "1000 onwards, battles cut at " + str(UNTIL) + " s and counted as lost), at a weak "
             "(skill 0.3) and a strong (skill 0.9) hand, each taking the two strongest specials it "
             "has into the level (tank, mortar, assault, grenadiers, artillery, strafing run). Regenerate with:", "",
             "    tools/balance.py --runs " + str(a.runs), "",
             "![win rate per level](balance.png)", "",
             "Light lines: the weak bot; dark: the strong one; green easy, amber medium, red hard.",
             "", "| Level | " + " | ".join(
                 f"{s} {DIFFICULTIES[d]} win / median s" for s in SKILLS for d in DIFFICULTIES)
             + " |", "|---|" + "---|" * (len(SKILLS) * len(DIFFICULTIES))]
    for level in LEVELS:
        cells = []
        for s in SKILLS:
            for d in DIFFICULTIES:
                rate = rates[(s, d)][level]
                med = statistics.median(lengths[(s, d)][level])
                cells.append(f"{rate:.0%} / {med:.0f}")
        lines.append(f"| {level} | " + " | ".join(cells) + " |")
    with open(os.path.join(root, "docs", "balance.md"), "w") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote docs/balance.md and docs/balance.png")


if __name__ == "__main__":
    main()
