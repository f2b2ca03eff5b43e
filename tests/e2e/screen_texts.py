"""screen_texts.py CAPTION WIDTHxHEIGHT: the texts a screen reader finds in
the program's visible window of that caption and size, one JSON string a
line: what the person driving the end-to-end run reads there. Needs the
accessibility bus (at-spi) and a program started with it on."""
import json
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

TEXT_ROLES = {Atspi.Role.LABEL, Atspi.Role.STATIC, Atspi.Role.TEXT, Atspi.Role.PUSH_BUTTON}


def showing(acc):
    try:
        return acc.get_state_set().contains(Atspi.StateType.SHOWING)
    except gi.repository.GLib.Error:
        return False


def texts(acc, out):
    for i in range(acc.get_child_count()):
        child = acc.get_child_at_index(i)
        if child is None or not showing(child):
            continue
        if child.get_role() in TEXT_ROLES:
            name = child.get_name()
            if not name:
                try:
                    text = child.get_text_iface()
                    name = text.get_text(0, text.get_character_count()) if text else ""
                except (AttributeError, gi.repository.GLib.Error):
                    name = ""
            if name:
                out.append(name)
        texts(child, out)


def windows(caption, size):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None:
            continue
        for j in range(app.get_child_count()):
            window = app.get_child_at_index(j)
            if window is None or window.get_name() != caption or not showing(window):
                continue
            extents = window.get_extents(Atspi.CoordType.SCREEN)
            if size and f"{extents.width}x{extents.height}" != size:
                continue
            yield window


def main():
    caption, size = sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else ""
    # The window may show a moment before the bus knows it.
    for _ in range(40):
        for window in windows(caption, size):
            found = []
            texts(window, found)
            if found:
                for text in found:
                    print(json.dumps(text, ensure_ascii=False))
                return 0
        time.sleep(0.1)
    print(f"screen_texts: no window {caption!r} {size} on the accessibility bus", file=sys.stderr)
    return 1


sys.exit(main())
