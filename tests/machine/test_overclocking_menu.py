"""The overclocking form set in the setup of both driver pairs: "ZEB Overclocking" is listed under the Advanced tab
among the firmware's own form sets, Enter on it shows the warning, and Accept opens the menu of its build; a voltage
typed there by keys and saved is in TXR_SETUP after the reset."""

import struct

from qmp import Machine, build_dir
from test_setup_doors import ADVANCED, PAGE_LIST, enter_setup, go_to_tab, lit

# After the overclocking form set the firmware lists five of its own, down to the last row of the tab.
ROWS_BELOW = 5
# The submenu arrows of a page stand in one column; the rows of the menu follow each other at one pitch.
ARROW_COLUMN_LEFT, ARROW_WIDTH, ARROW_HEIGHT = 446, 24, 20
MENU_FIRST_ROW_TOP, ROW_PITCH, ROWS_AT_MOST = 223, 35, 10
# The menu's links in each build: the second build adds the Eco and LN2 modes and the VDDG voltages, and has no
# graphics overclocking.
MENU_LINKS = {"a": 6, "b": 8}
# How many rows down the menu's "SoC Voltage" link lies from the page's heading, in each build.
SOC_VOLTAGE_LINK = {"a": 4, "b": 5}
TXR_SETUP_GUID = "5ed15dc0-edef-4161-9151-6014c4cc630c"
SOC_VOLTAGE_AT = 344  # a 32-bit little-endian number of millivolts; 0 keeps the processor's own
SOC_MILLIVOLTS = 1100


def loader(pair):
    return build_dir() / "firmware" / f"Loader{pair.upper()}.efi"


def arrows(image):
    tops = (MENU_FIRST_ROW_TOP + ROW_PITCH * row for row in range(ROWS_AT_MOST))
    return sum(lit(image.crop(ARROW_COLUMN_LEFT, top, ARROW_WIDTH, ARROW_HEIGHT)) for top in tops)


def open_the_menu(machine, pair):
    """From the Advanced page by keys to the overclocking menu of the build."""
    go_to_tab(machine, ADVANCED)
    advanced = machine.wait_for_screen(lambda image: lit(image.crop(*PAGE_LIST)), what="the Advanced page")
    machine.press("end")
    last = machine.wait_for_screen(lambda image: image.crop(*PAGE_LIST).colours()
                                   != advanced.crop(*PAGE_LIST).colours(), what="the tab's last row")
    for _ in range(ROWS_BELOW):
        machine.press("up")
    row = machine.wait_for_screen(lambda image: image.crop(*PAGE_LIST).colours()
                                  != last.crop(*PAGE_LIST).colours(), what="the focus on the overclocking row")
    machine.screendump("overclocking-row")
    machine.press("ret")
    machine.wait_for_screen(lambda image: image.crop(*PAGE_LIST).colours() != row.crop(*PAGE_LIST).colours()
                            and arrows(image) < MENU_LINKS[pair], what="the overclocking warning")
    machine.screendump("warning")
    machine.press("ret")  # Accept
    return machine.wait_for_screen(lambda image: arrows(image) == MENU_LINKS[pair], what="the overclocking menu")


def opens_its_menu(folder, pair):
    with Machine(folder, kernel=loader(pair), processor=pair) as machine:
        enter_setup(machine)
        open_the_menu(machine, pair)
        machine.screendump("menu")


def changed(machine, before, what):
    return machine.wait_for_screen(lambda image: image.crop(*PAGE_LIST).colours() != before.crop(*PAGE_LIST).colours(),
                                   what=what)


def keeps_a_voltage_typed_and_saved(folder, pair):
    with Machine(folder, kernel=loader(pair), processor=pair) as machine:
        enter_setup(machine)
        screen = open_the_menu(machine, pair)
        for _ in range(SOC_VOLTAGE_LINK[pair]):
            machine.press("down")
        screen = changed(machine, screen, "the focus on the SoC voltage's link")
        machine.press("ret")
        screen = changed(machine, screen, "the SoC voltage's page")
        machine.press("down")  # into its field
        screen = changed(machine, screen, "the focus in the field")
        # What is typed goes after what the field shows: its "0" goes first.
        machine.press("backspace")
        machine.press_text(str(SOC_MILLIVOLTS))
        machine.press("ret")
        machine.screendump("typed")
        machine.press("f10")
        machine.wait_for_log(r"Setup: the change list has \d+ entries")
        machine.press("ret")  # Ok
        machine.wait_for_log(r"ZebConfig: commit")
        machine.wait_for_log(r"POST: hot-key wait", after=len(machine.log()))
        machine.quit()
    stored = machine.variable("TXR_SETUP", TXR_SETUP_GUID)
    assert struct.unpack_from("<I", stored, SOC_VOLTAGE_AT)[0] == SOC_MILLIVOLTS


def test_the_first_build_lists_the_overclocking_form_set_under_advanced_and_opens_its_menu(folder):
    opens_its_menu(folder, "a")


def test_the_second_build_lists_the_overclocking_form_set_under_advanced_and_opens_its_menu(folder):
    opens_its_menu(folder, "b")


def test_the_first_build_keeps_a_soc_voltage_typed_by_keys_and_saved(folder):
    keeps_a_voltage_typed_and_saved(folder, "a")


def test_the_second_build_keeps_a_soc_voltage_typed_by_keys_and_saved(folder):
    keeps_a_voltage_typed_and_saved(folder, "b")
