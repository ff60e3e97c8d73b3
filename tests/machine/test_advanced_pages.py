"""The Advanced page's form pages on the board: setup opens with the Main tab's rows, Right shows the next tab's
rows, and the help box shows the help of the row that holds the focus."""

from qmp import Machine, build_dir
from test_logo import ACCENT

LOADER = build_dir() / "firmware" / "LoaderA.efi"

# The design's places: the form page list and the help box.
PAGE_LIST = (16, 108, 752, 532)
HELP_BOX = (16, 648, 752, 72)


def colours_in(image, box):
    return len(image.crop(*box).colours())


def rows_shown(image):
    return colours_in(image, PAGE_LIST) > 8


def test_a_tab_shows_its_rows_and_the_help_follows_the_focus(folder):
    with Machine(folder, kernel=LOADER) as machine:
        machine.wait_for_log(r"POST: hot-key wait")
        machine.send_key("delete")
        machine.wait_for_log(r"Setup: ready")
        main = machine.wait_for_screen(rows_shown, what="the Main tab's rows")
        machine.screendump("main-tab")
        # Setup opens on the language, which has no help; the asset tag, the next row that takes the focus, has.
        machine.press("down")
        machine.wait_for_screen(lambda image: colours_in(image, HELP_BOX) > 2, what="the date's help")
        machine.screendump("help-shown")
        machine.press("up")
        machine.wait_for_screen(lambda image: colours_in(image, HELP_BOX) <= 2, what="the help box emptied")
        machine.press("right")
        machine.wait_for_screen(lambda image: rows_shown(image) and image.crop(*PAGE_LIST).colours()
                                != main.crop(*PAGE_LIST).colours(), what="the next tab's rows")
        machine.screendump("next-tab")
