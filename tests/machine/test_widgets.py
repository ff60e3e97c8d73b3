"""The widget library on the machine: the widget gallery, started as the stick's boot option, shows every widget and
container on one page and logs what each reports; the tests drive it by keys and by the pointer and keep every
screen they look at as a PNG in the test's folder."""

import re

from qmp import DEFAULT_WAIT, Machine, build_dir, wait_until
from test_boot import loader

# A screendump can show the frame before the last change: the screen counts as drawn once it has held this long.
STILL_DUMPS = 3
# The gallery's dark ground.
GROUND = (0x15, 0x18, 0x1C)
# Inside the settings list, right of its rows.
BESIDE_ROWS = 525


def gallery():
    return (build_dir() / "firmware" / "WidgetGallery.efi").read_bytes()


class Gallery:
    """The gallery on a machine: each step waits until the screen holds still and keeps it."""

    def __init__(self, machine):
        self.machine = machine
        machine.wait_for_log(r"gallery: ready")
        self.shown = self.settled("gallery")

    def settled(self, name):
        seen = []

        def still(image):
            seen[:] = [image] + [earlier for earlier in seen[:STILL_DUMPS - 1] if earlier.rgb == image.rgb]
            return len(seen) == STILL_DUMPS and image.count(GROUND) > 0

        self.shown = self.machine.wait_for_screen(still, what=f"the gallery ({name})")
        self.shown.save_png(self.machine.folder / f"{name}.png")
        return self.shown

    def press(self, key, name):
        self.machine.send_key(key)
        return self.settled(name)


def start(folder):
    return Machine(folder, kernel=loader(), usb_files={"EFI/BOOT/BOOTX64.EFI": gallery()})


def test_the_gallery_shows_every_family_and_leaves_by_escape(folder):
    with start(folder) as machine:
        page = Gallery(machine)
        log = machine.log()
        assert not re.search(r"gallery: no widget of type", log), "every widget type of the gallery has its class"
        # The accent of the focused first row, the dial's light face and the history's line are all on the screen.
        assert page.shown.count((0x1C, 0xEC, 0xFE)) > 0
        page.press("esc", "left")
        machine.wait_for_log(r"gallery: done")


def focused_rows(log):
    """The rows that took the focus, in order: each says so when the focus comes into it."""
    return re.findall(r"gallery: (\S+) event 3\n", log)


def test_down_skips_greyed_rows_and_up_comes_back(folder):
    with start(folder) as machine:
        page = Gallery(machine)
        assert focused_rows(machine.log()) == ["quiet-boot"]
        page.press("down", "down-past-greyed")
        machine.wait_for_log(r"gallery: wake-on-lan event 3\n")
        page.press("up", "up-past-greyed")
        assert focused_rows(machine.log()) == ["quiet-boot", "wake-on-lan", "quiet-boot"]


def scroll_positions(log):
    return [(int(at), int(end)) for at, end in re.findall(r"gallery: settings at (-?\d+), end (-?\d+)", log)]


def wait_for_scroll(machine, since, at, what):
    """Waits until the rows, having moved since the `since`-th position, stand at `at`; gives every position since."""

    def arrived():
        positions = scroll_positions(machine.log())[since:]
        return positions if positions and positions[-1][0] == at else None

    return wait_until(arrived, DEFAULT_WAIT, what)


def scroll_end(machine):
    """The rows' end, flush with the list's bottom, once they got there; checks that they never went past it."""
    machine.wait_for_log(r"gallery: settings at (-?\d+), end \1\n")
    positions = scroll_positions(machine.log())
    end = positions[-1][1]
    assert end < -500, "the rows are a long page"
    assert all(end <= at <= 0 for at, _ in positions), "the rows move no further than their top and their end"
    return end


def test_a_long_page_scrolls_by_page_down_and_ends_flush(folder):
    with start(folder) as machine:
        page = Gallery(machine)
        for _ in range(12):
            machine.send_key("pgdn")
        scroll_end(machine)
        page.settled("page-down-end")
        seen = len(scroll_positions(machine.log()))
        page.press("pgdn", "page-down-past-end")
        assert len(scroll_positions(machine.log())) == seen, "Page Down at the end moves nothing"
        for _ in range(12):
            machine.send_key("pgup")
        wait_for_scroll(machine, seen, 0, "the rows back at their top")
        page.settled("page-up-top")


def test_a_long_page_scrolls_by_the_wheel_and_ends_flush(folder):
    with start(folder) as machine:
        page = Gallery(machine)
        machine.pointer_move(250, 400)
        machine.wheel(-40)
        scroll_end(machine)
        page.settled("wheel-end")


def test_a_long_page_scrolls_by_a_drag_and_ends_flush(folder):
    with start(folder) as machine:
        page = Gallery(machine)
        # Dragged up past the end, the rows stop at their end; dragged down past the top, at their top.
        machine.pointer_move(250, 700)
        machine.button("left", True)
        for y in range(700, 99, -20):
            machine.pointer_move(250, y)
        end = scroll_end(machine)
        page.settled("drag-up-end")
        since = len(scroll_positions(machine.log()))
        for y in range(100, 701, 20):
            machine.pointer_move(250, y)
        dragged = wait_for_scroll(machine, since, 0, "a drag down to bring the rows back to their top")
        machine.button("left", False)
        page.settled("drag-down-top")
        assert all(end <= at <= 0 for at, _ in dragged), "a drag moves the rows no further than their top"
