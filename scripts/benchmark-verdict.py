#!/usr/bin/env python3
"""Reads one benchmark executable's JSON results and says why they are broken, if they are.

Broken: the file is missing or unreadable, no case ran, or a case ended in an error or was skipped. With
--smoke (the smoke run, QV_BENCH_SMOKE=1) a case that ran more than one iteration or repetition is broken
too: it was registered past QV_BENCHMARK (bench/BenchRegistration.h), which cuts every case to one.
Prints the reason and exits 1 when broken; prints nothing and exits 0 otherwise.
"""

import json
import sys


def verdict(path, smoke=False):
    try:
        with open(path, encoding="utf-8") as results:
            text = results.read()
        # The library leaves the file empty when the filter matches no case.
        if not text.strip():
            return "no case ran"
        data = json.loads(text)
    except (OSError, ValueError) as error:
        return f"no readable results ({error})"
    runs = data.get("benchmarks", [])
    if not runs:
        return "no case ran"
    broken = []
    for run in runs:
        name = run.get("name", "?")
        # Google Benchmark marks a failed case "error_occurred" and, in later versions, a skipped one
        # "skipped"; either way the case measured nothing.
        if run.get("error_occurred") or run.get("skipped"):
            message = run.get("error_message") or run.get("skip_message") or "skipped"
            broken.append(f"{name}: {message}")
        elif smoke and (run.get("run_type") != "iteration" or run.get("iterations") != 1 or run.get("repetitions", 1) > 1):
            broken.append(f"{name}: not cut to one iteration in the smoke run (register it with QV_BENCHMARK)")
    if broken:
        return "; ".join(dict.fromkeys(broken))
    return None


def main():
    arguments = sys.argv[1:]
    smoke = "--smoke" in arguments
    arguments = [argument for argument in arguments if argument != "--smoke"]
    if len(arguments) != 1:
        print("usage: benchmark-verdict.py [--smoke] <results.json>", file=sys.stderr)
        return 2
    reason = verdict(arguments[0], smoke)
    if reason:
        print(reason)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
