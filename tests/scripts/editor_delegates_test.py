#!/usr/bin/env python3
"""scripts/check-editor-delegates on a copy of the tree's sources: the copy as it is passes; a sheet editor
that declares a delegate method again, and a page editor that defines one as its own, fail and are named
with the method; a feature that takes the same call, and a class beside the page controller, pass.
Usage: editor_delegates_test.py <repository root>"""
import os
import shutil
import subprocess
import sys
import tempfile

source_root = os.path.abspath(sys.argv[1])
script = os.path.join(source_root, 'scripts', 'check-editor-delegates')
work = tempfile.mkdtemp(prefix='qv-delegates-')
failures = []


def copy_sources():
    shutil.rmtree(os.path.join(work, 'src'), ignore_errors=True)
    shutil.copytree(os.path.join(source_root, 'src'), os.path.join(work, 'src'),
                    ignore=lambda folder, names: [n for n in names
                                                  if not n.endswith(('.h', '.cpp')) and not os.path.isdir(os.path.join(folder, n))])


def edit(path, change):
    full = os.path.join(work, path)
    with open(full, encoding='utf-8') as f:
        text = f.read()
    changed = change(text)
    if changed == text:
        sys.exit(f'{path}: the planted change did not apply')
    with open(full, 'w', encoding='utf-8') as f:
        f.write(changed)


def run():
    result = subprocess.run([sys.executable, script, work], capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def expect(case, status, output, code, lines, absent=()):
    missing = [line for line in lines if not any(line in got for got in output.splitlines())]
    present = [line for line in absent if line in output]
    if status != code or missing or present:
        failures.append(f'{case}: expected exit {code}, lines {missing} and none of {present}, got exit {status}:\n{output}')


try:
    copy_sources()
    status, output = run()
    expect('the copy as it is', status, output, 0, ['check-editor-delegates: ', 'classes below QVPageController checked'])

    # A sheet editor two steps below the page controller takes right clicks itself again, and the text
    # editor defines the selection call as its own: both named, with their files and methods.
    edit('src/plugins/SettingController.h', lambda text: text.replace(
        '    QString className() const override { return QStringLiteral("SettingController"); }\n',
        '    QString className() const override { return QStringLiteral("SettingController"); }\n'
        '    bool qvTextViewDoRightMouseDown(QXRolloverTextView& view, QMouseEvent* event) override;\n'))
    edit('src/QuorvelApp/editors/texteditor/QXTextControllerSelection.cpp', lambda text: text +
         '\nvoid QXTextController::textViewDidChangeSelection(qv::TextView& view) { mainSelectionDidChange(view); }\n')
    # The same calls taken the right way: a feature's hooks, and a delegate beside the page controller.
    edit('src/plugins/SettingController.h', lambda text: text +
         '\nclass SettingClicks final : public QVClickHandling {\n'
         '    bool rightMouseDown(QXRolloverTextView&, QMouseEvent*) override { return false; }\n'
         '};\n'
         'class SettingProbe final : public QXRolloverTextViewDelegate {\n'
         '    bool qvTextViewDoRightMouseDown(QXRolloverTextView&, QMouseEvent*) override { return false; }\n'
         '};\n')
    status, output = run()
    expect('planted overrides', status, output, 1, [
        'src/plugins/SettingController.h:12: SettingController overrides the text views\' delegate method "qvTextViewDoRightMouseDown"',
        'src/QuorvelApp/editors/texteditor/QXTextControllerSelection.cpp:',
        'QXTextController overrides the text views\' delegate method "textViewDidChangeSelection"',
        'check-editor-delegates: 2 problem(s)'],
        absent=['SettingClicks', 'SettingProbe'])
finally:
    shutil.rmtree(work, ignore_errors=True)

for failure in failures:
    print(failure)
print(f'editor_delegates_test: {len(failures)} failure(s)')
sys.exit(1 if failures else 0)
