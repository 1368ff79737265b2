#!/usr/bin/env python3
"""switch_report.py OUT.md SWITCH.csv... - the report of bench/switch.sh:
for each engine, the rehearsal's and the switch's time, per 1,000 objects
that reach the legacy functions, and how much longer twice as many take
(2.0 is linear).  Files named before-*.csv are runs of an earlier
switch_to_udr.sql, shown beside the current one.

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
    if before:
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
