#!/usr/bin/env python3
"""switch_report.py OUT.md SWITCH.csv... - the report of bench/switch.sh:
for each engine, the rehearsal's and the switch's time, per 1,000 objects
that reach the legacy functions, and how much longer twice as many take
(2.0 is linear); and the time of check_indexes.sql, its walk alone (its
rehearsal) and whole, against the growth of the schema from one size to
the next (linear: the time grows as the objects do).  Files named
before-*.csv are runs of earlier scripts, shown beside the current ones.

switch_report.py --readme docs/maintainer.md OUT.md - puts OUT.md into
that file, between its switch benchmark markers.
"""
import csv
import sys
from pathlib import Path

BEGIN, END = "<!-- switch benchmark: begin -->", "<!-- switch benchmark: end -->"


def read(paths):
    """{(engine, script): {dependents: (indexes, seconds)}} for the current
    runs and for the earlier ones."""
    now, before = {}, {}
    for path in paths:
        into = before if Path(path).name.startswith("before-") else now
        with open(path) as f:
            for row in csv.DictReader(f):
                key = (row["engine"], row["script"])
                into.setdefault(key, {})[int(row["dependents"])] = (int(row["indexes"]),
                                                                   float(row["seconds"]))
    return now, before


def growth(runs, n):
    """Time for n over time for n / 2, where both were run."""
    if n % 2 == 0 and n // 2 in runs and runs[n // 2][1] > 0:
        return f"{runs[n][1] / runs[n // 2][1]:.2f}"
    return ""


def check_report(now, before):
    """The check's table: its walk alone and whole, now and before, and
    the growth of each from the size before."""
    lines = [
        "#### check_indexes.sql against the size of the schema",
        "",
        "Schemas of the same shape; seconds of isql's whole run of the check's rehearsal (the",
        "walk alone, no table read) and of the whole check (every index read); before: the",
        "earlier script timed beside it, in the same turns (empty where it was not run at that",
        "size); growth: the time over the time at the size before, for the objects' own growth",
        "(linear: the two alike).",
        "",
        "| engine | objects | indexes | walk s | growth | before | growth | check s | growth | before | growth |",
        "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|",
    ]

    def cell(runs, n):
        return f"{runs[n][1]:.2f}" if n in runs else ""

    def grown(runs, n, last):
        if last is None or n not in runs or last not in runs or runs[last][1] <= 0:
            return ""
        return f"{runs[n][1] / runs[last][1]:.2f} for {n / last:.2f}"

    for engine in sorted({e for e, script in now if script.startswith("check")}):
        walk, check = now.get((engine, "check_rehearsal"), {}), now.get((engine, "check"), {})
        walk0, check0 = before.get((engine, "check_rehearsal"), {}), before.get((engine, "check"), {})
        last = None
        for n in sorted(set(walk) | set(check)):
            indexes = (walk.get(n) or check.get(n))[0]
            lines.append(f"| {engine} | {n:,} | {indexes} | {cell(walk, n)} | {grown(walk, n, last)} | "
                         f"{cell(walk0, n)} | {grown(walk0, n, last)} | {cell(check, n)} | "
                         f"{grown(check, n, last)} | {cell(check0, n)} | {grown(check0, n, last)} |")
            last = n
    return lines


def report(paths):
    now, before = read(paths)
    lines = [
        "#### The rehearsal and the switch against the size of the schema",
        "",
        "Objects that reach the legacy functions (views, views over them, PSQL functions) and one",
        "expression index for every 20 of them; seconds of isql's whole run; x2: the time for",
        "twice as many over the time for half as many (2.0 is linear).",
        "",
        "| engine | objects | indexes | rehearsal s | per 1,000 | x2 | switch s | per 1,000 | x2 |",
        "|---|---:|---:|---:|---:|---:|---:|---:|---:|",
    ]
    for engine in sorted({e for e, _ in now}):
        rehearsal, switch = now.get((engine, "rehearsal"), {}), now.get((engine, "switch"), {})
        for n in sorted(rehearsal):
            indexes, r = rehearsal[n]
            s = switch.get(n, (indexes, float("nan")))[1]
            lines.append(f"| {engine} | {n:,} | {indexes} | {r:.2f} | {r * 1000 / n:.3f} | "
                         f"{growth(rehearsal, n)} | {s:.2f} | {s * 1000 / n:.3f} | {growth(switch, n)} |")
    if any(script in ("rehearsal", "switch") for _, script in before):
        lines += [
            "",
            "The same schemas with an earlier switch_to_udr.sql (bench/results/before-*.csv: one that",
            "passed over every dependency record for each step and searched the reached objects in",
            "one growing text, and rebuilt the indexes in the switch's transaction):",
            "",
            "| engine | objects | rehearsal s, before | now | switch s, before | now |",
            "|---|---:|---:|---:|---:|---:|",
        ]
        for engine in sorted({e for e, _ in before}):
            for n in sorted(before.get((engine, "rehearsal"), {})):
                r0 = before[(engine, "rehearsal")][n][1]
                s0 = before.get((engine, "switch"), {}).get(n, (0, float("nan")))[1]
                r1 = now.get((engine, "rehearsal"), {}).get(n, (0, float("nan")))[1]
                s1 = now.get((engine, "switch"), {}).get(n, (0, float("nan")))[1]
                lines.append(f"| {engine} | {n:,} | {r0:.2f} | {r1:.2f} | {s0:.2f} | {s1:.2f} |")
    if any(script.startswith("check") for _, script in now):
        lines += [""] + check_report(now, before)
    return "\n".join(lines) + "\n"


def readme(readme_path, report_path):
    text = Path(readme_path).read_text()
    head, rest = text.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    Path(readme_path).write_text(head + BEGIN + "\n" + Path(report_path).read_text() + END + tail)


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--readme":
        readme(sys.argv[2], sys.argv[3])
    elif len(sys.argv) >= 3 and sys.argv[1] != "--readme":
        Path(sys.argv[1]).write_text(report(sys.argv[2:]))
    else:
        sys.exit("usage: switch_report.py OUT.md SWITCH.csv... | switch_report.py --readme docs/maintainer.md OUT.md")
