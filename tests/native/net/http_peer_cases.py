#!/usr/bin/env python3
"""Reads the response cases of Debian's http-parser test program (test.c, the
`responses[]` table of designated initialisers) and writes them as JSON: one
object per case with the fields the table gives (strings unescaped as C reads
them, numbers, TRUE/FALSE as booleans, headers as [name, value] pairs).

    http_peer_cases.py TEST_C OUT_JSON
"""
import json
import re
import sys


def c_string(text, i):
    """Reads one C string literal starting at text[i] == '"'; returns (bytes, next index)."""
    assert text[i] == '"'
    i += 1
    out = bytearray()
    simple = {"n": 10, "r": 13, "t": 9, "0": 0, "\\": 92, '"': 34, "'": 39, "a": 7, "b": 8, "f": 12, "v": 11}
    while text[i] != '"':
        c = text[i]
        if c == "\\":
            e = text[i + 1]
            if e == "x":
                m = re.match(r"[0-9a-fA-F]+", text[i + 2:])
                out.append(int(m.group(0), 16) & 0xFF)
                i += 2 + len(m.group(0))
                continue
            if e in "01234567":
                m = re.match(r"[0-7]{1,3}", text[i + 1:])
                out.append(int(m.group(0), 8) & 0xFF)
                i += 1 + len(m.group(0))
                continue
            out.append(simple[e])
            i += 2
            continue
        out += c.encode("utf-8")
        i += 1
    return bytes(out), i + 1


def skip(text, i):
    """Skips blanks, comments and preprocessor lines."""
    while i < len(text):
        if text[i].isspace():
            i += 1
        elif text.startswith("/*", i):
            i = text.index("*/", i) + 2
        elif text.startswith("//", i):
            i = text.index("\n", i)
        elif text[i] == "#" and (i == 0 or text[i - 1] == "\n"):
            i = text.index("\n", i)
        else:
            break
    return i


def value(text, i):
    """Reads one initialiser value: strings, numbers, names or a braced list."""
    i = skip(text, i)
    if text[i] == '"':
        parts = []
        while text[i] == '"':
            s, i = c_string(text, i)
            parts.append(s)
            i = skip(text, i)
        return b"".join(parts), i
    if text[i] == "{":
        items = []
        i = skip(text, i + 1)
        while text[i] != "}":
            v, i = value(text, i)
            items.append(v)
            i = skip(text, i)
            if text[i] == ",":
                i = skip(text, i + 1)
        return items, i + 1
    m = re.match(r"-?[A-Za-z_0-9]+", text[i:])
    word = m.group(0)
    i += len(word)
    if word in ("TRUE", "FALSE"):
        return word == "TRUE", i
    if word == "NULL":
        return None, i
    if re.fullmatch(r"-?(0[xX][0-9a-fA-F]+|[0-9]+)", word):
        number = int(word, 0)
        j = skip(text, i)
        if text[j] == "+":  # a sum such as 37+28
            rest, i = value(text, j + 1)
            number += rest
        return number, i
    return word, i


def cases(text):
    start = text.index("const struct message responses[] =")
    i = skip(text, text.index("{", start) + 1)
    out = []
    while text[i] != "}":
        if text[i] == ",":
            i = skip(text, i + 1)
            continue
        assert text[i] == "{", text[i:i + 40]
        i = skip(text, i + 1)
        case = {}
        while text[i] != "}":
            if text[i] == ",":
                i = skip(text, i + 1)
                continue
            m = re.match(r"\.([a-z_]+)\s*=", text[i:])
            i += len(m.group(0))
            v, i = value(text, i)
            case[m.group(1)] = v
            i = skip(text, i)
        i = skip(text, i + 1)
        if case:
            out.append(case)
    return out


def jsonable(v):
    if isinstance(v, bytes):
        return v.decode("latin-1")  # byte for byte; the test reads it back the same way
    if isinstance(v, list):
        return [jsonable(x) for x in v]
    return v


def main():
    with open(sys.argv[1], encoding="latin-1") as f:
        text = f.read()
    # Cases behind "#if !HTTP_PARSER_STRICT" are the non-strict build's, which is Debian's.
    found = [{k: jsonable(v) for k, v in c.items()} for c in cases(text)]
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        json.dump(found, f, indent=1)
    print(f"{len(found)} response cases")


if __name__ == "__main__":
    main()
