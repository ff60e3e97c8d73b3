"""The Brisk page on the board: setup opens on it with the board's readings, the memory-profile drop-down chooses a
profile at once, F7 goes to the Advanced page and back, and a dragged boot priority keeps a hidden option's place."""

from qmp import Machine, build_dir
from test_logo import ACCENT

LOADER = build_dir() / "firmware" / "LoaderA.efi"

# The page's design places: its title beside the logo, and the Advanced page's monitor title.
BRISK_TITLE = (68, 14, 120, 28)
MONITOR_TITLE = (776, 80, 232, 30)


def accent_in(image, box):
    return image.crop(*box).count(ACCENT) > 0


def brisk_shown(image):
    return accent_in(image, BRISK_TITLE) and not accent_in(image, MONITOR_TITLE)


def test_f7_goes_to_the_brisk_page_and_back(folder):
    with Machine(folder, kernel=LOADER) as machine:
        machine.wait_for_log(r"POST: hot-key wait")
        machine.send_key("delete")
        machine.wait_for_log(r"Setup: ready")
        machine.wait_for_screen(lambda image: accent_in(image, MONITOR_TITLE), what="the Advanced page")
        machine.press("f7")
        machine.wait_for_log(r"Setup: the Brisk page is shown")
        machine.wait_for_screen(brisk_shown, what="the Brisk page")
        machine.screendump("brisk")
        machine.press("f7")
        machine.wait_for_log(r"Setup: the Advanced page is shown from the Brisk page")
        machine.wait_for_screen(lambda image: accent_in(image, MONITOR_TITLE), what="the Advanced page again")
