#!/usr/bin/python3
# Checks through AT-SPI what a screen reader gets from a running Glyphery: window, text box, rows,
# row focus, menus, About box, and big pastes. Run it by tools/check_accessibility.sh (it starts all).
import os
import re
import subprocess
import sys
import time

import pyatspi

from gi.repository import GLib

# The version the About box must show: project()'s in the top CMakeLists.txt.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "CMakeLists.txt")) as cmake_lists:
    PROJECT_VERSION = re.search(r"project\(Glyphery VERSION ([0-9.]+)", cmake_lists.read()).group(1)

results = []
events = []


def check(what, ok, detail=""):
    results.append(bool(ok))
    print(("PASS " if ok else "FAIL ") + what + (f": {detail}" if detail else ""), flush=True)
    return ok


def on_event(event):
    try:
        source = event.source
        events.append((event.type, source.getRoleName(), source.name or "", event.detail1))
    except Exception:  # the source may be gone already
        pass


for kind in ("focus:", "object:state-changed:focused", "object:state-changed:selected"):
    pyatspi.Registry.registerEventListener(on_event, kind)


def pump(seconds, until=None):
    """Runs the event loop for up to `seconds`, or until `until()` is true; returns its value."""
    context = GLib.MainContext.default()
    end = time.time() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if until is not None and until():
            return True
        if time.time() >= end:
            return until() if until is not None else True
        time.sleep(0.02)


def states(acc):
    return {pyatspi.stateToString(s) for s in acc.getState().getStates()}


def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)


def set_clipboard(text):
    subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=text.encode("utf-8"), check=True,
                   stderr=subprocess.DEVNULL)


def children(acc, limit=64):
    count = acc.childCount
    return [acc.getChildAtIndex(i) for i in range(min(count, limit))] if count <= limit else []


def find(acc, test, depth=0):
    if test(acc):
        return acc
    if depth > 10:
        return None
    for child in children(acc):  # not into the big list
        if child is not None:
            found = find(child, test, depth + 1)
            if found is not None:
                return found
    return None


def find_app():
    pid = int(os.environ.get("GLYPHERY_PID", "0"))
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Glyphery" and (pid == 0 or app.get_process_id() == pid):
            return app
    return None


def focus_main_window():
    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Glyphery$"],
                            capture_output=True, text=True).stdout.split()
    if window:
        subprocess.run(["xdotool", "windowfocus", "--sync", window[0]])


def row_ok(name, unit):
    prefix = unit + "\t ASCII:["
    return name.startswith(prefix) and name.endswith("]") and name[len(prefix):-1].lstrip("-").isdigit() and \
        (ord(unit) >= 128 or name == f"{prefix}{ord(unit)}]")


def paste(text_box, text, rows_wanted, list_box, timeout):
    set_clipboard(text)
    focus_main_window()
    text_box.queryComponent().grabFocus()
    pump(2, lambda: "focused" in states(text_box))
    start = time.time()
    key("ctrl+a", "ctrl+v")
    pump(timeout, lambda: list_box.childCount == rows_wanted)
    return time.time() - start


def main():
    app = None
    deadline = time.time() + 15
    while app is None and time.time() < deadline:
        app = find_app()
        if app is None:
            time.sleep(0.2)
    if not check("the program is on the accessibility bus", app is not None):
        return
    pump(1, lambda: find(app, lambda a: a.getRoleName() == "list") is not None)

    frame = find(app, lambda a: a.getRoleName() == "frame")
    check("main window is a frame named Glyphery", frame is not None and frame.name == "Glyphery",
          frame.name if frame else "none")
    text_box = find(app, lambda a: a.getRoleName() == "text")
    list_box = find(app, lambda a: a.getRoleName() in ("list", "table", "tree table", "list box"))
    menu_bar = find(app, lambda a: a.getRoleName() == "menu bar")
    if not (check("text box reachable", text_box is not None) and check("list reachable", list_box is not None)):
        return
    check("text box is editable and multi-line", {"editable", "multi line", "focusable"} <= states(text_box),
          f"name {text_box.name!r}")
    check("list has a name", list_box.name == "Characters", f"{list_box.getRoleName()} {list_box.name!r}")

    # A small paste: the box's text and one row per UTF-16 unit, each named with its exact line.
    raw = "A\tb\r\nc\u00a0"
    paste(text_box, raw, len(raw), list_box, 5)
    shown = text_box.queryText().getText(0, -1)
    check("text box reads the pasted text exactly", shown == raw, repr(shown))
    check("the caret is counted in units of the text", text_box.queryText().caretOffset == len(raw),
          str(text_box.queryText().caretOffset))

    # One long paragraph with no break opportunity reads as it was pasted, in one piece.
    word = ("abcdefghij" * 2000)[:20000]
    paste(text_box, word, len(word), list_box, 10)
    shown = text_box.queryText().getText(0, -1)
    check("a 20,000-unit word reads back whole", shown == word, f"{len(shown)} units")
    paste(text_box, raw, len(raw), list_box, 5)
    check("one list child per unit", list_box.childCount == len(raw), str(list_box.childCount))
    rows = [list_box.getChildAtIndex(i) for i in range(min(list_box.childCount, len(raw)))]
    names = [row.name for row in rows]
    check("each row's name is its exact line", len(rows) == len(raw) and all(map(row_ok, names, raw)), repr(names))
    check("rows describe their unit as U+XXXX",
          [row.description for row in rows] == [f"U+{ord(u):04X}" for u in raw], repr(rows[0].description))
    check("rows are list items", all(row.getRoleName() in ("list item", "table cell") for row in rows))

    # The list follows the caret: Ctrl+Home makes the first row current without moving the focus.
    key("ctrl+Home")
    pump(0.3)
    check("the caret at the start makes the first row current, the text box keeps the focus",
          "selected" in states(rows[0]) and "focused" in states(text_box), repr(states(rows[0])))
    # Keyboard: Tab into the list ends on the current row, Down moves focus and selection.
    events.clear()
    key("Tab")
    pump(2, lambda: any(e[0] == "focus:" and e[1] == "list item" for e in events))
    pump(0.3)
    focus = [e for e in events if e[0] == "focus:"]
    check("Tab into the list: the last focus is the current row",
          focus and focus[-1][1] == "list item" and focus[-1][2] == names[0], repr(focus))
    events.clear()
    key("Down")
    pump(2, lambda: any(e[0] == "focus:" and e[2] == names[1] for e in events))
    check("Down: focus event on the next row", any(e[0] == "focus:" and e[2] == names[1] for e in events),
          repr(events))
    check("Down: selection event on the next row",
          any(e[0].endswith("selected") and e[2] == names[1] and e[3] == 1 for e in events))
    check("the row now has focused and selected states", {"focused", "selected"} <= states(rows[1]))

    # Enter opens the Character Details window: its text box reads the row's details.
    key("Return")
    details_of = lambda: next((w for w in app if w.name == "Character Details" and "showing" in states(w)), None)
    pump(3, lambda: details_of() is not None)
    details = details_of()
    if check("Enter opens the Character Details window", details is not None):
        box = find(details, lambda a: a.name == "Character details")
        text = box.queryText().getText(0, -1) if box is not None else ""
        check("its read-only text reads the row's details line by line",
              box is not None and "editable" not in states(box) and text.startswith("U+0009, unit 2 of 7\n")
              and "Name: CHARACTER TABULATION\n" in text, repr(text[:60]))
        key("Escape")
        check("Esc closes the Character Details window", pump(3, lambda: details_of() is None))

    # The menus with their access keys.
    file_menu = find(menu_bar, lambda a: a.getRoleName() == "menu item" and a.name == "File") if menu_bar else None
    if check("menu bar has File", file_menu is not None):
        check("File's access key", file_menu.queryAction().getKeyBinding(0).lower() == "alt+f",
              file_menu.queryAction().getKeyBinding(0))
        items = {a.name: a for a in children(file_menu.getChildAtIndex(0))} if file_menu.childCount else {}
        for item, letter in (("About...", "b"), ("Exit", "x")):
            binding = items[item].queryAction().getKeyBinding(0) if item in items else ""
            check(f"File has {item} with access key {letter}", binding.lower().endswith("+" + letter), binding)

    # The About box, opened from the keyboard.
    focus_main_window()
    key("alt+f")
    pump(0.5)
    key("b")
    dialog_of = lambda: next((w for w in app if w.getRoleName() == "dialog" and "showing" in states(w)), None)
    pump(3, lambda: dialog_of() is not None)
    dialog = dialog_of()
    if check("About box is a dialog", dialog is not None):
        check("dialog name", dialog.name == "About Glyphery", dialog.name)
        shown_kids = [c for c in children(dialog) if "showing" in states(c)]
        labels = [c.name for c in shown_kids if c.getRoleName() == "label"]
        buttons = {c.name: c for c in shown_kids if c.getRoleName() == "push button"}
        check("labels read title first, then version and description",
              labels[:2] == ["Glyphery", "Version " + PROJECT_VERSION] and len(labels) > 2 and "ASCII" in labels[2], repr(labels))
        check("buttons OK and System Info...", set(buttons) == {"OK", "System Info..."}, repr(list(buttons)))
        check("OK has the focus", "OK" in buttons and "focused" in states(buttons["OK"]))
        if "System Info..." in buttons:
            binding = buttons["System Info..."].queryAction().getKeyBinding(0)
            check("System Info's access key", binding.lower() == "alt+s", binding)
        key("Escape")
        check("Esc closes the About box", pump(3, lambda: dialog_of() is None))

    # Big pastes with the bridge on: the row count follows and the program stays responsive.
    for size, limit in ((5000, 5), (200000, 20)):
        big = ("Ab\u00e9\r\n\t\u00a0x" * (size // 8 + 1))[:size]
        took = paste(text_box, big, size, list_box, limit)
        check(f"{size} units: the list reports {size} rows", list_box.childCount == size,
              f"{list_box.childCount} after {took:.2f} s")
        last = list_box.getChildAtIndex(size - 1)
        check(f"{size} units: the last row reads right", last is not None and row_ok(last.name, big[-1]),
              repr(last.name) if last else "none")
        events.clear()
        start = time.time()
        key("Tab", "ctrl+End")
        pump(limit, lambda: any(e[0] == "focus:" and e[1] == "list item" and e[2] == last.name for e in events))
        answered = time.time() - start
        check(f"{size} units: Ctrl+End in the list focuses the last row", any(
            e[0] == "focus:" and e[2] == last.name for e in events), f"{answered:.2f} s")
        print(f"TIME {size} units: paste to rows {took:.2f} s, keys to focus {answered:.2f} s", flush=True)


try:
    main()
except Exception as error:  # report, do not hide, a broken run
    check("the check ran to its end", False, repr(error))
passed = sum(results)
print(f"{passed} passed, {len(results) - passed} failed")
sys.exit(0 if results and all(results) else 1)
