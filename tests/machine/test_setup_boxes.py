"""Another driver's boxes while setup runs: when setup opens the test driver's form set, the driver's callback asks
through the post manager's message box, control popup and progress box, and from inside the progress box a second
message box. Each is setup's own graphical dialog, answers the keys that the test presses and gives the driver what
was chosen. Each screen is kept as a PNG in the test's folder."""

import re

from qmp import Machine, build_dir

LOADER = build_dir() / "firmware" / "LoaderSetupBoxes.efi"

# The dialogs' band across the middle of the screen, and the accent fill of the button that has the focus.
BAND = (0x2B, 0x2C, 0x2D)
BAND_AT = (100, 300)
FOCUS_FILL = (0x1F, 0xC6, 0xD4)
# Inside the message box's two buttons, away from their labels.
MESSAGE_OK = (530, 545)
MESSAGE_CANCEL = (670, 545)
# The popup's list, black beside its last row's text, and its second row, which the choice highlights.
LIST_BACK = (0x00, 0x00, 0x00)
POPUP_LIST = (600, 350)
POPUP_SECOND_ROW = (600, 327)
# The popup's three rows, each this tall, and where a row's text lies: each row must show its entry.
POPUP_ROWS = 3
POPUP_FIRST_ROW_TOP = 295
POPUP_ROW_HEIGHT = 22
POPUP_ROW_TEXT = (270, 200)
# The progress box's title, message and percentage line, each a band of text (left, top, width, height).
PROGRESS_TEXTS = {"title": (225, 250, 400, 24), "message": (225, 300, 400, 20), "line": (300, 400, 300, 20)}
# Light enough to be the dialogs' white text, and how many such pixels make a line of text.
TEXT_LIGHTNESS = 0xC0
LEAST_TEXT_PIXELS = 20
STILL_DUMPS = 3


class Screens:
    """Follows the dialogs: each step waits until the screen shows what it should and holds still."""

    def __init__(self, machine):
        self.machine = machine

    def settled(self, name, shows):
        seen = []

        def still(image):
            # A screendump can show a frame before the last change: the screen counts once it has held.
            seen[:] = [image] + [earlier for earlier in seen[:STILL_DUMPS - 1] if earlier.rgb == image.rgb]
            return len(seen) == STILL_DUMPS and shows(image)

        image = self.machine.wait_for_screen(still, what=f"the {name} screen")
        image.save_png(self.machine.folder / f"{name}.png")
        return image


def band_with_focus_at(point):
    return lambda image: image.pixel(*BAND_AT) == BAND and image.pixel(*point) == FOCUS_FILL


def shows_text(image, left, top, width, height):
    light = sum(count for colour, count in image.crop(left, top, width, height).colours().items()
                if min(colour) >= TEXT_LIGHTNESS)
    return light >= LEAST_TEXT_PIXELS


def popup_rows_shown(image):
    left, width = POPUP_ROW_TEXT
    return all(shows_text(image, left, POPUP_FIRST_ROW_TOP + row * POPUP_ROW_HEIGHT, width, POPUP_ROW_HEIGHT)
               for row in range(POPUP_ROWS))


def popup_list(image):
    return image.pixel(*BAND_AT) == BAND and image.pixel(*POPUP_LIST) == LIST_BACK and popup_rows_shown(image)


def progress_box(image):
    return image.pixel(*BAND_AT) == BAND and all(shows_text(image, *area) for area in PROGRESS_TEXTS.values())


def second_row_chosen(image):
    return popup_list(image) and image.pixel(*POPUP_SECOND_ROW) not in (LIST_BACK, BAND)


def test_another_drivers_boxes_are_graphical_while_setup_runs_and_give_what_was_chosen(folder):
    with Machine(folder, kernel=LOADER) as machine:
        screens = Screens(machine)
        machine.wait_for_log(r"POST: hot-key wait")
        machine.send_key("delete")

        machine.wait_for_log(r"setup boxes: message box open")
        screens.settled("message-box", band_with_focus_at(MESSAGE_OK))
        machine.press("right")
        screens.settled("message-box-cancel", band_with_focus_at(MESSAGE_CANCEL))
        machine.press("ret")
        machine.wait_for_log(re.escape("setup boxes: message box gave Success, button 1"))

        machine.wait_for_log(r"setup boxes: control popup open")
        screens.settled("control-popup", lambda image: popup_list(image) and not second_row_chosen(image))
        machine.press("down")
        screens.settled("control-popup-balanced", second_row_chosen)
        machine.press("ret")
        machine.wait_for_log(re.escape("setup boxes: control popup gave Success, item 1"))

        # The progress box shows its caller's title and message above the percentage line, also in an update
        # that names only the percentage.
        machine.wait_for_log(r"setup boxes: progress at 40, waiting for a key")
        screens.settled("progress-box", progress_box)
        machine.send_key("spc")  # read by the driver that shows the box
        machine.wait_for_log(r"setup boxes: progress goes on past 40")

        # The progress box stays up while its driver asks from inside it; the inner box answers alone.
        machine.wait_for_log(r"setup boxes: progress at 60, inner message box open")
        screens.settled("progress-inner-message-box", band_with_focus_at(MESSAGE_OK))
        machine.press("ret")
        machine.wait_for_log(re.escape("setup boxes: inner message box gave Success, button 0"))
        machine.wait_for_log(re.escape("setup boxes: progress box closed at 100"))
        machine.wait_for_log(r"Setup: ready")
        # Once the boxes are answered, none of them stays on the screen.
        screens.settled("setup-after-the-boxes", lambda image: image.pixel(*BAND_AT) != BAND)
        log = machine.log()
        assert log.index("message box gave") < log.index("control popup open") < log.index("progress box open")
