"""report.py OUT_DIR CALLS.json... ENGINE.csv... - the benchmark report: a
table of morvane / reference ratios per export (against both references,
the operator drawn per call and held for runs of 64), the containment
growth, the three editions inside each engine against Firebird's own IIF,
the engine's cost per row of each module by engine, width and character
set, and a chart of containment time against the right value's length
(REPORT.md and containment.png in OUT_DIR).  Each file is one sitting (a
process of its own for the per-call files, so with modules placed anew):
the times are the fastest of each case over all, each ratio its range over
the sittings.

report.py --readme docs/maintainer.md REPORT.md - puts REPORT.md into that file,
between its benchmark markers."""
import csv
import json
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def engine_tables(paths, add):
    # Each file is one sitting of one engine (engine.sh).  The times shown
    # are the fastest of each case over all sittings, the least disturbed;
    # each ratio is shown as the range of that ratio over the sittings, each
    # taken within its own sitting, so that the spread between sittings
    # shows beside it.  A key: engine, family, width, charset, value bytes,
    # connections ("embedded" or a number through a server), case.
    sittings = []
    for path in paths:
        with open(path) as f:
            rows = list(csv.DictReader(f))
        if rows:
            sittings.append({(r["engine"], r["family"], r["width"], r["charset"], r["value_bytes"],
                              r["connections"], r["case"]): float(r["us_per_row"]) for r in rows})
    cost = {}
    for sitting in sittings:
        for key, us in sitting.items():
            cost[key] = min(cost.get(key, float("inf")), us)
    engines = sorted({k[0] for k in cost})
    counts = {e: sum(1 for s in sittings if any(k[0] == e for k in s)) for e in engines}

    def ratio(prefix, top, bottom):
        values = [s[prefix + (top,)] / s[prefix + (bottom,)] for s in sittings
                  if prefix + (top,) in s and prefix + (bottom,) in s]
        return span(values, 2) if values else ""

    def cases(prefix):
        return {k[-1]: v for k, v in cost.items() if k[:-1] == prefix}

    add("### Inside the engines, per row of a stored table")
    add("")
    add("Sittings: " + ", ".join(f"{counts[e]} on {e}" for e in engines) + ". Times: the fastest "
        "of each case over all sittings; ratios: the range over the sittings, each within its own.")
    add("")
    add("**The three editions beside the plain IIF of the same condition.**")
    add("")
    add("Each case's cost per row divided by that of Firebird's own `IIF` of the same condition in "
        "the same sitting, the reference, and the PSQL edition's divided by the UDR module's. "
        "`IF_NN` and `IF_TT`: `<` over 300,000 rows; `IF_SS`: `=` on two equal values (the whole "
        "value read), 100,000 rows, declared at the width shown in `NONE`. Embedded: the engine "
        "in isql's process; a number of connections: through a SuperServer, that many at once, the "
        "time per row of one of them.")
    add("")
    add("| engine | connections | function | declared | values | IIF us/row | legacy / IIF "
        "| UDR / IIF | PSQL / IIF | PSQL / UDR |")
    add("|---|---|---|---:|---:|---:|---:|---:|---:|---:|")
    order = {"numeric": 0, "timestamp": 1, "compare": 2}
    names = {"numeric": "IF_NN", "timestamp": "IF_TT", "compare": "IF_SS"}
    editions = sorted({k[:6] for k in cost if k[1] in order and k[6] == "psql_morvane"},
                   key=lambda k: (k[0], k[5] != "embedded", int(k[5]) if k[5].isdigit() else 0,
                                  order[k[1]], int(k[2]) if k[2].isdigit() else 0,
                                  int(k[4]) if k[4].isdigit() else 0))
    for prefix in editions:
        e, family, width, _, value_bytes, connections = prefix
        c = cases(prefix)
        values = f"{value_bytes} B" if value_bytes != "-" else "-"
        add(f"| {e} | {connections} | {names[family]} | {width} | {values} | {c['firebird_iif']:.2f} "
            f"| {ratio(prefix, 'legacy_morvane', 'firebird_iif')} "
            f"| {ratio(prefix, 'udr_morvane', 'firebird_iif')} "
            f"| {ratio(prefix, 'psql_morvane', 'firebird_iif')} "
            f"| {ratio(prefix, 'psql_morvane', 'udr_morvane')} |")
    add("")
    add("**Each module beside a function of its declaration that does nothing, embedded.**")
    add("")
    for family, title, function in (("numeric", "Numbers", "IF_NN"), ("timestamp", "Timestamps", "IF_TT")):
        if not any(k[1] == family for k in cost):
            continue
        add(f"{title} (`{function}`), us per row:")
        add("")
        add(f"| engine | Firebird's IIF | legacy do-nothing | legacy {function} | UDR do-nothing "
            f"| UDR {function} | PSQL do-nothing | PSQL {function} | legacy / its do-nothing "
            f"| UDR / its do-nothing | PSQL / its do-nothing | UDR / legacy |")
        add("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
        for e in engines:
            prefix = (e, family, "-", "-", "-", "embedded")
            c = cases(prefix)
            if not c:
                continue
            add(f"| {e} | {c['firebird_iif']:.2f} | {c['legacy_noop']:.2f} | {c['legacy_morvane']:.2f} "
                f"| {c['udr_noop']:.2f} | {c['udr_morvane']:.2f} "
                f"| {c['psql_noop']:.2f} | {c['psql_morvane']:.2f} "
                f"| {ratio(prefix, 'legacy_morvane', 'legacy_noop')} "
                f"| {ratio(prefix, 'udr_morvane', 'udr_noop')} "
                f"| {ratio(prefix, 'psql_morvane', 'psql_noop')} "
                f"| {ratio(prefix, 'udr_morvane', 'legacy_morvane')} |")
        add("")
    position = (e for e in engines if (e, "string", "-", "-", "-", "embedded", "firebird_position") in cost)
    add("Strings (`IF_SS`, `$` on values of 7 to 11 bytes, all five arguments and the result declared "
        "at the width and character set shown), us per row; Firebird's own `POSITION`: " +
        ", ".join(f"{cost[(e, 'string', '-', '-', '-', 'embedded', 'firebird_position')]:.2f} on {e}"
                  for e in position) + ".")
    add("")
    add("| engine | width | charset | UDR do-nothing | UDR IF_SS | UDR / its do-nothing "
        "| legacy do-nothing | legacy IF_SS | UDR / legacy |")
    add("|---|---:|---|---:|---:|---:|---:|---:|---:|")
    for e in engines:
        keys = sorted({(k[2], k[3]) for k in cost if k[0] == e and k[1] == "string" and k[2] != "-"},
                      key=lambda k: (k[1], int(k[0])))
        for width, charset in keys:
            prefix = (e, "string", width, charset, "-", "embedded")
            c = cases(prefix)
            legacy = (f"{c['legacy_noop']:.2f} | {c['legacy_morvane']:.2f} | "
                      f"{ratio(prefix, 'udr_morvane', 'legacy_morvane')}"
                      if "legacy_morvane" in c else "not declarable | | ")
            add(f"| {e} | {width} | {charset} | {c['udr_noop']:.2f} | {c['udr_morvane']:.2f} "
                f"| {ratio(prefix, 'udr_morvane', 'udr_noop')} | {legacy} |")
    add("")


def readme(readme_path, report_path):
    begin, end = "<!-- benchmark report: begin -->", "<!-- benchmark report: end -->"
    with open(readme_path) as f:
        text = f.read()
    with open(report_path) as f:
        report = f.read().replace("### ", "#### ")
    head, rest = text.split(begin, 1)
    _, tail = rest.split(end, 1)
    with open(readme_path, "w") as f:
        f.write(head + begin + "\n" + report + end + tail)


def span(values, digits=3):
    low, high = min(values), max(values)
    text = f"{low:.{digits}f}"
    return text if text == f"{high:.{digits}f}" else f"{text}-{high:.{digits}f}"


def main(out_dir, *paths):
    sittings = []
    for path in paths:
        if path.endswith(".json"):
            with open(path) as f:
                sittings.append(json.load(f))
    engine_paths = [p for p in paths if p.endswith(".csv")]
    per_sitting = [{b["run_name"]: b for b in c["benchmarks"] if b.get("run_type") == "iteration"}
                   for c in sittings]
    # The fastest of each case over all sittings, for the times shown.
    runs = {}
    for sitting in per_sitting:
        for name, b in sitting.items():
            best = runs.setdefault(name, dict(b))
            for key in ("morvane_ns", "reference_ns", "switch_ns"):
                best[key] = min(best[key], b[key])
            best["allocations"] = max(best["allocations"], b["allocations"])
    context = sittings[0]["context"]
    lines = []
    add = lines.append
    add(f"Run {context['date'][:10]} on {context['num_cpus']} cores "
        f"({context.get('host_name', 'host')}).")
    add("")
    add("### Per call, in-process (fastest slice of each, interleaved)")
    add("")
    add("Operator: drawn for each call (\"per call\"), or one for each run of 64 calls "
        "(\"runs of 64\"), as in a query whose operator is a constant. "
        f"Sittings: {len(sittings)}, each a process of its own. Times: the fastest of each case "
        "over all sittings; ratios: the range over the sittings, each within its own.")
    add("")
    add("| case | operator | morvane ns/call | strcmp reference ns/call | ratio "
        "| switch reference ns/call | ratio | allocations |")
    add("|---|---|---:|---:|---:|---:|---:|---:|")
    cases = [(name, f"BM_{name}/{mode}/manual_time", label)
             for name in ["IF_SS", "IF_SN", "IF_ST", "IF_NS", "IF_NN", "IF_NT", "IF_TS",
                          "IF_TN", "IF_TT"]
             for mode, label in (("0", "per call"), ("1", "runs of 64"))]
    cases.append(("IF_SS_32K", "BM_IF_SS_32K/manual_time", "per call"))
    for name, run, label in cases:
        b = runs.get(run)
        if b:
            ratio = span([s[run]["ratio"] for s in per_sitting if run in s])
            ratio_switch = span([s[run]["ratio_switch"] for s in per_sitting if run in s])
            add(f"| {name} | {label} | {b['morvane_ns']:.2f} | {b['reference_ns']:.2f} | "
                f"{ratio} | {b['switch_ns']:.2f} | {ratio_switch} | {int(b['allocations'])} |")
    add("")
    add("### Containment (`$`), left value half the right value's length")
    add("")
    add("| right length | worst: morvane us | worst: memmem us | ratio | match: morvane us | "
        "match: memmem us | ratio |")
    add("|---:|---:|---:|---:|---:|---:|---:|")
    series = {"worst": [], "match": []}
    for length in [256, 1024, 4096, 8192, 16384, 32767]:
        row = [str(length)]
        for kind in ["worst", "match"]:
            b = runs.get(f"BM_Contains_{kind}/{length}/manual_time")
            if not b:
                continue
            m, r = b["morvane_ns"] / 1000, b["reference_ns"] / 1000
            series[kind].append((length, m, r))
            name = f"BM_Contains_{kind}/{length}/manual_time"
            row += [f"{m:.2f}", f"{r:.2f}", span([s[name]["ratio"] for s in per_sitting if name in s])]
        add("| " + " | ".join(row) + " |")
    if series["worst"]:
        # The time per byte at the longest length against the shortest: a
        # search quadratic in the length would grow it as much as the
        # length grows; one linear in it, not at all, but for cache and the
        # C library's choice of algorithm by needle length, which the
        # memmem reference beside it shows too.
        first, last = series["worst"][0], series["worst"][-1]
        length = last[0] / first[0]
        mine, theirs = last[1] / first[1], last[2] / first[2]
        add("")
        add(f"Worst case from {first[0]} to {last[0]} bytes (length x{length:.1f}): time "
            f"x{mine:.1f}, so the time per byte grew x{mine / length:.2f}; memmem's x{theirs:.1f}, "
            f"per byte x{theirs / length:.2f}. A search quadratic in the length would grow the "
            f"time per byte x{length:.0f}.")
    add("")
    engine_tables(engine_paths, add)
    report = "\n".join(lines) + "\n"
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, "REPORT.md"), "w") as f:
        f.write(report)

    fig, ax = plt.subplots(figsize=(7, 4.2))
    styles = {"worst": "-", "match": "--"}
    for kind, points in series.items():
        xs = [p[0] for p in points]
        ax.plot(xs, [p[1] for p in points], styles[kind], marker="o", color="tab:blue",
                label=f"morvane, {kind}")
        ax.plot(xs, [p[2] for p in points], styles[kind], marker="s", color="tab:gray",
                label=f"reference (memmem), {kind}")
    ax.set_xlabel("right value length (bytes); left value is half as long")
    ax.set_ylabel("time per call (us)")
    ax.set_title("Containment ($): worst case and matching left values")
    ax.grid(True, alpha=0.3)
    ax.legend()
    fig.tight_layout()
    fig.savefig(os.path.join(out_dir, "containment.png"), dpi=110)
    print(report)


if __name__ == "__main__":
    if sys.argv[1] == "--readme":
        readme(sys.argv[2], sys.argv[3])
    else:
        main(*sys.argv[1:])
