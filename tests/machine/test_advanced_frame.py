"""The Advanced page's frame on the board: setup opens on it with its eight tabs and the hardware monitor, Right and
Left move between the tabs, and the bottom bar's buttons tell what they do when the pointer rests on them."""

from qmp import Machine, build_dir
from test_logo import ACCENT

LOADER = build_dir() / "firmware" / "LoaderA.efi"

# The frame's design places: the monitor's title and the "Hot Keys" button of the bottom bar.
TAB_COUNT = 8
MONITOR_TITLE = (776, 80, 232, 30)
HOT_KEYS = (360, 742)
# The tooltip's light text below the pointer.
TOOLTIP = (HOT_KEYS[0] - 125, HOT_KEYS[1] - 60, 300, 60)


def accent_in(image, box):
    return image.crop(*box).count(ACCENT) > 0


# Past where an "N/A" ends in the monitor's first value: a reading of the board reaches there.
FIRST_READING_TAIL = (832, 160, 40, 20)
PANEL = (0x15, 0x1B, 0x23)

# The form page list, and the Pinboard page's heading in it.
PAGE_LIST = (16, 108, 752, 532)
PINBOARD_HEADING = (40, 125, 100, 20)


def page_shown(image):
    return len(image.crop(*PAGE_LIST).colours()) > 2


def test_setup_opens_on_the_advanced_page_and_the_arrows_switch_tabs(folder):
    with Machine(folder, kernel=LOADER) as machine:
        machine.wait_for_log(r"POST: hot-key wait")
        machine.send_key("delete")
        machine.wait_for_log(rf"Setup: the Advanced page has {TAB_COUNT} tabs")
        machine.wait_for_log(r"Setup: ready")
        machine.wait_for_screen(lambda image: accent_in(image, MONITOR_TITLE), what="the monitor's title")
        machine.wait_for_screen(lambda image: set(image.crop(*FIRST_READING_TAIL).colours()) != {PANEL},
                                what="the board's first reading in the monitor")
        machine.screendump("advanced-frame")
        # Right goes to a tab after the Pinboard and shows its page; Left comes back towards the Pinboard.
        machine.press("right")
        shown = machine.wait_for_screen(lambda image: page_shown(image) and not accent_in(image, PINBOARD_HEADING),
                                        what="a form page after the Pinboard's tab")
        machine.screendump("after-right")
        machine.press("left")
        machine.wait_for_screen(lambda image: image.crop(*PAGE_LIST).colours() != shown.crop(*PAGE_LIST).colours(),
                                what="another page after Left")
        machine.screendump("after-left")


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


# The tab row: eight tabs side by side from the body's left margin, each `TAB_WIDTH` wide and `TAB_HEIGHT` high.
TAB_ROW_LEFT = 16
TAB_ROW_TOP = 64
TAB_WIDTH = 92
TAB_HEIGHT = 36


def tab_box(index):
    return TAB_ROW_LEFT + TAB_WIDTH * index + 8, TAB_ROW_TOP + 8, TAB_WIDTH - 16, TAB_HEIGHT - 16


def tab_middle(index):
    return TAB_ROW_LEFT + TAB_WIDTH * index + TAB_WIDTH // 2, TAB_ROW_TOP + TAB_HEIGHT // 2


def test_a_click_on_a_tab_shows_its_page_and_the_tab_stays_marked(folder):
    with Machine(folder, kernel=LOADER) as machine:
        machine.wait_for_log(r"POST: hot-key wait")
        machine.send_key("delete")
        machine.wait_for_log(r"Setup: ready")
        machine.wait_for_screen(lambda image: accent_in(image, MONITOR_TITLE), what="the monitor's title")
        # Each click lands on another tab after a move of the pointer, so the first click after a move counts. The
        # focus goes into the page; the clicked tab alone keeps the accent, the mark of the page on the screen.
        for index in (4, 1, 6):
            before = machine.screendump(f"before-tab-{index}").crop(*PAGE_LIST)
            machine.click(*tab_middle(index))
            machine.wait_for_screen(
                lambda image: accent_in(image, tab_box(index)) and
                not any(accent_in(image, tab_box(other)) for other in range(TAB_COUNT) if other != index) and
                image.crop(*PAGE_LIST).colours() != before.colours(),
                what=f"the page of tab {index}, its tab marked")
            machine.screendump(f"tab-{index}")
