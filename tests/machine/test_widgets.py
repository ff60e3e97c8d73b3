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


def gallery():
    return (build_dir() / "firmware" / "WidgetGallery.efi").read_bytes()


class Gallery:
    """The gallery on a machine: each step waits until the screen holds still and keeps it."""

    def __init__(self, machine):
        self.machine = machine
        machine.wait_for_log(r"gallery: ready forms")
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
        self.machine.press(key)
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
            machine.press("pgdn")
        scroll_end(machine)
        page.settled("page-down-end")
        seen = len(scroll_positions(machine.log()))
        page.press("pgdn", "page-down-past-end")
        assert len(scroll_positions(machine.log())) == seen, "Page Down at the end moves nothing"
        for _ in range(12):
            machine.press("pgup")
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
        # The rows follow the pointer up; dragged back down past their top, they stop flush with the list's top.
        machine.pointer_move(250, 700)
        machine.button("left", True)
        for y in range(700, 99, -20):
            machine.pointer_move(250, y)
        wait_until(lambda: [at for at, _ in scroll_positions(machine.log()) if at < -300], DEFAULT_WAIT,
                   "the rows to follow the drag up")
        page.settled("drag-up")
        since = len(scroll_positions(machine.log()))
        for y in range(100, 761, 20):
            machine.pointer_move(250, y)
        dragged = wait_for_scroll(machine, since, 0, "a drag down to bring the rows back to their top")
        machine.button("left", False)
        page.settled("drag-down-top")
        end = scroll_positions(machine.log())[-1][1]
        assert all(end <= at <= 0 for at, _ in scroll_positions(machine.log())), "the rows stay within their ends"
        assert dragged[-1][0] == 0


def test_a_number_out_of_range_is_refused_and_a_signed_byte_takes_a_minus(folder):
    with start(folder) as machine:
        page = Gallery(machine)
        machine.press("down")
        machine.press("down")
        machine.wait_for_log(r"gallery: fan-duty event 3\n")
        machine.press("backspace")
        machine.press("backspace")
        machine.press_text("9")
        page.settled("fan-duty-typed")
        machine.press("ret")
        machine.wait_for_log(r"gallery: fan-duty ERROR Invalid Input Range")
        page.settled("fan-duty-refused")
        assert not re.search(r"gallery: fan-duty event 9 value", machine.log()), "the refused entry is not stored"

        machine.press("down")
        machine.wait_for_log(r"gallery: voltage-offset event 3\n")
        machine.press("backspace")
        machine.press_text("-12")
        page.settled("voltage-offset-typed")
        machine.press("ret")
        machine.wait_for_log(r"gallery: voltage-offset event 9 value 0xF4\n")
        page.settled("voltage-offset-stored")


def test_a_one_of_of_fifteen_opens_upwards_near_the_bottom_and_scrolls(folder):
    with start(folder) as machine:
        page = Gallery(machine)
        machine.press("end")
        machine.wait_for_log(r"gallery: boot-device event 3\n")
        page.settled("boot-device-focused")
        page.press("ret", "boot-device-open")
        for _ in range(14):
            machine.press("down")
        page.settled("boot-device-last-option")
        machine.press("ret")
        machine.wait_for_log(r"gallery: boot-device event \d+ option 14\n")
        page.settled("boot-device-chosen")


def test_the_date_picker_opens_steps_and_sets(folder):
    with start(folder) as machine:
        page = Gallery(machine)
        for _ in range(4):
            machine.press("down")
        machine.wait_for_log(r"gallery: date event 3\n")
        page.press("ret", "date-picker-open")
        machine.wait_for_log(r"gallery: date event 23")
        # The day, then the month: 29 December steps up to 30, and the month down to November.
        page.press("up", "date-picker-day-up")
        machine.press("right")
        page.press("down", "date-picker-month-down")
        machine.press("ret")
        machine.wait_for_log(r"gallery: date event 9 time 2026-11-30 ")
        page.settled("date-picker-set")


def test_the_containers_page_shows_the_tree_the_reorder_containers_the_pictures_and_the_sliding_panel(folder):
    with start(folder) as machine:
        page = Gallery(machine)
        machine.press("f2")
        machine.wait_for_log(r"gallery: ready containers")
        folder = page.settled("containers")
        # Down walks the visible tree from the first folder into its pages: the focus bar moves.
        assert page.press("down", "tree-second-node").rgb != folder.rgb
        # The panel slides in when the pointer touches its top-right corner.
        machine.pointer_move(990, 405)
        page.settled("sliding-panel-open")
        # The first boot entry dragged past the second trades places with it; the strip reports the options' numbers.
        machine.pointer_move(85, 592)
        machine.button("left", True)
        for x in range(85, 246, 10):
            machine.pointer_move(x, 592)
        machine.button("left", False)
        machine.wait_for_log(r"gallery: strip event \d+ order 1 3 4 0 7\n")
        page.settled("strip-reordered")
        page.press("f2", "forms-again")
        machine.wait_for_log(r"gallery: ready forms")


# The overlay window's frame around the component's picture.
OVERLAY_FRAME = (0xF0, 0x80, 0x40)


def test_f3_shows_the_board_overlay_component_in_its_window_and_hides_it_again(folder):
    with start(folder) as machine:
        page = Gallery(machine)
        # The progress bar shares the frame's orange.
        before = page.shown.count(OVERLAY_FRAME)
        machine.press("f3")
        machine.wait_for_log(r"gallery: overlay shown at -?\d+, -?\d+\n")
        shown = page.settled("overlay-shown")
        assert shown.count(OVERLAY_FRAME) > before, "the window's frame is on the screen"
        # The window stays above the other page.
        machine.press("f2")
        machine.wait_for_log(r"gallery: ready containers")
        containers = page.settled("overlay-over-containers").count(OVERLAY_FRAME)
        machine.press("f3")
        machine.wait_for_log(r"gallery: overlay hidden")
        hidden = page.settled("overlay-hidden").count(OVERLAY_FRAME)
        assert containers > hidden, "the window was above the other page and went with F3"
