#!/usr/bin/env python3
"""Reads one benchmark executable's JSON results and says why they are broken, if they are.

Broken: the file is missing or unreadable, no case ran, or a case ended in an error or was skipped.
Prints the reason and exits 1 when broken; prints nothing and exits 0 otherwise.
"""

import json
import sys


def verdict(path):
    try:
        with open(path, encoding="utf-8") as results:
            data = json.load(results)
    except (OSError, ValueError) as error:
        return f"no readable results ({error})"
    runs = data.get("benchmarks", [])
    if not runs:
        return "no case ran"
    broken = []
    for run in runs:
        # Google Benchmark marks a failed case "error_occurred" and, in later versions, a skipped one
        # "skipped"; either way the case measured nothing.
        if run.get("error_occurred") or run.get("skipped"):
            message = run.get("error_message") or run.get("skip_message") or "skipped"
            broken.append(f"{run.get('name', '?')}: {message}")
    if broken:
        return "; ".join(dict.fromkeys(broken))
    return None


def main():
    if len(sys.argv) != 2:
        print("usage: benchmark-verdict.py <results.json>", file=sys.stderr)
        return 2
    reason = verdict(sys.argv[1])
    if reason:
        print(reason)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
