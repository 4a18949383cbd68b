#!/usr/bin/env python3
"""Lists designer names used as identifiers in src/.

A designer name (the name a component had in the window designer, such as
"Panel7" or "DBLookupComboBox1") lives on only as an objectName string, in the
one table of names of its window or dataset set. Everywhere else code says what
a thing is for. This finds every designer name from those tables that appears
in code outside strings and comments, and exits non-zero when there is one.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent / "src"
TABLES = ["forms/MainWindowNames.cpp", "forms/HintWindow.cpp",
          "forms/MagnifierWindow.cpp",
          "catalogue/CatalogueDatasets.cpp"]
TOKEN = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|[A-Za-z_]\w*',
                   re.S)


def designer_names():
    names = set()
    for table in TABLES:
        path = ROOT / table
        if path.exists():
            text = path.read_text(encoding="utf-8")
            names |= set(re.findall(r'\{\s*[\w.>&-]+,\s*"(\w+)"\s*\}', text))
            names |= set(re.findall(r'setObjectName\(QStringLiteral\("(\w+)"\)\)', text))
            names |= set(re.findall(r'make<db::\w+>\(this, "(\w+)"\)', text))
    return names


def main():
    names = designer_names()
    # Another tree's src/ may be scanned with this tree's names (to compare).
    scanned = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT
    found = 0
    for path in sorted(scanned.rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        text = path.read_text(encoding="utf-8")
        for match in TOKEN.finditer(text):
            word = match.group()
            if word in names:
                line = text.count("\n", 0, match.start()) + 1
                print(f"{path.relative_to(scanned.parent)}:{line}: designer name {word}")
                found += 1
    print(f"{len(names)} designer names known, {found} used as identifiers", file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
