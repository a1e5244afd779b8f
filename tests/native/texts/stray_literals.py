#!/usr/bin/env python3
"""Every text a person reads comes from the language tables (runtime/Texts.h):
no Chinese string literal is left in the code of the windows, the shell and
the device layer. Comments may hold Chinese, and so may log lines (they are
for support, who read them as they are) and font face names.

    stray_literals.py SOURCE_ROOT
"""
import re
import sys
from pathlib import Path

FOLDERS = ("dialogs", "mainwnd", "shell", "device")
CJK = re.compile("[\u3000-\u303f\u4e00-\u9fff\uff00-\uffef]")
LITERAL = re.compile(r'(?:u8|L|u|U)?"(?:[^"\\\n]|\\.)*"')
# Calls whose literal is not for the user: the log, and the font faces the
# program looks for by name.
ALLOWED_LINE = re.compile(r"theLogger\.Print|LOG_[A-Z]+\(|installedFamilies\.count\(|return L\"(宋体|微软雅黑)\"")


def strip_comments(text):
    """The code with comments blanked out (line count kept); literals stay."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def stray_literals(name, text):
    found = []
    for number, line in enumerate(strip_comments(text).splitlines(), 1):
        if ALLOWED_LINE.search(line):
            continue
        for literal in LITERAL.findall(line):
            if CJK.search(literal):
                found.append(f"{name}:{number}: {literal}")
    return found


def main():
    root = Path(sys.argv[1])
    # The scanner itself: a stray text is found, a comment and a log line are not.
    sample = ('// 注释\nint a; /* 多行\n注释 */ auto t = L"设备SN码错误！";\n'
              'theLogger.Print(LogLevel::Info, "网卡名称：%s", n);\nauto k = "sn_wrong";\n')
    assert stray_literals("sample", sample) == ['sample:3: L"设备SN码错误！"'], stray_literals("sample", sample)

    found = []
    for folder in FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix in (".cpp", ".h"):
                found += stray_literals(str(path.relative_to(root)), path.read_text(encoding="utf-8"))
    for f in found:
        print(f)
    if found:
        print(f"{len(found)} user text(s) outside the language tables: add them to skin/quorskin.xml "
              "(both languages) and look them up with texts::tr / Tr")
        return 1
    print("no stray texts")
    return 0


if __name__ == "__main__":
    sys.exit(main())
