#!/usr/bin/env python3
"""scripts/check-observers on a copy of the tree's sources: the copy passes; an observer of any sender
planted for a window's or a project's news fails and is named (written on one line, over several lines, and
through a loop over notice names); the same observer addressed to its sender passes; an observer whose
notice the check cannot name fails; a notice declared in the header of process-wide notices may be heard
from any sender, and one declared there that nobody hears any longer is reported.
Usage: observers_check_test.py <repository root>"""
import os
import shutil
import subprocess
import sys
import tempfile

source_root = os.path.abspath(sys.argv[1])
script = os.path.join(source_root, 'scripts', 'check-observers')
work = tempfile.mkdtemp(prefix='qv-observers-')
failures = []

# A file of the tree that observes nothing from any sender, and one whose only any-sender observer hears a
# listed notice.
HOST = 'src/QuorvelApp/window/goals/QXGoalViewController.cpp'
FONTS = 'src/QVAppKit/window/inspectors/QXTextFormatInspectorPanes.cpp'
NOTICES = 'src/platform/foundation/ProcessWideNotices.h'


def copy_tree():
    shutil.rmtree(work, ignore_errors=True)
    keep = ('.h', '.cpp')
    shutil.copytree(os.path.join(source_root, 'src'), os.path.join(work, 'src'),
                    ignore=lambda folder, names: [n for n in names
                                                  if not n.endswith(keep) and not os.path.isdir(os.path.join(folder, n))])


def plant(path, code):
    """Appends `code` to the file; answers the line the code's first line lands on."""
    full = os.path.join(work, path)
    with open(full, encoding='utf-8') as f:
        text = f.read()
    if not text.endswith('\n'):
        text += '\n'
    line = text.count('\n') + 2
    with open(full, 'w', encoding='utf-8') as f:
        f.write(text + '\n' + code)
    return line


def edit(path, old, new):
    full = os.path.join(work, path)
    with open(full, encoding='utf-8') as f:
        text = f.read()
    if old not in text:
        sys.exit(f'{path}: the planted change did not apply')
    with open(full, 'w', encoding='utf-8') as f:
        f.write(text.replace(old, new))


def run():
    result = subprocess.run([sys.executable, script, work], capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def expect(case, status, output, code, lines, absent=()):
    missing = [line for line in lines if not any(line in got for got in output.splitlines())]
    present = [line for line in absent if line in output]
    if status != code or missing or present:
        failures.append(f'{case}: expected exit {code}, lines {missing}, none of {present}; got exit {status}:\n{output}')


try:
    copy_tree()
    status, output = run()
    expect('the copy as it is', status, output, 0, [' 0 problem(s)'])

    # A project's news heard from every project, written on one line.
    line = plant(HOST, 'void plantedWordCount(QObject* self)\n{\n'
                       '    qv::NotificationCenter::defaultCenter().addObserver(self, QXDocumentDidChangeWordCountNotification, nullptr, [](const qv::Notification&) { });\n'
                       '}\n')
    status, output = run()
    expect('one line', status, output, 1, [f'{HOST}:{line + 2}: observes "QXDocumentDidChangeWordCountNotification" from any sender',
                                           'check-observers: ', '1 problem(s)'])

    # Over several lines, with the notice named through its namespace.
    copy_tree()
    line = plant(HOST, 'void plantedFullScreen(QObject* self)\n{\n'
                       '    qv::NotificationCenter::defaultCenter().addObserver(self,\n'
                       '        qv::WindowWillEnterFullScreenNotification,\n'
                       '        nullptr, // every window\n'
                       '        [](const qv::Notification&) { });\n'
                       '}\n')
    status, output = run()
    expect('several lines', status, output, 1, [f'{HOST}:{line + 2}: observes "WindowWillEnterFullScreenNotification" from any sender'])

    # A loop over names: the listed one passes, the other is named.
    copy_tree()
    line = plant(HOST, 'void plantedLoop(QObject* self)\n{\n'
                       '    for (const QString& name : { QXThemeDidChangeNotification, QXDidChangeColorNotification })\n'
                       '        qv::NotificationCenter::defaultCenter().addObserver(self, name, nullptr, [](const qv::Notification&) { });\n'
                       '}\n')
    status, output = run()
    expect('a loop', status, output, 1, [f'{HOST}:{line + 3}: observes "QXDidChangeColorNotification" from any sender', '1 problem(s)'],
           absent=['observes "QXThemeDidChangeNotification"'])

    # The same news addressed to the one object followed, a listed notice from any sender, and a comment
    # that shows the old form: all pass.
    copy_tree()
    plant(HOST, 'void plantedAddressed(QObject* self, qv::Object* document)\n{\n'
                '    // addObserver(self, QXDocumentDidChangeWordCountNotification, nullptr, handler) hears every project.\n'
                '    qv::NotificationCenter::defaultCenter().addObserver(self, QXDocumentDidChangeWordCountNotification, document, [](const qv::Notification&) { });\n'
                '    qv::NotificationCenter::defaultCenter().addObserver(self, QXThemeDidChangeNotification, nullptr, [](const qv::Notification&) { });\n'
                '}\n')
    status, output = run()
    expect('addressed', status, output, 0, [' 0 problem(s)'])

    # A notice the check cannot name.
    copy_tree()
    line = plant(HOST, 'void plantedUnnamed(QObject* self, const QStringList& names)\n{\n'
                       '    qv::NotificationCenter::defaultCenter().addObserver(self, names.first(), nullptr, [](const qv::Notification&) { });\n'
                       '}\n')
    status, output = run()
    expect('unnamed', status, output, 1, [f'{HOST}:{line + 2}: an observer of any sender whose notice the check cannot name'])

    # The header is the list: a project's news declared there as process-wide may be heard from any sender.
    copy_tree()
    plant(HOST, 'void plantedWordCount(QObject* self)\n{\n'
                '    qv::NotificationCenter::defaultCenter().addObserver(self, QXDocumentDidChangeWordCountNotification, nullptr, [](const qv::Notification&) { });\n'
                '}\n')
    plant(NOTICES, 'inline const QString QXDocumentDidChangeWordCountNotification = QStringLiteral("x");\n')
    status, output = run()
    expect('declared as process-wide', status, output, 0, [' 7 notice(s) allowed, 0 problem(s)'])

    # A declared notice nobody hears from any sender any longer: the list shrinks.
    copy_tree()
    edit(FONTS, 'FontSetDidChangeNotification, nullptr,', 'FontSetDidChangeNotification, fontSetChanges,')
    status, output = run()
    expect('a declared notice that is gone', status, output, 1,
           [f'{NOTICES}: "FontSetDidChangeNotification" is declared as process-wide but no observer hears it'])
finally:
    shutil.rmtree(work, ignore_errors=True)

for failure in failures:
    print(failure)
print(f'observers_check_test: {len(failures)} failure(s)')
sys.exit(1 if failures else 0)
