#!/usr/bin/env python3
# Reads an strace -f log of the program and reports every file it opened for writing, created,
# truncated, renamed, linked or removed, and every folder it made or removed. Processes the
# program forked count as the program until they execute another file (the tool System Info
# starts), whose own doings are not the program's. One folder may be allowed by name
# (--allow-mkdir): Qt makes sure its runtime folder (XDG_RUNTIME_DIR) exists by making it, which
# fails harmlessly when it is there. Exit status 1 when anything else is found.
import argparse
import re
import sys

WRITE_FLAGS = re.compile(r"\bO_(WRONLY|RDWR|CREAT|TRUNC|APPEND|TMPFILE)\b")
OPENS = {"open", "openat", "openat2"}
ALWAYS_WRITES = {"creat", "truncate", "rename", "renameat", "renameat2", "unlink", "unlinkat", "link",
                 "linkat", "symlink", "symlinkat", "mkdir", "mkdirat", "rmdir"}
FORKS = {"clone", "clone3", "fork", "vfork"}

COMPLETE = re.compile(r"^(\d+)\s+(\w+)\((.*)\)\s+=\s+(-?\d+|\?)(.*)$")
UNFINISHED = re.compile(r"^(\d+)\s+(\w+)\((.*?)\s*<unfinished \.\.\.>$")
RESUMED = re.compile(r"^(\d+)\s+<\.\.\. (\w+) resumed>(.*?)\)?\s+=\s+(-?\d+|\?)(.*)$")
EXEC_PATH = re.compile(r'^"((?:[^"\\]|\\.)*)"')
MKDIR_PATH = re.compile(r'^(?:AT_FDCWD, )?"((?:[^"\\]|\\.)*)"')


def calls(lines):
    """Yields (pid, syscall, arguments, result) for each call, an unfinished one joined with its end."""
    pending = {}
    for line in lines:
        line = line.rstrip("\n")
        match = COMPLETE.match(line)
        if match and "<... " not in line:
            yield int(match[1]), match[2], match[3], match[4]
            continue
        match = UNFINISHED.match(line)
        if match:
            pending[int(match[1])] = (match[2], match[3])
            continue
        match = RESUMED.match(line)
        if match:
            name, arguments = pending.pop(int(match[1]), (match[2], ""))
            yield int(match[1]), name, arguments + match[3], match[4]


def check(lines, program, expected_exec=None, allowed_folder=None):
    """Returns (findings, facts): the program's writes, and what was seen of it."""
    program_pids = set()
    findings = []
    facts = {"program started": False, "opens checked": 0, "processes": 0, "expected exec seen": False,
             "allowed mkdir": 0}
    for pid, name, arguments, result in calls(lines):
        if name == "execve":
            path_match = EXEC_PATH.match(arguments)
            path = path_match[1] if path_match else ""
            if not program_pids and path == program and result == "0":
                program_pids.add(pid)
                facts["program started"] = True
                facts["processes"] += 1
            elif pid in program_pids and result == "0":
                program_pids.discard(pid)  # another file now runs in this process
                if path == expected_exec:
                    facts["expected exec seen"] = True
            continue
        if pid not in program_pids:
            continue
        if name in FORKS:
            if result.isdigit() and "CLONE_THREAD" not in arguments:
                program_pids.add(int(result))
                facts["processes"] += 1
            elif result.isdigit():
                program_pids.add(int(result))  # a thread of the program
            continue
        if name in OPENS:
            facts["opens checked"] += 1
            if WRITE_FLAGS.search(arguments):
                findings.append(f"{pid} {name}({arguments}) = {result}")
        elif name in ("mkdir", "mkdirat") and allowed_folder is not None and \
                (MKDIR_PATH.match(arguments) or [None, None])[1] == allowed_folder:
            facts["allowed mkdir"] += 1
        elif name in ALWAYS_WRITES:
            findings.append(f"{pid} {name}({arguments}) = {result}")
    return findings, facts


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("trace", help="the strace -f -o log")
    parser.add_argument("--program", required=True, help="the program's path as strace started it")
    parser.add_argument("--expect-exec", help="a file one of the program's children must execute")
    parser.add_argument("--allow-mkdir", help="the one folder the program may make (Qt's runtime folder)")
    options = parser.parse_args()
    with open(options.trace, encoding="utf-8", errors="replace") as log:
        findings, facts = check(log, options.program, options.expect_exec, options.allow_mkdir)
    print("; ".join(f"{key}: {value}" for key, value in facts.items()))
    problems = list(findings)
    if not facts["program started"]:
        problems.append(f"the trace never shows {options.program} starting")
    elif facts["opens checked"] == 0:
        problems.append("the trace holds no open of the program's: nothing was checked")
    if options.expect_exec and not facts["expected exec seen"]:
        problems.append(f"the program never started {options.expect_exec}")
    for problem in problems:
        print("error:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
