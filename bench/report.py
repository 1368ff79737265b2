"""report.py CALLS.json ENGINE.csv OUT_DIR - the benchmark report: a table
of morvane / reference ratios per export, the containment growth, the
engine's cost per row, and a chart of containment time against the right
value's length (REPORT.md and containment.png in OUT_DIR)."""
import csv
import json
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def main(calls_path, engine_path, out_dir):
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
    add("| case | morvane ns/call | reference ns/call | ratio | allocations |")
    add("|---|---:|---:|---:|---:|")
    for name in ["IF_SS", "IF_SN", "IF_ST", "IF_NS", "IF_NN", "IF_NT", "IF_TS", "IF_TN",
                 "IF_TT", "IF_SS_32K"]:
        b = runs.get(f"BM_{name}/manual_time")
        if b:
            add(f"| {name} | {b['morvane_ns']:.2f} | {b['reference_ns']:.2f} | "
                f"{b['ratio']:.3f} | {int(b['allocations'])} |")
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
    with open(engine_path) as f:
        engine = {row["case"]: float(row["seconds"]) for row in csv.DictReader(f)}
    add("### Inside the embedded engine, one million rows")
    add("")
    add("| query | seconds | us/row | against the do-nothing function |")
    add("|---|---:|---:|---:|")
    for family, floor in [("numeric", "numeric_noop_legacy"), ("string", "string_noop_legacy")]:
        for case, seconds in engine.items():
            if case.startswith(family):
                ratio = seconds / engine[floor] if floor in engine else float("nan")
                add(f"| {case} | {seconds:.2f} | {seconds:.2f} | {ratio:.3f} |")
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
    main(*sys.argv[1:4])
