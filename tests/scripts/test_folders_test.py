#!/usr/bin/env python3
"""scripts/check-test-folders against planted relapses.

The registered tests as they are pass the environment check; a copy of their list with one test that has
no folders of its own, one whose XDG config folder is the user's, two that share a folder, one outside the
guard and one whose command sets HOME itself fails, each named.

A user's home with a chosen theme and defaults is recorded; a test executable run as CTest runs it (its own
folders) and run by hand (no folders given: it makes its own) leaves it as it was; the same executable
given the user's own home as its folders (the relapse) changes the user's defaults, and the guard fails
naming that file. An executable given an XDG folder outside its own refuses to run.
Usage: test_folders_test.py <repository root> <build folder> <ctest> <test_platform_foundation>"""
import copy
import json
import os
import subprocess
import sys
import tempfile

source_root, build_dir, ctest, executable = (os.path.abspath(p) if os.sep in p else p for p in sys.argv[1:5])
script = os.path.join(source_root, 'scripts', 'check-test-folders')
work = tempfile.mkdtemp(prefix='qv-test-folders-')
failures = []
FOLDERS = ('QV_TEST_HOME', 'HOME', 'XDG_CONFIG_HOME', 'XDG_DATA_HOME', 'XDG_CACHE_HOME', 'XDG_STATE_HOME')


def run(args, env=None):
    result = subprocess.run(args, capture_output=True, text=True, env=env)
    return result.returncode, result.stdout + result.stderr


def expect(case, status, output, code, lines):
    missing = [line for line in lines if line not in output]
    if status != code or missing:
        failures.append(f'{case}: expected exit {code} and lines {missing}, got exit {status}:\n{output[-4000:]}')


def check_listing(listing):
    path = os.path.join(work, 'listing.json')
    with open(path, 'w', encoding='utf-8') as f:
        json.dump(listing, f)
    return run([sys.executable, script, 'environment', '--json', path])


def set_env(test, key, value):
    for prop in test['properties']:
        if prop['name'] == 'ENVIRONMENT':
            prop['value'] = [item for item in prop['value'] if not item.startswith(key + '=')]
            if value is not None:
                prop['value'].append(f'{key}={value}')


def env_of(test, key):
    for prop in test['properties']:
        if prop['name'] == 'ENVIRONMENT':
            for item in prop['value']:
                if item.startswith(key + '='):
                    return item.partition('=')[2]
    return None


def environment(**values):
    """The caller's environment without any folder variable, plus the given ones."""
    env = {k: v for k, v in os.environ.items() if k not in FOLDERS}
    env['QT_QPA_PLATFORM'] = 'offscreen'
    env.update({k: v for k, v in values.items() if v is not None})
    return env


try:
    # ---- The registered tests ----
    status, output = run([ctest, '--test-dir', build_dir, '--show-only=json-v1'])
    if status != 0:
        sys.exit(f'ctest --show-only failed:\n{output}')
    listing = json.loads(output)
    status, output = check_listing(listing)
    expect('the registered tests', status, output, 0, ['tests checked'])

    # (CTest lists a command only once its program is there: the one given a command is such a test.)
    names = [t['name'] for t in listing['tests'] if env_of(t, 'QV_TEST_HOME') and not t.get('command')]
    names += [t['name'] for t in listing['tests'] if env_of(t, 'QV_TEST_HOME') and t.get('command')]
    if len(names) < 6 or not any(t.get('command') for t in listing['tests'] if t['name'] == names[-1]):
        sys.exit(f'too few tests with folders of their own to plant in: {names}')
    planted = copy.deepcopy(listing)
    by_name = {t['name']: t for t in planted['tests']}
    no_folders, user_config, sharer, shared, unguarded = names[:5]
    setter = names[-1]
    for key in FOLDERS:
        set_env(by_name[no_folders], key, None)
    set_env(by_name[user_config], 'XDG_CONFIG_HOME', os.path.join(work, 'user', '.config'))
    set_env(by_name[sharer], 'QV_TEST_HOME', env_of(by_name[shared], 'QV_TEST_HOME'))
    for key in FOLDERS[1:]:
        set_env(by_name[sharer], key, env_of(by_name[shared], key))
    for prop in by_name[unguarded]['properties']:
        if prop['name'] == 'FIXTURES_REQUIRED':
            prop['value'] = [v for v in prop['value'] if v != 'user_files']
    by_name[setter]['command'] = ['/usr/bin/env', 'HOME=' + os.path.join(work, 'user')] + by_name[setter]['command']
    status, output = check_listing(planted)
    expect('planted registrations', status, output, 1, [
        f'{no_folders}: runs without folders of its own (no QV_TEST_HOME)',
        f'{user_config}: XDG_CONFIG_HOME not inside its own folder',
        f'shares its folder {env_of(by_name[shared], "QV_TEST_HOME")} with ',
        f'{unguarded}: runs outside the guard of the user\'s files (fixture "user_files")',
        f'{setter}: its command sets HOME=',
        'check-test-folders: 5 problem(s)'])

    # ---- A user's home and a test executable ----
    user = os.path.join(work, 'user')
    defaults = os.path.join(user, '.config', 'Quorvel', 'Quorvel.defaults')
    os.makedirs(os.path.dirname(defaults))
    with open(defaults, 'wb') as f:
        f.write(b'the writer\'s own defaults')
    theme = os.path.join(user, '.local', 'share', 'quorvel', 'Themes', 'Evening.quorveltheme')
    os.makedirs(theme)
    with open(os.path.join(theme, 'theme.plist'), 'w', encoding='utf-8') as f:
        f.write('<plist version="1.0"><dict/></plist>\n')
    state = os.path.join(work, 'user-files.json')
    as_user = environment(HOME=user)
    status, output = run([sys.executable, script, 'snapshot', state], as_user)
    expect('recording the user\'s files', status, output, 0, ['entries of the user\'s files recorded'])

    def test_run(case, env, code=0, lines=()):
        status, output = run([executable, '--gtest_filter=TestFolders.*'], env)
        expect(case, status if code is not None else None, output, code, list(lines))

    def user_files(case, code, lines):
        status, output = run([sys.executable, script, 'unchanged', state], as_user)
        expect(case, status, output, code, lines)

    own = os.path.join(work, 'own')
    test_run('a run with folders of its own', environment(
        QV_TEST_HOME=own, HOME=os.path.join(own, 'home'), XDG_CONFIG_HOME=os.path.join(own, 'config'),
        XDG_DATA_HOME=os.path.join(own, 'data'), XDG_CACHE_HOME=os.path.join(own, 'cache'),
        XDG_STATE_HOME=os.path.join(own, 'state')), 0, ['[  PASSED  ] 2 tests'])
    test_run('a run by hand, with the user\'s home', environment(HOME=user), 0, ['[  PASSED  ] 2 tests'])
    user_files('after the runs in folders of their own', 0, ['the user\'s files are as they were'])

    test_run('an XDG folder outside its own', environment(QV_TEST_HOME=own, HOME=os.path.join(own, 'home'),
             XDG_CONFIG_HOME=os.path.join(user, '.config')), 2, ['must lie inside QV_TEST_HOME', 'XDG_CONFIG_HOME='])
    user_files('after the refused run', 0, ['the user\'s files are as they were'])

    # The relapse: the user's own home given as the test's folders. The test stores in the defaults.
    test_run('the relapse', environment(QV_TEST_HOME=user, HOME=user), None, ['TestFolders.WhatATestStoresInTheSharedDefaultsLandsInItsOwnFolder'])
    user_files('after the relapse', 1, [f'changed: {defaults}', 'of the user\'s own files changed during the test run'])
finally:
    subprocess.run(['rm', '-rf', work])

if failures:
    print('\n\n'.join(failures))
    sys.exit(1)
print('test folders: planted relapses caught')
