#!/usr/bin/env python3
"""Checks that the program's folders include only the folders below them.

Every quoted #include of a project header ("folder/file.h") in a tracked
source of a folder in ALLOWED must name a folder that the table allows for
it. The order is docs/ARCHITECTURE.md's: app on top; panel, web and binding;
the window model (ui) and its Qt backend (ui/qt); net, audio and assets;
config; base at the bottom, which every folder may include. A platform folder
(win32/, posix/, x11/) may also include base's folder of its platform; no
shared folder includes one. Tests, benchmarks and fuzz targets may include
anything.
Prints one line per include that goes up or sideways and exits 1 if any.
Usage: scripts/check_includes.py [REPOSITORY]
"""
import pathlib
import re
import subprocess
import sys

# folder: the folders its files may include (its own always).
ALLOWED = {
    "base": set(),
    "base/posix": set(),
    "base/win32": set(),
    "config": set(),
    "assets": set(),
    "net": {"config"},
    "audio/win32": {"audio", "config"},
    "audio": {"config"},
    "ui": {"config"},
    "ui/qt": {"ui", "net", "audio", "assets", "config"},
    "ui/win32": {"ui", "net", "audio", "assets", "config"},
    # The platform layer implements binding's interface; binding's factory
    # chooses the platform.
    "binding/x11": {"binding", "ui", "config"},
    "binding/win32": {"binding", "ui", "config"},
    "binding": {"binding/x11", "ui", "assets", "config"},
    "panel": {"binding", "ui", "net", "assets", "config"},
    "web/win32": {"web", "binding/win32", "binding", "ui", "net", "config"},
    "web": {"binding", "ui", "net", "config"},
    "app/win32": {"app", "panel", "web/win32", "web", "binding/win32", "binding", "ui/win32", "ui",
                  "net", "audio", "assets", "config"},
    "app/qt": {"app", "ui/qt", "ui", "config"},
    "app": {"panel", "web", "binding", "ui/qt", "ui/win32", "ui", "net", "audio", "assets", "config"},
}
# What every folder may include besides its table row.
EVERYONE = {"base"}
# A platform folder's last name, and base's folder for that platform.
PLATFORM_BASE = {"win32": "base/win32", "posix": "base/posix", "x11": "base/posix"}
# Nested folders first, so that "ui/qt/x.h" belongs to ui/qt and not to ui.
FOLDERS = sorted(ALLOWED, key=lambda f: -f.count("/"))
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(path):
    for folder in FOLDERS:
        if path.startswith(folder + "/"):
            return folder
    return None


def allowed(source):
    platform_base = PLATFORM_BASE.get(source.rsplit("/", 1)[-1])
    return ALLOWED[source] | EVERYONE | ({platform_base} if platform_base else set())


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    files = subprocess.run(
        ["git", "-C", str(root), "ls-files", "--", "*.h", "*.cpp"],
        check=True, capture_output=True, text=True).stdout.split()
    findings = 0
    for name in files:
        source = folder_of(name)
        if source is None:
            continue
        lines = (root / name).read_text(encoding="utf-8").splitlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = folder_of(match.group(1))
            if target is None or target == source or target in allowed(source):
                continue
            print(f"{name}:{number}: {source}/ includes {match.group(1)} from {target}/")
            findings += 1
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
