#!/usr/bin/env python3
"""Joins the Linux and the Windows compile commands into one database for
clang-tidy, one command per file, and names the files that neither has.

clang-tidy checks a file once for every command it has. A file both builds
compile keeps the Linux command (checked once); of the Linux commands, the
library's wins over the fuzz targets', which compile some sources again with
their own flags. A file only the Windows build compiles gets its MinGW g++
command handed to clang with that compiler's target and C++ library headers:
clang finds neither by itself, as Debian names the GCC folder "12-posix".
Clang's own builtin headers stand in for GCC's (intrinsics clang cannot read).

Usage: tidy_database.py LINUX_DB WINDOWS_DB OUTPUT_DB SOURCE...
Writes OUTPUT_DB and prints each SOURCE that has no command, one a line.
"""
import json
import os
import re
import shlex
import subprocess
import sys


def compiler_output(compiler, *args):
    return subprocess.run([compiler, *args], input="", capture_output=True, text=True,
                          check=True)


def clang_arguments_for(compiler):
    """What makes clang read a source as the MinGW g++ compiler does."""
    target = compiler_output(compiler, "-dumpmachine").stdout.strip()
    # g++ lists its search folders on standard error, between these lines.
    listing = compiler_output(compiler, "-x", "c++", "-E", "-v", "-").stderr
    folders = listing.split("#include <...> search starts here:\n", 1)[1]
    folders = folders.split("End of search list.", 1)[0].split()
    own = os.path.realpath(compiler_output(compiler, "-print-file-name=include").stdout.strip())
    arguments = [f"--target={target}", "-nostdlibinc"]
    for folder in map(os.path.realpath, folders):
        if folder not in (own, own + "-fixed"):
            arguments += ["-isystem", folder]
    return arguments


def main():
    linux_db, windows_db, output_db, *sources = sys.argv[1:]
    chosen = {}
    linux = json.load(open(linux_db))
    for entry in sorted(linux, key=lambda e: bool(re.search(r" -o fuzz/", e["command"]))):
        chosen.setdefault(os.path.realpath(entry["file"]), entry)
    clang_arguments = {}
    for entry in json.load(open(windows_db)):
        source = os.path.realpath(entry["file"])
        # The resource script has a command too, for windres.
        if source in chosen or not source.endswith(".cpp"):
            continue
        compiler, *arguments = shlex.split(entry["command"])
        if compiler not in clang_arguments:
            clang_arguments[compiler] = clang_arguments_for(compiler)
        chosen[source] = {
            "directory": entry["directory"],
            "file": entry["file"],
            "arguments": ["clang++", *clang_arguments[compiler], *arguments],
        }
    json.dump(list(chosen.values()), open(output_db, "w"), indent=1)
    print("\n".join(s for s in sources if os.path.realpath(s) not in chosen))


if __name__ == "__main__":
    main()
