#!/usr/bin/env python3
"""psql_report.py CSV... - the tables of the PSQL functions' cost from the
sittings of psql_engine.sh: per engine and case, the range over the
sittings of each edition's cost divided by the UDR module's, each taken
within its sitting, and the microseconds per row."""
import collections
import csv
import sys

EDITIONS = ["firebird_iif", "psql_noop", "legacy_morvane", "psql_morvane"]


def main(paths):
    # (engine, family, width, value_bytes) -> case -> [us per row, one a sitting]
    costs = collections.defaultdict(lambda: collections.defaultdict(list))
    for path in paths:
        with open(path, newline="") as f:
            for row in csv.DictReader(f):
                engine = ".".join(row["engine"].split(".")[:2])
                key = (engine, row["family"], row["width"], row["value_bytes"])
                costs[key][row["case"]].append(float(row["us_per_row"]))
    print("| engine | function | declared | values | UDR µs/row | " +
          " | ".join(f"{e} / UDR" for e in EDITIONS) + " |")
    print("|---|---|---|---|---|" + "---|" * len(EDITIONS))
    for key in sorted(costs):
        engine, family, width, value_bytes = key
        cases = costs[key]
        udr = cases["udr_morvane"]
        cells = []
        for edition in EDITIONS:
            ratios = [c / u for c, u in zip(cases.get(edition, []), udr)]
            cells.append(f"{min(ratios):.2f}-{max(ratios):.2f}" if ratios else "")
        name = {"numeric": "IF_NN", "timestamp": "IF_TT", "string": "IF_SS"}[family]
        declared = width if family == "string" else "-"
        values = f"{value_bytes} B" if family == "string" else "-"
        print(f"| {engine} | {name} | {declared} | {values} | "
              f"{min(udr):.2f}-{max(udr):.2f} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main(sys.argv[1:])
