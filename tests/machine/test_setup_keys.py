"""The hot keys of the graphical setup on the board, by keys alone: F10 opens "Save & reset" with the change list,
F1 shows the general help, F2 and F5 ask before they load the previous values or the defaults, F7 goes to the Brisk
page and back, and ESC asks "Quit without saving?" and, answered with Ok, goes on to the front page, whose first tile enters
setup again."""

import re

from qmp import DEFAULT_WAIT, Machine, build_dir, wait_until
from test_advanced_frame import MONITOR_TITLE, accent_in
from test_setup_boxes import BAND, BAND_AT

LOADER = build_dir() / "firmware" / "LoaderA.efi"

# The action codes that the confirm dialog carries.
PREVIOUS_VALUES = 4
OPTIMIZED_DEFAULTS = 5
ADVANCED_EXIT = 16
INFORMATION = 20
# Where the general help's last line, "ESC: Exit", stands in the dialog.
HELP_LAST_LINE = (225, 530, 60, 20)
BRISK_SHOWN = r"Setup: the Brisk page is shown"
BRISK_LEFT = r"Setup: the Advanced page is shown from the Brisk page"


def dialog_up(image):
    return image.pixel(*BAND_AT) == BAND


def dialog_gone(image):
    return image.pixel(*BAND_AT) != BAND and accent_in(image, MONITOR_TITLE)


def wait_for_count(machine, pattern, count):
    """Waits until the debug log holds `pattern` `count` times."""
    wait_until(lambda: len(re.findall(pattern, machine.log())) >= count, DEFAULT_WAIT, f"{count} x {pattern!r}")


def test_the_hot_keys_of_the_advanced_page_by_keys(folder):
    with Machine(folder, kernel=LOADER) as machine:
        machine.wait_for_log(r"POST: hot-key wait")
        machine.send_key("delete")
        machine.wait_for_log(r"Setup: ready")
        machine.wait_for_screen(lambda image: accent_in(image, MONITOR_TITLE), what="the Advanced page")

        # F10: the popup with its change list, in which nothing has changed yet; ESC goes back to the page.
        machine.press("f10")
        machine.wait_for_log(r"Setup: the change list has 0 entries")
        machine.wait_for_screen(dialog_up, what="the Save & reset popup")
        machine.screendump("save-and-reset")
        machine.press("esc")
        machine.wait_for_screen(dialog_gone, what="the Advanced page after the popup")

        # F1, F2 and F5 ask in the confirm dialog, whose Ok has the focus; Enter answers it.
        for key, code in (("f1", INFORMATION), ("f2", PREVIOUS_VALUES), ("f5", OPTIMIZED_DEFAULTS)):
            machine.press(key)
            machine.wait_for_log(rf"Setup: the confirm dialog asks for action {code}(?!\d)")
            shown = machine.wait_for_screen(dialog_up, what=f"the question of {key}")
            machine.screendump(f"{key}-asks")
            if code == INFORMATION:
                assert len(shown.crop(*HELP_LAST_LINE).colours()) > 1, "the help's last line is in the dialog"
            machine.press("ret")
            machine.wait_for_log(rf"Setup: action {code} accepted")
            machine.wait_for_screen(dialog_gone, what=f"the Advanced page after {key}")

        # F7 goes to the Brisk page, and F7 there comes back.
        machine.press("f7")
        wait_for_count(machine, BRISK_SHOWN, 1)
        machine.wait_for_screen(lambda image: not accent_in(image, MONITOR_TITLE), what="the Brisk page")
        machine.press("f7")
        wait_for_count(machine, BRISK_LEFT, 1)
        machine.wait_for_screen(dialog_gone, what="the Advanced page after the Brisk page")

        # ESC asks to quit without saving; Ok discards and setup goes on.
        machine.press("esc")
        machine.wait_for_log(rf"Setup: the confirm dialog asks for action {ADVANCED_EXIT}(?!\d)")
        machine.wait_for_screen(dialog_up, what="the question of ESC")
        machine.screendump("escape-asks")
        machine.press("ret")
        machine.wait_for_log(rf"Setup: action {ADVANCED_EXIT} accepted")
        machine.wait_for_log(r"Setup: the front page is shown")
        machine.wait_for_screen(lambda image: image.pixel(*BAND_AT) != BAND, what="the front page")
        machine.screendump("after-escape")
        # Setup is still there: the front page's first tile, which has the focus, enters it, and F1 asks once more.
        machine.press("ret")
        machine.wait_for_screen(dialog_gone, what="the Advanced page from the front page")
        machine.press("f1")
        wait_for_count(machine, rf"Setup: the confirm dialog asks for action {INFORMATION}(?!\d)", 2)
        assert "POST: booting" not in machine.log()
