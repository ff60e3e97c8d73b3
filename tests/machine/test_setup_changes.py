"""Changing settings in the graphical setup by keys alone, on the board's own pages: F10's "Save & reset" lists each
change as "prompt [old]->[new]", its Ok saves and resets, and after the reset the variables hold the new values and
the change log that "Last Modified" shows names them."""

import re

from qmp import DEFAULT_WAIT, Machine, build_dir, parse_variable_store, wait_until
from test_boot_handover import write_variables
from test_seeds import PLATFORM_SETUP
from test_setup_boxes import BAND, BAND_AT
from test_setup_doors import enter_setup, go_to_tab

LOADER = build_dir() / "firmware" / "LoaderA.efi"
CHANGE_LOG = ("BiosEventLog", "4034591c-48ea-4cdc-864f-e7cb61cfd0f2")
MAIN, BOOT, TOOLS = 10004, 10015, 10017

# The Setup variable's bytes that the Boot page's first rows keep, and the switch that turns the page slide off.
NO_PAGE_SLIDE_OFFSET = 459
SETUP_ATTRIBUTES = 7
BOOT_NUMLOCK_OFFSET = 0x11
NUMLOCK_ON, NUMLOCK_OFF = 1, 0
# The confirm dialog's action codes of F2 and F5.
PREVIOUS_VALUES = 4
OPTIMIZED_DEFAULTS = 5

# A form page's rows: where the focus band shows between a row's prompt and its value box, and the page's ground beside the rows.
ROW_BAND_X = 400
PAGE_GROUND = (20, 600)
# The middle of each row that takes the focus, on the pages that the tests change.
BOOT_ROWS = (133, 171, 209)
NUMLOCK_ROW = 1
MAIN_ROWS = (413, 527)  # the language and the asset tag; the date and time rows take no keyboard focus
ASSET_TAG_ROW = 1
TOOLS_ROWS = (133, 168, 203, 238, 273, 308)
PAGE_SLIDE_ROW = 5
ASSET_TAG_OFFSET = 0x80
ASSET_TAG = "KS-0042"
# The drop-down's list opens below its box, at the page's right.
LIST_FIRST_ROW = (612, 200)
# The On and Off halves of a switch on the Tools page's row of the page slide.
SWITCH_AT = (450, 298, 180, 20)
# The text of a value box: on the Boot page, and on the Main page.
VALUE_TEXT_X = 590
MAIN_BOX_X = 452
VALUE_TEXT_WIDTH = 150
VALUE_TEXT_HALF = 10

CHANGE_COUNT = r"Setup: the change list has (\d+) entries"


def without_page_slide(folder, settings=None):
    """The variables of a machine that has started once, with the page slide switched off and the Setup variable's
    bytes of `settings` ({offset: value}) stored. A key sent while a new tab's page is still sliding in is taken by the
    row that the slide happens to pass, so these tests leave the slide out and judge the saving of settings alone."""
    with Machine(folder / "first", kernel=LOADER) as machine:
        machine.wait_for_log(r"POST: hand-over")
    setup = bytearray(machine.variable(*PLATFORM_SETUP))
    for offset, value in {NO_PAGE_SLIDE_OFFSET: 1, **(settings or {})}.items():
        setup[offset] = value
    image = bytearray(machine.vars_file.read_bytes())
    write_variables(image, {PLATFORM_SETUP: (SETUP_ATTRIBUTES, bytes(setup))})
    path = folder / "no-slide.fd"
    path.write_bytes(image)
    return path


def focused_row(image, rows):
    """The index of the row of `rows` (their middles) that shows the focus band, or None."""
    ground = image.pixel(*PAGE_GROUND)
    banded = [row for row, y in enumerate(rows) if image.pixel(ROW_BAND_X, y) != ground]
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
    """Down or Up until the focus band stands on `row` of `rows`."""
    for _ in range(2 * len(rows)):
        image = settled(machine)
        at = focused_row(image, rows)
        if at == row:
            return
        machine.press("down" if at is None or at < row else "up")
        machine.wait_for_screen(lambda now: now.rgb != image.rgb, what="the focus to move")
    raise AssertionError(f"the focus never stood on row {row}")


def value_box(image, y, x=VALUE_TEXT_X):
    return image.crop(x, y - VALUE_TEXT_HALF, VALUE_TEXT_WIDTH, 2 * VALUE_TEXT_HALF).rgb


def choose_in_list(machine, y, key):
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
                            and value_box(image, y) != value_box(before, y), what="the list closed on the choice")


def change_count(machine):
    counts = re.findall(CHANGE_COUNT, machine.log())
    return int(counts[-1]) if counts else None


def open_change_list(machine):
    """F10 opens "Save & reset"; the number of changes that it lists."""
    asked = len(re.findall(CHANGE_COUNT, machine.log()))
    machine.press("f10")
    wait_until(lambda: len(re.findall(CHANGE_COUNT, machine.log())) > asked, DEFAULT_WAIT, "the change list")
    machine.wait_for_screen(lambda image: image.pixel(*BAND_AT) == BAND, what="the Save & reset popup")
    return change_count(machine)


def close_dialog(machine):
    machine.press("esc")
    machine.wait_for_screen(lambda image: image.pixel(*BAND_AT) != BAND, what="the page after the popup")


def answer_ok(machine, key, action):
    """`key` asks in the confirm dialog for `action`; Enter on its Ok carries it out."""
    machine.press(key)
    machine.wait_for_log(rf"Setup: the confirm dialog asks for action {action}(?!\d)")
    machine.wait_for_screen(lambda image: image.pixel(*BAND_AT) == BAND, what=f"the question of {key}")
    accepted = machine.log().count(f"Setup: action {action} accepted")
    machine.press("ret")
    wait_until(lambda: machine.log().count(f"Setup: action {action} accepted") > accepted, DEFAULT_WAIT,
               f"action {action}")
    machine.wait_for_screen(lambda image: image.pixel(*BAND_AT) != BAND, what=f"the page after {key}")


def save_and_reset(machine, changes):
    """F10 opens "Save & reset" with `changes` entries; Enter on its Ok saves and the machine starts again."""
    assert open_change_list(machine) == changes
    machine.screendump("save-and-reset")
    machine.press("ret")
    wait_until(lambda: machine.log().count("POST: hand-over") >= 2, 240, "the reset")


def change_log_lines(machine):
    stored = machine.variable(*CHANGE_LOG) or b""
    return [line for line in stored.decode("utf-16-le").split("\0") if line]


def test_a_one_of_changed_by_keys_is_saved_by_f10_and_logged(folder):
    with Machine(folder / "changes", kernel=LOADER, vars_from=without_page_slide(folder), lifetime=600) as machine:
        enter_setup(machine)
        go_to_tab(machine, BOOT)
        focus_row(machine, NUMLOCK_ROW, BOOT_ROWS)
        machine.screendump("numlock-focused")
        choose_in_list(machine, BOOT_ROWS[NUMLOCK_ROW], "up")
        machine.screendump("numlock-off")
        save_and_reset(machine, changes=1)
    assert machine.variable(*PLATFORM_SETUP)[BOOT_NUMLOCK_OFFSET] == NUMLOCK_OFF
    lines = change_log_lines(machine)
    assert "Bootup NumLock State [On]->[Off]" in lines, lines


def test_f5_loads_the_defaults_and_f2_the_stored_values_with_nothing_stored_until_a_save(folder):
    vars_from = without_page_slide(folder)
    with Machine(folder / "defaults", kernel=LOADER, vars_from=vars_from, lifetime=600) as machine:
        enter_setup(machine)
        go_to_tab(machine, BOOT)
        # The stored page slide switch is off, its default on: F5 lists that among the changes.
        answer_ok(machine, "f5", OPTIMIZED_DEFAULTS)
        listed = open_change_list(machine)
        machine.screendump("defaults-listed")
        assert listed >= 1
        close_dialog(machine)

        # F2 takes the stored values back: nothing is left to list.
        answer_ok(machine, "f2", PREVIOUS_VALUES)
        left = open_change_list(machine)
        machine.screendump("previous-values-listed")
        assert left == 0
        close_dialog(machine)

        # The defaults once more, and the machine stops without a save.
        answer_ok(machine, "f5", OPTIMIZED_DEFAULTS)
        assert open_change_list(machine) == listed
        machine.quit()
    name, guid = PLATFORM_SETUP
    before = parse_variable_store(vars_from.read_bytes())[(name, guid)].data
    assert machine.variable(*PLATFORM_SETUP) == before, "the defaults wait for a save"
    assert machine.variable(*PLATFORM_SETUP)[NO_PAGE_SLIDE_OFFSET] == 1
    assert change_log_lines(machine) == []


def test_a_string_and_a_checkbox_changed_by_keys_are_saved_by_f10_and_logged(folder):
    with Machine(folder / "changes", kernel=LOADER, vars_from=without_page_slide(folder), lifetime=600) as machine:
        enter_setup(machine)
        # The asset tag: Enter begins the edit, the characters go in and Enter ends it.
        go_to_tab(machine, MAIN)
        focus_row(machine, ASSET_TAG_ROW, MAIN_ROWS)
        before = settled(machine)
        machine.press("ret")
        machine.press_text(ASSET_TAG)
        machine.press("ret")
        tag_row = MAIN_ROWS[ASSET_TAG_ROW]
        machine.wait_for_screen(lambda image: value_box(image, tag_row, MAIN_BOX_X) != value_box(before, tag_row, MAIN_BOX_X),
                                what="the asset tag in its box")
        machine.screendump("asset-tag")
        # The page slide's switch: Enter turns it over.
        go_to_tab(machine, TOOLS)
        focus_row(machine, PAGE_SLIDE_ROW, TOOLS_ROWS)
        before = settled(machine)
        machine.press("ret")
        machine.wait_for_screen(lambda image: image.crop(*SWITCH_AT).rgb != before.crop(*SWITCH_AT).rgb,
                                what="the switch turned over")
        machine.screendump("page-slide-switch")
        save_and_reset(machine, changes=2)
    setup = machine.variable(*PLATFORM_SETUP)
    assert setup[NO_PAGE_SLIDE_OFFSET] == 0
    tag = setup[ASSET_TAG_OFFSET:ASSET_TAG_OFFSET + 2 * (len(ASSET_TAG) + 1)].decode("utf-16-le")
    assert tag == ASSET_TAG + "\0"
    lines = change_log_lines(machine)
    assert any(line.startswith(f"Asset Tag [") and line.endswith(f"->[{ASSET_TAG}]") for line in lines), lines
    assert any(line.startswith("Turn off page animation [") for line in lines), lines
