"""Search and the Pinboard on the board: F9 finds a setting by its English prompt, the setting is edited in the
results, and ESC goes back to the Advanced page, which shows the new value; F3 opens the Pinboard's tree map, a click
on a setting of the tree pins it, and the save stores it in `PinList`."""

import re

from qmp import Machine, build_dir
from test_advanced_frame import MONITOR_TITLE, accent_in

LOADER = build_dir() / "firmware" / "LoaderA.efi"
BOARD_FEATURES = "4034591c-48ea-4cdc-864f-e7cb61cfd0f2"

SEARCH_OPEN = r"Setup: the Search page is open"
SEARCH_CLOSED = r"Setup: the Search page is closed"
FOUND = r"Setup: the search for 'ASSET' found (\d+) settings"
# A point of the first result's row, and the band's colour that it has while no row is there.
RESULT_ROW = (600, 238)
BAND = (0x2B, 0x2C, 0x2D)
# A point of the tree map's first row, on its frame.
TREE_ROW = (153, 121)
PINBOARD_TAB = (61, 82)
# The accent heading "Firmware" of the Main tab, gone once the Pinboard tab shows.
MAIN_TAB_HEADING = (42, 125, 70, 16)
PIN_OPEN = r"Setup: the Pinboard page is open"
PINNED = r"Setup: pinned the setting at (\d+) of form (\d+)"


def advanced_page(machine):
    machine.wait_for_log(r"POST: hot-key wait")
    machine.send_key("delete")
    machine.wait_for_log(r"Setup: ready")
    machine.wait_for_screen(lambda image: accent_in(image, MONITOR_TITLE), what="the monitor's title")


def test_f9_finds_a_setting_that_is_edited_in_the_results_and_esc_goes_back(folder):
    with Machine(folder, kernel=LOADER) as machine:
        advanced_page(machine)
        machine.press("f9")
        machine.wait_for_log(SEARCH_OPEN)
        machine.screendump("search-open")
        machine.press_text("asset")
        machine.press("ret")
        found = machine.wait_for_log(FOUND)
        assert int(re.search(FOUND, machine.log()).group(1)) == 1, found
        machine.wait_for_screen(lambda image: image.pixel(*RESULT_ROW) != BAND, what="the result's row")
        machine.screendump("search-found")
        # The focus is in the result's field: what is typed there is the setting's new value.
        machine.press_text("kes")
        machine.press("ret")
        machine.screendump("search-edited")
        machine.press("esc")
        machine.wait_for_log(SEARCH_CLOSED)
        machine.wait_for_screen(lambda image: accent_in(image, MONITOR_TITLE), what="the Advanced page again")
        machine.press("f10")
        machine.wait_for_log(r"Setup: the change list has 1 entries")
        machine.screendump("search-change-list")


def test_f3_pins_a_setting_by_the_pointer_and_the_save_stores_it(folder):
    with Machine(folder, kernel=LOADER) as machine:
        advanced_page(machine)
        machine.press("f3")
        machine.wait_for_log(PIN_OPEN)
        machine.wait_for_screen(lambda image: image.pixel(*TREE_ROW) != BAND, what="the tree's first row")
        machine.screendump("pinboard-open")
        # The tree's first setting of the main tab: the pointer's first reports may come before setup takes the
        # pointer in, so click until it is pinned.
        machine.wait_for_screen(lambda image: re.search(PINNED, machine.log()) or machine.click(300, 121),
                                what="a setting pinned")
        machine.screendump("pinboard-pinned")
        pinned = re.search(PINNED, machine.log())
        machine.press("esc")
        machine.wait_for_screen(lambda image: accent_in(image, MONITOR_TITLE), what="the Advanced page again")
        # The Pinboard tab, the first of the row, lists it among its settings.
        on_tab = f"Setup: the Pinboard tab shows the setting at {pinned.group(1)} of form {pinned.group(2)}"
        machine.wait_for_screen(lambda image: on_tab in machine.log() or machine.click(*PINBOARD_TAB),
                                what="the pinned setting on the Pinboard tab")
        machine.wait_for_screen(lambda image: not accent_in(image, MAIN_TAB_HEADING), what="the Pinboard tab's rows")
        machine.screendump("pinboard-tab")
        machine.press("f10")
        machine.wait_for_log(r"Setup: the change list has 0 entries")
        machine.press("ret")  # Ok
        machine.wait_for_event("RESET")
        machine.quit()
    stored = machine.variable("PinList", BOARD_FEATURES)
    record = int(pinned.group(1)).to_bytes(2, "little")
    form = int(pinned.group(2)).to_bytes(2, "little")
    assert stored and any(stored[at:at + 2] == record and stored[at + 4:at + 6] == form
                          for at in range(0, len(stored), 6)), stored
