"""Changing settings in the graphical setup by keys alone, on the board's own pages: F10's "Save & reset" lists each
change as "prompt [old]->[new]", its Ok saves and resets, and after the reset the variables hold the new values and
the change log that "Last Modified" shows names them."""

import re

from qmp import DEFAULT_WAIT, Machine, build_dir, wait_until
from test_boot_handover import write_variables
from test_seeds import PLATFORM_SETUP
from test_setup_boxes import BAND, BAND_AT
from test_setup_doors import enter_setup, go_to_tab

LOADER = build_dir() / "firmware" / "LoaderA.efi"
CHANGE_LOG = ("BiosEventLog", "4034591c-48ea-4cdc-864f-e7cb61cfd0f2")
BOOT = 10015

# The Setup variable's bytes that the Boot page's first rows keep, and the switch that turns the page slide off.
NO_PAGE_SLIDE_OFFSET = 459
SETUP_ATTRIBUTES = 7
BOOT_NUMLOCK_OFFSET = 0x11
NUMLOCK_ON, NUMLOCK_OFF = 1, 0

# A form page's rows: where the focus band shows between a row's prompt and its value box, and the page's ground beside the rows.
ROW_BAND_X = 450
FIRST_ROW_Y = 133
ROW_PITCH = 38
PAGE_GROUND = (20, 600)
NUMLOCK_ROW = 1
# The drop-down's list opens below its box, at the page's right.
LIST_FIRST_ROW = (612, 200)
# The text of a drop-down's box.
VALUE_TEXT_X = 590
VALUE_TEXT_WIDTH = 150
VALUE_TEXT_HALF = 10

CHANGE_COUNT = r"Setup: the change list has (\d+) entries"


def without_page_slide(folder):
    """The variables of a machine that has started once, with the page slide switched off. A key sent while a new
    tab's page is still sliding in is taken by the row that the slide happens to pass, so these tests leave the slide
    out and judge the saving of settings alone."""
    with Machine(folder / "first", kernel=LOADER) as machine:
        machine.wait_for_log(r"POST: hand-over")
    setup = bytearray(machine.variable(*PLATFORM_SETUP))
    setup[NO_PAGE_SLIDE_OFFSET] = 1
    image = bytearray(machine.vars_file.read_bytes())
    write_variables(image, {PLATFORM_SETUP: (SETUP_ATTRIBUTES, bytes(setup))})
    path = folder / "no-slide.fd"
    path.write_bytes(image)
    return path


def row_y(row):
    return FIRST_ROW_Y + row * ROW_PITCH


def focused_row(image, rows):
    """The row of the first `rows` that shows the focus band, or None."""
    ground = image.pixel(*PAGE_GROUND)
    banded = [row for row in range(rows) if image.pixel(ROW_BAND_X, row_y(row)) != ground]
    return banded[0] if len(banded) == 1 else None



def settled(machine):
    """The screen once two dumps in a row agree, so that no page slide or focus move is half way."""
    last = [machine.screendump()]

    def still():
        image = machine.screendump()
        same, last[0] = image.rgb == last[0].rgb, image
        return same
    wait_until(still, DEFAULT_WAIT, "the screen to settle")
    return last[0]


def focus_row(machine, row, rows):
    """Down or Up until the focus band stands on `row` of the page's first `rows`."""
    for _ in range(2 * rows):
        image = settled(machine)
        at = focused_row(image, rows)
        if at == row:
            return
        machine.press("down" if at is None or at < row else "up")
        machine.wait_for_screen(lambda now: now.rgb != image.rgb, what="the focus to move")
    raise AssertionError(f"the focus never stood on row {row}")


def value_box(image, row):
    return image.crop(VALUE_TEXT_X, row_y(row) - VALUE_TEXT_HALF, VALUE_TEXT_WIDTH, 2 * VALUE_TEXT_HALF).rgb


def choose_in_list(machine, row, key):
    """Enter opens the focused drop-down's list; `key` moves in it and Enter takes that choice, which the row's box
    then shows."""
    before = machine.screendump()
    machine.press("ret")
    machine.wait_for_screen(lambda image: image.pixel(*LIST_FIRST_ROW) != before.pixel(*LIST_FIRST_ROW),
                            what="the drop-down's list")
    machine.screendump("list-open")
    machine.press(key)
    machine.press("ret")
    machine.wait_for_screen(lambda image: image.pixel(*LIST_FIRST_ROW) == before.pixel(*LIST_FIRST_ROW)
                            and value_box(image, row) != value_box(before, row), what="the list closed on the choice")


def change_count(machine):
    counts = re.findall(CHANGE_COUNT, machine.log())
    return int(counts[-1]) if counts else None


def save_and_reset(machine, changes):
    """F10 opens "Save & reset" with `changes` entries; Enter on its Ok saves and the machine starts again."""
    asked = len(re.findall(CHANGE_COUNT, machine.log()))
    machine.press("f10")
    wait_until(lambda: len(re.findall(CHANGE_COUNT, machine.log())) > asked, DEFAULT_WAIT, "the change list")
    machine.wait_for_screen(lambda image: image.pixel(*BAND_AT) == BAND, what="the Save & reset popup")
    machine.screendump("save-and-reset")
    assert change_count(machine) == changes
    machine.press("ret")
    wait_until(lambda: machine.log().count("POST: hand-over") >= 2, 240, "the reset")


def change_log_lines(machine):
    stored = machine.variable(*CHANGE_LOG) or b""
    return [line for line in stored.decode("utf-16-le").split("\0") if line]


def test_a_one_of_changed_by_keys_is_saved_by_f10_and_logged(folder):
    with Machine(folder / "changes", kernel=LOADER, vars_from=without_page_slide(folder), lifetime=600) as machine:
        enter_setup(machine)
        go_to_tab(machine, BOOT)
        focus_row(machine, NUMLOCK_ROW, rows=3)
        machine.screendump("numlock-focused")
        choose_in_list(machine, NUMLOCK_ROW, "up")
        machine.screendump("numlock-off")
        save_and_reset(machine, changes=1)
    assert machine.variable(*PLATFORM_SETUP)[BOOT_NUMLOCK_OFFSET] == NUMLOCK_OFF
    lines = change_log_lines(machine)
    assert "Bootup NumLock State [On]->[Off]" in lines, lines
