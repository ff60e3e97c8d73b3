"""Changing settings in the graphical setup by keys alone: a change on the Boot page, F10's "Save & reset" and its
Ok; after the reset the value is stored and the change log that "Last Modified" shows names it."""

from qmp import Machine, build_dir, wait_until
from test_logo import ACCENT
from test_seeds import PLATFORM_SETUP

LOADER = build_dir() / "firmware" / "LoaderA.efi"
MONITOR_TITLE = (776, 80, 232, 30)
CHANGE_LOG = ("BiosEventLog", "4034591c-48ea-4cdc-864f-e7cb61cfd0f2")
BOOT_NUMLOCK_OFFSET = 0x11
NUMLOCK_ON, NUMLOCK_OFF = 1, 0
# The Boot page's first three rows have value boxes at the page's right; its fourth (a submenu) has none.
VALUE_BOX_X = 700
VALUE_ROWS_Y = (135, 173, 211)
SUBMENU_ROW_Y = 249
PAGE_GROUND = (16, 108)
TAB_COUNT = 8
POPUP_AT = (612, 200)


def boot_page_shown(image):
    ground = image.pixel(VALUE_BOX_X, SUBMENU_ROW_Y)
    return ground == image.pixel(*PAGE_GROUND) and all(image.pixel(VALUE_BOX_X, y) != ground for y in VALUE_ROWS_Y)


def changed_from(before):
    return lambda image: image.rgb != before.rgb


def settled(machine, what):
    """The screen once two dumps in a row agree, so that no page slide is half way."""
    last = [machine.screendump()]

    def still():
        image = machine.screendump()
        same, last[0] = image.rgb == last[0].rgb, image
        return same
    wait_until(still, 30, f"{what} to settle")
    return last[0]


def key_and_wait(machine, key, what):
    """Sends a key and waits for the screen to answer it and come to rest."""
    before = settled(machine, "the screen")
    machine.send_key(key)
    machine.wait_for_screen(changed_from(before), what=what)
    return settled(machine, what)


def open_setup(machine):
    machine.wait_for_log(r"POST: hot-key wait")
    machine.send_key("delete")
    machine.wait_for_log(r"Setup: ready")
    machine.wait_for_screen(lambda image: image.crop(*MONITOR_TITLE).count(ACCENT) > 0, what="the monitor's title")


def go_to_boot_page(machine):
    seen = []
    for _ in range(TAB_COUNT):
        image = key_and_wait(machine, "right", "the next tab")
        if boot_page_shown(image):
            return
        seen.append([image.pixel(VALUE_BOX_X, y) for y in (*VALUE_ROWS_Y, SUBMENU_ROW_Y)] + [image.pixel(*PAGE_GROUND)])
    raise AssertionError(f"the Boot page never showed: {seen}")


def change_log_lines(machine):
    stored = machine.variable(*CHANGE_LOG) or b""
    return [line for line in stored.decode("utf-16-le").split("\0") if line]


def test_a_one_of_changed_by_keys_is_saved_by_f10_and_logged(folder):
    with Machine(folder, kernel=LOADER) as machine:
        open_setup(machine)
        go_to_boot_page(machine)
        machine.screendump("boot-page")
        # In the tab row Down moves on to the next tab as Right does: Enter takes the focus into the page.
        machine.send_key("ret")
        key_and_wait(machine, "down", "the focus on NumLock")
        key_and_wait(machine, "ret", "NumLock's list")
        machine.screendump("numlock-list")
        key_and_wait(machine, "up", "Off chosen in the list")
        key_and_wait(machine, "ret", "the list closed")
        machine.screendump("numlock-off")
        key_and_wait(machine, "f10", "Save & reset")
        machine.screendump("save-and-reset")
        machine.send_key("ret")
        wait_until(lambda: machine.log().count("POST: hand-over") >= 2, 120, "the reset")
    assert machine.variable(*PLATFORM_SETUP)[BOOT_NUMLOCK_OFFSET] == NUMLOCK_OFF
    lines = change_log_lines(machine)
    assert "Bootup NumLock State [On]->[Off]" in lines, lines
