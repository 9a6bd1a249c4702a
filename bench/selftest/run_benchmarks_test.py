#!/usr/bin/env python3
"""The smoke run catches a broken benchmark: scripts/run-benchmarks, in smoke mode, over the planted faults
of PlantedFaultsBench fails for each fault and names it, and passes the sound case cut to one iteration.
Usage: run_benchmarks_test.py <scripts/run-benchmarks> <the planted-faults executable>
"""

import json
import os
import subprocess
import sys
import tempfile

CASES = [
    # (filter, passes, what the output must say)
    ("BM_Sound", True, ["all 1 benchmarks ran"]),
    ("BM_EndsInError", False, ["broken benchmarks:", "BM_EndsInError/", "a planted error"]),
    ("BM_RegisteredPastTheWrapper", False, ["broken benchmarks:", "BM_RegisteredPastTheWrapper/", "not cut to one iteration"]),
    ("BM_Crashes", False, ["broken benchmarks:", "exited with status"]),
    ("BM_NoSuchCase", False, ["broken benchmarks:", "no case ran"]),
]


def run(script, executable, extra, smoke=True):
    environment = dict(os.environ, QV_BENCH_SMOKE="1" if smoke else "0")
    result = subprocess.run([script, executable, "", "--", *extra], env=environment, capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def main():
    script, executable = sys.argv[1:3]
    failures = []
    for case_filter, passes, expected in CASES:
        status, output = run(script, executable, [f"--benchmark_filter=^{case_filter}"])
        if (status == 0) != passes or not all(part in output for part in expected):
            failures.append(f"{case_filter}: exit {status}, expected {'success' if passes else 'failure'} naming {expected!r}:\n{output}")

    # The sound case in the smoke run: one iteration, one repetition, only its least size.
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "sound.json")
        subprocess.run([executable, "--benchmark_filter=^BM_Sound", f"--benchmark_out={out}"], env=dict(os.environ, QV_BENCH_SMOKE="1"),
                       capture_output=True, check=True)
        with open(out, encoding="utf-8") as results:
            runs = [(run["name"], run["iterations"]) for run in json.load(results)["benchmarks"]]
        if runs != [("BM_Sound/10/iterations:1/repeats:1", 1)]:
            failures.append(f"smoke run of BM_Sound: {runs}")

    # Outside the smoke run the case keeps its settings, and the wrapper's own check does not apply.
    status, output = run(script, executable, ["--benchmark_filter=^BM_Sound"], smoke=False)
    if status != 0 or "BM_Sound/1000/iterations:50/repeats:3" not in output:
        failures.append(f"full run of BM_Sound: exit {status}:\n{output}")

    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
