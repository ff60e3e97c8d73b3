"""The Advanced page's frame on the board: setup opens on it with its eight tabs and the hardware monitor, Right and
Left move between the tabs, and the bottom bar's buttons tell what they do when the pointer rests on them."""

from qmp import Machine, build_dir
from test_logo import ACCENT

LOADER = build_dir() / "firmware" / "LoaderA.efi"

# The frame's design places: the tab row, the monitor's title and the "Hot Keys" button of the bottom bar.
TAB_ROW_TOP, TAB_HEIGHT = 64, 36
TAB_LEFT, TAB_WIDTH = 16, 92
TAB_COUNT = 8
MONITOR_TITLE = (776, 80, 232, 30)
HOT_KEYS = (360, 742)
# The tooltip's light text below the pointer.
TOOLTIP = (HOT_KEYS[0] - 125, HOT_KEYS[1] - 60, 300, 60)


def accent_in(image, box):
    return image.crop(*box).count(ACCENT) > 0


def focused_tabs(image):
    """The tabs whose text shows in the accent."""
    return [index for index in range(TAB_COUNT)
            if accent_in(image, (TAB_LEFT + index * TAB_WIDTH + 6, TAB_ROW_TOP + 8, TAB_WIDTH - 12, TAB_HEIGHT - 16))]


def test_setup_opens_on_the_advanced_page_and_the_arrows_switch_tabs(folder):
    with Machine(folder, kernel=LOADER) as machine:
        machine.wait_for_log(r"POST: hot-key wait")
        machine.send_key("delete")
        machine.wait_for_log(rf"Setup: the Advanced page has {TAB_COUNT} tabs")
        machine.wait_for_log(r"Setup: ready")
        machine.wait_for_screen(lambda image: accent_in(image, MONITOR_TITLE), what="the monitor's title")
        machine.wait_for_screen(lambda image: focused_tabs(image) == [0], what="the first tab focused")
        machine.screendump("advanced-frame")
        machine.send_key("right")
        machine.wait_for_screen(lambda image: focused_tabs(image) == [1], what="the second tab focused")
        machine.send_key("right")
        machine.wait_for_screen(lambda image: focused_tabs(image) == [2], what="the third tab focused")
        machine.send_key("left")
        machine.wait_for_screen(lambda image: focused_tabs(image) == [1], what="the second tab again")
        machine.screendump("second-tab")


def test_the_hot_keys_button_shows_its_tooltip_under_the_pointer(folder):
    with Machine(folder, kernel=LOADER) as machine:
        machine.wait_for_log(r"POST: hot-key wait")
        machine.send_key("delete")
        machine.wait_for_log(r"Setup: ready")
        machine.wait_for_screen(lambda image: accent_in(image, MONITOR_TITLE), what="the monitor's title")
        before = machine.screendump("before-hover").crop(*TOOLTIP)
        machine.pointer_move(*HOT_KEYS)
        machine.wait_for_screen(lambda image: image.crop(*TOOLTIP).colours() != before.colours(), what="the tooltip")
        machine.screendump("hot-keys-tooltip")
        machine.pointer_move(512, 300)
        machine.wait_for_screen(lambda image: image.crop(*TOOLTIP).colours() == before.colours(),
                                what="the tooltip gone")
