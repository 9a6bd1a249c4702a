#!/usr/bin/env python3
"""The soak catches a lost sheet value: a short soak whose every save leaves one sheet value out of the
project file (QV_SOAK_PLANT_SHEET_VALUE_DROP) must fail, naming the lost value, its seed and its last
actions, so that the run can be repeated.

Usage: planted_fault_test.py <the soak executable>
"""
import os
import subprocess
import sys

SEED = '7'


def main():
    environment = dict(os.environ, QV_SOAK_MINUTES='0.2', QV_SOAK_SEED=SEED, QV_SOAK_WORDS='20000',
                       QV_SOAK_PLANT_SHEET_VALUE_DROP='1')
    run = subprocess.run([sys.argv[1], '--gtest_brief=1'], env=environment, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, text=True, timeout=540)
    output = run.stdout
    expected = ['soak failed:', 'statement lost:', '#summary', 'seed ' + SEED, 'the last ', 'File ▸ Save']
    missing = [text for text in expected if text not in output]
    if run.returncode == 0 or missing:
        print(output)
        print('the planted lost sheet value was not caught as it should be: exit status %d, missing %s'
              % (run.returncode, missing))
        return 1
    print('caught: the soak failed on the planted loss and named its seed and actions')
    return 0


if __name__ == '__main__':
    sys.exit(main())
