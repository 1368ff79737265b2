"""report.py CALLS.json OUT_DIR ENGINE.csv... - the benchmark report: a table
of morvane / reference ratios per export (against both references), the
containment growth, the engine's cost per row by engine, width and
character set (several files of one engine: the fastest of each case), and a chart of containment time against the right value's
length (REPORT.md and containment.png in OUT_DIR).

report.py --readme REFERENCE.md REPORT.md - puts REPORT.md into REFERENCE.md,
between its benchmark markers."""
import csv
import json
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def engine_tables(paths, add):
    rows = []
    for path in paths:
        with open(path) as f:
            rows += list(csv.DictReader(f))
    # Several runs of one engine (sittings of engine.sh) count as one: the
    # fastest of each case, the least disturbed.
    cost = {}
    for r in rows:
        key = (r["engine"], r["family"], r["width"], r["charset"], r["case"])
        cost[key] = min(cost.get(key, float("inf")), float(r["us_per_row"]))
    engines = sorted({r["engine"] for r in rows})
    add("### Inside the embedded engines, per row of a stored table")
    add("")
    for family, title, function in (("numeric", "Numbers", "IF_NN"), ("timestamp", "Timestamps", "IF_TT")):
        if not any(k[1] == family for k in cost):
            continue
        add(f"{title} (`{function}`), us per row:")
        add("")
        add(f"| engine | Firebird's IIF | legacy do-nothing | legacy {function} | UDR do-nothing "
            f"| UDR {function} | UDR / its do-nothing | UDR / legacy |")
        add("|---|---:|---:|---:|---:|---:|---:|---:|")
        for e in engines:
            c = {k[4]: v for k, v in cost.items() if k[0] == e and k[1] == family}
            if not c:
                continue
            add(f"| {e} | {c['firebird_iif']:.2f} | {c['legacy_noop']:.2f} | {c['legacy_morvane']:.2f} "
                f"| {c['udr_noop']:.2f} | {c['udr_morvane']:.2f} "
                f"| {c['udr_morvane'] / c['udr_noop']:.2f} | {c['udr_morvane'] / c['legacy_morvane']:.2f} |")
        add("")
    add("Strings (`IF_SS`, all five arguments and the result declared at the width and character "
        "set shown), us per row; Firebird's own `POSITION`: " +
        ", ".join(f"{cost[(e, 'string', '-', '-', 'firebird_position')]:.2f} on {e}"
                  for e in engines if (e, 'string', '-', '-', 'firebird_position') in cost) + ".")
    add("")
    add("| engine | width | charset | UDR do-nothing | UDR IF_SS | UDR / its do-nothing "
        "| legacy do-nothing | legacy IF_SS | UDR / legacy |")
    add("|---|---:|---|---:|---:|---:|---:|---:|---:|")
    for e in engines:
        keys = sorted({(k[2], k[3]) for k in cost if k[0] == e and k[1] == "string" and k[2] != "-"},
                      key=lambda k: (k[1], int(k[0])))
        for width, charset in keys:
            c = {k[4]: v for k, v in cost.items() if k[:4] == (e, "string", width, charset)}
            legacy = (f"{c['legacy_noop']:.2f} | {c['legacy_morvane']:.2f} | "
                      f"{c['udr_morvane'] / c['legacy_morvane']:.2f}"
                      if "legacy_morvane" in c else "not declarable | | ")
            add(f"| {e} | {width} | {charset} | {c['udr_noop']:.2f} | {c['udr_morvane']:.2f} "
                f"| {c['udr_morvane'] / c['udr_noop']:.2f} | {legacy} |")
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


def main(calls_path, out_dir, *engine_paths):
    with open(calls_path) as f:
        calls = json.load(f)
    runs = {b["run_name"]: b for b in calls["benchmarks"] if b.get("run_type") == "iteration"}
    context = calls["context"]
    lines = []
    add = lines.append
    add(f"Run {context['date'][:10]} on {context['num_cpus']} cores "
        f"({context.get('host_name', 'host')}).")
    add("")
    add("### Per call, in-process (fastest slice of each, interleaved)")
    add("")
    add("| case | morvane ns/call | strcmp reference ns/call | ratio | switch reference ns/call "
        "| ratio | allocations |")
    add("|---|---:|---:|---:|---:|---:|---:|")
    for name in ["IF_SS", "IF_SN", "IF_ST", "IF_NS", "IF_NN", "IF_NT", "IF_TS", "IF_TN",
                 "IF_TT", "IF_SS_32K"]:
        b = runs.get(f"BM_{name}/manual_time")
        if b:
            add(f"| {name} | {b['morvane_ns']:.2f} | {b['reference_ns']:.2f} | "
                f"{b['ratio']:.3f} | {b['switch_ns']:.2f} | {b['ratio_switch']:.3f} "
                f"| {int(b['allocations'])} |")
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
            row += [f"{m:.2f}", f"{r:.2f}", f"{b['ratio']:.3f}"]
        add("| " + " | ".join(row) + " |")
    if series["worst"]:
        first, last = series["worst"][0], series["worst"][-1]
        growth = (last[1] / first[1]) / (last[0] / first[0])
        add("")
        add(f"Worst case growth from {first[0]} to {last[0]} bytes: time x{last[1] / first[1]:.1f} "
            f"for length x{last[0] / first[0]:.1f} (1.0 is linear: {growth:.2f}).")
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
