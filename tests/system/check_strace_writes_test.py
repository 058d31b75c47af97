#!/usr/bin/env python3
# Tests of check_strace_writes.py on small made-up strace logs: writes by the program, its threads
# and its children before they execute another file are found; the started tool's are not.
import unittest

from check_strace_writes import check

PROGRAM = "/build/glyphery_session_driver"
START = f'100  execve("{PROGRAM}", ["{PROGRAM}"], 0x7ffd /* 40 vars */) = 0\n'
READ = '100  openat(AT_FDCWD, "/etc/ld.so.cache", O_RDONLY|O_CLOEXEC) = 3\n'


def findings_of(*lines, expected_exec=None):
    return check([START, READ, *lines], PROGRAM, expected_exec)


class CheckStraceWrites(unittest.TestCase):
    def test_reading_only_is_clean(self):
        findings, facts = findings_of('100  openat(AT_FDCWD, "/usr/share/fonts/x.ttf", O_RDONLY) = 4\n')
        self.assertEqual(findings, [])
        self.assertTrue(facts["program started"])
        self.assertEqual(facts["opens checked"], 2)

    def test_every_kind_of_write_by_the_program_is_found(self):
        writes = [
            '100  openat(AT_FDCWD, "/home/u/.config/x", O_WRONLY|O_CREAT|O_TRUNC, 0644) = 5\n',
            '100  openat(AT_FDCWD, "/tmp/x", O_RDWR) = 5\n',
            '100  open("/tmp/x", O_WRONLY|O_APPEND) = 5\n',
            '100  openat2(AT_FDCWD, "/tmp/x", {flags=O_RDONLY|O_CREAT, mode=0600, resolve=0}, 24) = 5\n',
            '100  creat("/tmp/x", 0644) = 5\n',
            '100  rename("/tmp/a", "/tmp/b") = 0\n',
            '100  renameat2(AT_FDCWD, "/tmp/a", AT_FDCWD, "/tmp/b", RENAME_NOREPLACE) = -1 ENOENT (No such file)\n',
            '100  unlink("/tmp/a") = -1 ENOENT (No such file or directory)\n',
            '100  unlinkat(AT_FDCWD, "/tmp/a", 0) = 0\n',
            '100  mkdir("/tmp/d", 0700) = -1 EEXIST (File exists)\n',
        ]
        for write in writes:
            with self.subTest(write=write):
                findings, _ = findings_of(write)
                self.assertEqual(len(findings), 1)

    def test_only_the_allowed_folder_may_be_made(self):
        made = ['100  mkdir("/run/user/0", 0700) = -1 EEXIST (File exists)\n',
                '100  mkdirat(AT_FDCWD, "/run/user/0", 0700) = -1 EEXIST (File exists)\n']
        findings, facts = check([START, READ, *made], PROGRAM, allowed_folder="/run/user/0")
        self.assertEqual(findings, [])
        self.assertEqual(facts["allowed mkdir"], 2)
        findings, _ = check([START, READ, *made], PROGRAM, allowed_folder="/run/user")
        self.assertEqual(len(findings), 2)
        findings, _ = check([START, READ, '100  mkdir("/run/user/0/sub", 0700) = 0\n'], PROGRAM,
                            allowed_folder="/run/user/0")
        self.assertEqual(len(findings), 1)

    def test_a_call_split_by_another_process_is_joined(self):
        findings, _ = findings_of(
            '100  openat(AT_FDCWD, "/tmp/x", O_WRONLY|O_CREAT <unfinished ...>\n',
            '101  openat(AT_FDCWD, "/etc/hosts", O_RDONLY) = 3\n',
            '100  <... openat resumed>) = 5\n')
        self.assertEqual(len(findings), 1)
        self.assertIn("/tmp/x", findings[0])

    def test_threads_and_children_count_until_they_execute_another_file(self):
        lines = [
            '100  clone3({flags=CLONE_VM|CLONE_THREAD|CLONE_SIGHAND, child_tid=0x1}, 88) = 101\n',
            '101  rename("/tmp/a", "/tmp/b") = 0\n',
            '100  clone(child_stack=NULL, flags=CLONE_CHILD_CLEARTID|SIGCHLD, child_tidptr=0x2) = 200\n',
            '200  clone(child_stack=NULL, flags=CLONE_CHILD_CLEARTID|SIGCHLD <unfinished ...>\n',
            '100  openat(AT_FDCWD, "/etc/passwd", O_RDONLY) = 3\n',
            '200  <... clone resumed>, child_tidptr=0x3) = 201\n',
            '201  unlink("/tmp/before-exec") = 0\n',
            '201  execve("/tmp/bin/hardinfo", ["/tmp/bin/hardinfo"], 0x7ffe /* 40 vars */) = 0\n',
            '201  openat(AT_FDCWD, "/tmp/tool-log", O_WRONLY|O_CREAT, 0644) = 3\n',
            '999  unlink("/tmp/not-ours") = 0\n',
        ]
        findings, facts = findings_of(*lines, expected_exec="/tmp/bin/hardinfo")
        self.assertEqual(len(findings), 2)
        self.assertIn("rename", findings[0])
        self.assertIn("/tmp/before-exec", findings[1])
        self.assertTrue(facts["expected exec seen"])
        self.assertEqual(facts["processes"], 3)

    def test_a_failed_exec_leaves_the_child_the_programs(self):
        findings, facts = findings_of(
            '100  clone(child_stack=NULL, flags=SIGCHLD) = 200\n',
            '200  execve("/tmp/missing", ["/tmp/missing"], 0x7ffe /* 1 var */) = -1 ENOENT (No such file)\n',
            '200  openat(AT_FDCWD, "/tmp/x", O_RDWR|O_CREAT, 0600) = 3\n',
            expected_exec="/tmp/missing")
        self.assertEqual(len(findings), 1)
        self.assertFalse(facts["expected exec seen"])

    def test_a_trace_without_the_program_checks_nothing(self):
        findings, facts = check([READ], PROGRAM)
        self.assertEqual(findings, [])
        self.assertFalse(facts["program started"])
        self.assertEqual(facts["opens checked"], 0)


if __name__ == "__main__":
    unittest.main()
