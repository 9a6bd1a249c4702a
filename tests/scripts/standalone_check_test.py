#!/usr/bin/env python3
"""scripts/check-standalone --changed on a throwaway repository: a header that does not compile alone is
caught once a commit touches it (or a header it includes), and a broken file the change does not reach costs
nothing. Usage: standalone_check_test.py <repository root>"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

source_root = os.path.abspath(sys.argv[1])
work = tempfile.mkdtemp(prefix='qv-standalone-')
failures = []


def run(*args, env=None, check=True):
    result = subprocess.run(list(args), cwd=work, capture_output=True, text=True, env=env)
    if check and result.returncode != 0:
        sys.exit(f'{" ".join(args)} failed:\n{result.stdout}{result.stderr}')
    return result


def write(path, text):
    full = os.path.join(work, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, 'w') as f:
        f.write(text)


def commit(message):
    run('git', 'add', '-A')
    run('git', '-c', 'user.name=t', '-c', 'user.email=t@t', 'commit', '-q', '-m', message)


def check(expect_failed, expect_compiled, case):
    env = dict(os.environ, QV_STANDALONE_CACHE=os.path.join(work, 'cache.json'), QV_JOBS='2')
    env.pop('QV_STANDALONE_BASE', None)
    result = run('python3', 'scripts/check-standalone', '--changed', 'build', env=env, check=False)
    last = result.stdout.strip().splitlines()[-1] if result.stdout.strip() else ''
    failed_names = [line for line in result.stdout.splitlines() if line.startswith('--- ')]
    ok = (result.returncode != 0) == bool(expect_failed)
    ok = ok and all(any(name in line for line in failed_names) for name in expect_failed)
    ok = ok and f'{expect_compiled} compiled' in last
    if not ok:
        failures.append(f'{case}: expected failures {expect_failed} and {expect_compiled} compiled, got exit '
                        f'{result.returncode}:\n{result.stdout}{result.stderr}')


try:
    os.makedirs(os.path.join(work, 'scripts'))
    shutil.copy(os.path.join(source_root, 'scripts', 'check-standalone'), os.path.join(work, 'scripts'))
    run('git', 'init', '-q', '-b', 'main')
    write('src/lib/Names.h', '#pragma once\n#include <string>\ninline std::string name() { return "a"; }\n')
    write('src/lib/Names.cpp', '#include "Names.h"\nstd::string other() { return name(); }\n')
    write('src/lib/Broken.h', '#pragma once\ninline std::string broken() { return {}; }\n')  # no <string>
    write('build/Unity/unity_0_cxx.cxx', f'#include "{work}/src/lib/Names.cpp"\n')
    compiler = shutil.which('g++') or shutil.which('c++')
    with open(os.path.join(work, 'build', 'compile_commands.json'), 'w') as f:
        json.dump([{'directory': os.path.join(work, 'build'), 'file': os.path.join(work, 'build', 'Unity', 'unity_0_cxx.cxx'),
                    'arguments': [compiler, '-std=c++20', f'-I{work}/src', '-c', 'Unity/unity_0_cxx.cxx',
                                  '-o', 'x.o']}], f)
    with open(os.path.join(work, '.gitignore'), 'w') as f:
        f.write('build/\ncache.json\n')
    commit('first')

    # On main, the last commit is the change: an unrelated edit does not compile the broken header.
    write('src/lib/Names.cpp', '#include "Names.h"\nstd::string other() { return name() + "b"; }\n')
    commit('edit a source')
    check([], 1, 'a commit touching one source')

    # A branch that plants a header that needs <string> but does not include it: caught.
    run('git', 'checkout', '-q', '-b', 'topic')
    write('src/lib/Planted.h', '#pragma once\ninline std::string planted() { return {}; }\n')
    commit('plant')
    check(['src/lib/Planted.h'], 1, 'a planted header')

    # Touching a header checks it and every file that includes it, so the broken header it now pulls in
    # fails them both.
    run('git', 'checkout', '-q', 'main')
    write('src/lib/Names.h', '#pragma once\n#include "Broken.h"\n#include <string>\n'
          'inline std::string name() { return "a"; }\n')
    check(['src/lib/Names.h', 'src/lib/Names.cpp'], 2, 'an uncommitted edit including a broken header')
finally:
    shutil.rmtree(work, ignore_errors=True)

if failures:
    sys.exit('\n\n'.join(failures))
print('standalone check follows the change')
