#!/usr/bin/env python3
"""Tokens and declarations of CSS snippets as tinycss2 sees them, in the flat form the style engine's tests
compare against. Reads {"tokens": [text...], "declarations": [text...]} as JSON on stdin and writes the
answers in the same shape on stdout."""
import json
import sys

import tinycss2


def flatten(values, out, keep_whitespace=True):
    for token in values:
        kind = token.type
        if kind == 'comment':
            continue
        if kind == 'whitespace':
            if keep_whitespace:
                out.append('ws')
        elif kind == 'ident':
            out.append('ident:' + token.value)
        elif kind == 'at-keyword':
            out.append('at:' + token.lower_value)
        elif kind == 'hash':
            out.append('hash:' + token.value)
        elif kind == 'string':
            out.append('string:' + token.value)
        elif kind == 'number':
            out.append('number:' + token.representation)
        elif kind == 'percentage':
            out.append('percentage:' + token.representation)
        elif kind == 'dimension':
            out.append('dimension:' + token.representation + ':' + token.lower_unit)
        elif kind == 'url':
            out.append('url:' + token.value)
        elif kind == 'function':
            arguments = [argument for argument in token.arguments if argument.type not in ('whitespace', 'comment')]
            if token.lower_name == 'url' and len(arguments) == 1 and arguments[0].type == 'string':
                out.append('url:' + arguments[0].value)
                continue
            out.append('function:' + token.name)
            flatten(token.arguments, out, keep_whitespace)
            out.append('literal:)')
        elif kind in ('() block', '[] block', '{} block'):
            out.append('literal:' + kind[0])
            flatten(token.content, out, keep_whitespace)
            out.append('literal:' + kind[1])
        elif kind == 'literal':
            out.append('literal:' + token.value)
        else:
            out.append('error:' + kind)
    return out


def main():
    request = json.load(sys.stdin)
    tokens = [flatten(tinycss2.parse_component_value_list(text, skip_comments=True), []) for text in request['tokens']]
    declarations = []
    for text in request['declarations']:
        parsed = []
        for item in tinycss2.parse_declaration_list(text, skip_whitespace=True, skip_comments=True):
            if item.type == 'declaration':
                value = [token for token in flatten(item.value, [], keep_whitespace=False)]
                parsed.append({'name': item.name, 'important': item.important, 'value': value})
            else:
                parsed.append({'name': 'error:' + item.type, 'important': False, 'value': []})
        declarations.append(parsed)
    json.dump({'tokens': tokens, 'declarations': declarations}, sys.stdout)


if __name__ == '__main__':
    main()
