"""The date and time dialog on the board: the Advanced page's clock opens it, its seconds follow the running clock,
and Cancel goes back to the Advanced page."""

from qmp import Machine, build_dir
from test_advanced_frame import MONITOR_TITLE, accent_in

LOADER = build_dir() / "firmware" / "LoaderA.efi"

# The design's places: the clock in the top bar, the dialog's band, the seconds' field and Cancel.
CLOCK = (460, 40)
BAND_COLOUR = (0x2B, 0x2C, 0x2D)
BAND = (0, 230, 1024, 60)
SECONDS = (554, 404, 70, 46)
CANCEL = (698, 529)


def dialog_up(image):
    return image.crop(*BAND).count(BAND_COLOUR) > BAND[2] * BAND[3] // 2


def test_the_clock_opens_the_dialog_which_follows_the_clock_until_cancel(folder):
    with Machine(folder, kernel=LOADER) as machine:
        machine.wait_for_log(r"POST: hot-key wait")
        machine.send_key("delete")
        machine.wait_for_log(r"Setup: ready")
        machine.wait_for_screen(lambda image: accent_in(image, MONITOR_TITLE), what="the monitor's title")
        # The pointer's first reports may come before setup takes the pointer in: click until the dialog opens.
        machine.wait_for_screen(lambda image: dialog_up(image) or machine.click(*CLOCK), what="the date and time dialog")
        shown = machine.wait_for_screen(dialog_up, what="the date and time dialog")
        machine.screendump("date-time-dialog")
        machine.wait_for_screen(
            lambda image: dialog_up(image) and image.crop(*SECONDS).colours() != shown.crop(*SECONDS).colours(),
            what="the seconds advancing")
        machine.wait_for_screen(lambda image: (not dialog_up(image) and accent_in(image, MONITOR_TITLE))
                                or machine.click(*CANCEL), what="the Advanced page again")
        machine.screendump("after-cancel")
