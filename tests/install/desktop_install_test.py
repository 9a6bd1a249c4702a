#!/usr/bin/env python3
"""Installs the build into a prefix of its own and checks what a writer's desktop needs of it: the
program starts from the prefix with its libraries and action modules found there (none from the build
tree), the desktop entry is valid and offers the program for projects, and the desktop's type database
tells a project file and a book template from other zip archives.
Usage: desktop_install_test.py <cmake> <build folder>"""
import os
import subprocess
import sys
import tempfile
import zipfile

cmake, build = sys.argv[1], os.path.realpath(sys.argv[2])
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def run(command, env=None, cwd=None):
    try:
        return subprocess.run(command, capture_output=True, text=True, env=env, cwd=cwd, timeout=120)
    except OSError as error:  # a program that was not installed
        return subprocess.CompletedProcess(command, 127, '', str(error))


def clean_environment(**extra):
    # Nothing of the caller's may point the checks at the build tree or at the user's own desktop (the
    # desktop's name would send xdg-mime to that desktop's tools instead of the freedesktop database).
    unwanted = ('LD_LIBRARY_PATH', 'XDG_DATA_HOME', 'XDG_DATA_DIRS', 'XDG_CONFIG_HOME', 'XDG_CURRENT_DESKTOP', 'DESKTOP_SESSION',
                'KDE_FULL_SESSION', 'GNOME_DESKTOP_SESSION_ID', 'MATE_DESKTOP_SESSION_ID')
    env = {key: value for key, value in os.environ.items() if key not in unwanted}
    env.update(extra)
    return env


def libraries_of(binary, env):
    """ldd's lines as (name, resolved path or None when not found)."""
    result = run(['ldd', binary], env=env)
    check(result.returncode == 0, f'ldd {binary} failed: {result.stderr}')
    found = []
    for line in result.stdout.splitlines():
        line = line.strip()
        if '=>' not in line:
            continue
        name, target = (part.strip() for part in line.split('=>', 1))
        found.append((name, None if target.startswith('not found') else target.split(' (')[0]))
    return found


def check_resolved_from_prefix(binary, prefix, env):
    ours = 0
    for name, path in libraries_of(binary, env):
        if not check(path is not None, f'{os.path.relpath(binary, prefix)}: {name} not found'):
            continue
        real = os.path.realpath(path)
        check(not real.startswith(build + os.sep), f'{os.path.relpath(binary, prefix)}: {name} is loaded from the build tree ({real})')
        if os.path.exists(os.path.join(build, 'lib', name)):
            ours += 1
            check(real.startswith(os.path.join(prefix, 'lib') + os.sep), f'{os.path.relpath(binary, prefix)}: {name} is not loaded from the prefix ({real})')
    return ours


with tempfile.TemporaryDirectory(prefix='qv-install-') as work:
    prefix = os.path.realpath(os.path.join(work, 'prefix'))
    share = os.path.join(prefix, 'share')
    installed = run([cmake, '--install', build, '--prefix', prefix])
    if not check(installed.returncode == 0, f'cmake --install failed:\n{installed.stdout}{installed.stderr}'):
        print('\n'.join(failures))
        sys.exit(1)

    for path in ('bin/quorvel', 'bin/quorvel-action', 'share/applications/quorvel.desktop', 'share/mime/packages/quorvel.xml',
                 'share/icons/hicolor/scalable/apps/quorvel.svg', 'share/icons/hicolor/256x256/apps/quorvel.png',
                 'share/quorvel/templates/Novel.quorv', 'lib/Automator/RTFImportAction.action/description.json'):
        check(os.path.exists(os.path.join(prefix, path)), f'{path} is not installed')

    # The program and every action module find their libraries in the prefix alone.
    env = clean_environment()
    quorvel = os.path.join(prefix, 'bin', 'quorvel')
    check(check_resolved_from_prefix(quorvel, prefix, env) >= 5, 'bin/quorvel links fewer of our libraries than expected')
    modules = []
    for folder, _, files in os.walk(os.path.join(prefix, 'lib', 'Automator')):
        modules += [os.path.join(folder, name) for name in files if name.endswith('.so')]
    check(len(modules) == 20, f'{len(modules)} action modules installed, not 20')
    for module in modules:
        check_resolved_from_prefix(module, prefix, env)
    version = run([quorvel, '--version'], env=env, cwd=work)
    check(version.returncode == 0 and version.stdout.startswith('Quorvel '), f'quorvel --version: {version.returncode} {version.stdout}{version.stderr}')
    # The command-line host loads the installed action modules.
    listed = run([os.path.join(prefix, 'bin', 'quorvel-action'), 'list'], env=clean_environment(QT_QPA_PLATFORM='offscreen'), cwd=work)
    check(listed.returncode == 0 and 'RTFImportAction' in listed.stdout, f'quorvel-action list from the prefix: {listed.returncode} {listed.stdout}{listed.stderr}')

    # The desktop entry passes the desktop's own checker, with nothing to remark.
    validated = run(['desktop-file-validate', os.path.join(share, 'applications', 'quorvel.desktop')])
    check(validated.returncode == 0 and not validated.stdout.strip(), f'desktop-file-validate: {validated.stdout}{validated.stderr}')

    # The entry starts the installed program, wherever the prefix is, with the files it is given.
    with open(os.path.join(share, 'applications', 'quorvel.desktop'), encoding='utf-8') as entry:
        execs = [line.strip() for line in entry if line.startswith('Exec=')]
    check(execs == [f'Exec={quorvel} %F'], f'the desktop entry runs {execs}')

    # The type database of the prefix, as a desktop reads it.
    for command in (['update-mime-database', os.path.join(share, 'mime')], ['update-desktop-database', os.path.join(share, 'applications')]):
        updated = run(command)
        check(updated.returncode == 0, f'{command[0]}: {updated.stderr}')
    desktop = clean_environment(XDG_DATA_HOME=share, XDG_DATA_DIRS=f'{share}:/usr/share', XDG_CONFIG_HOME=os.path.join(work, 'config'),
                                HOME=work)
    samples = {'Novel.quorv': 'application/x-quorvel-project', 'Classic.qbt': 'application/x-quorvel-book-template',
               'Pictures.zip': 'application/zip'}
    for name, expected in samples.items():
        path = os.path.join(work, name)
        with zipfile.ZipFile(path, 'w') as archive:
            archive.writestr('contents.rdf', '<rdf/>')
        answered = run(['xdg-mime', 'query', 'filetype', path], env=desktop)
        check(answered.stdout.strip() == expected, f'xdg-mime query filetype {name}: "{answered.stdout.strip()}" {answered.stderr}, expected {expected}')
    # The program is offered for projects (the desktop database of the prefix lists it).
    default = run(['xdg-mime', 'query', 'default', 'application/x-quorvel-project'], env=desktop)
    check(default.stdout.strip() == 'quorvel.desktop', f'xdg-mime query default: "{default.stdout.strip()}" {default.stderr}')

if failures:
    print('\n'.join(failures))
    sys.exit(1)
print('installed program, desktop entry and file types are in order')
