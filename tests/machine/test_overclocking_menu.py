"""The overclocking form set in the setup of both driver pairs: "ZEB Overclocking" is listed under the Advanced tab
among the firmware's own form sets, Enter on it shows the warning, and Accept opens the menu of its build; a voltage
typed there by keys and saved is in TXR_SETUP after the reset, and the processor's configuration service gets the calls
of its build, in order; loading the defaults keeps every link of the menu."""

import re
import struct

from qmp import DEFAULT_WAIT, Machine, build_dir, wait_until
from test_setup_changes import OPTIMIZED_DEFAULTS, answer_ok
from test_setup_doors import ADVANCED, PAGE_LIST, enter_setup, go_to_tab, lit

# After the overclocking form set the firmware lists five of its own, down to the last row of the tab.
ROWS_BELOW = 5
# The submenu arrows of a page stand in one column; the rows of the menu follow each other at one pitch.
ARROW_COLUMN_LEFT, ARROW_WIDTH, ARROW_HEIGHT = 446, 24, 20
MENU_FIRST_ROW_TOP, ROW_PITCH, ROWS_AT_MOST = 223, 35, 10
# The menu's links in each build: the second build adds the Eco and LN2 modes and the VDDG voltages, and has no
# graphics overclocking.
MENU_LINKS = {"a": 6, "b": 8}
# How many rows down the menu's "SoC Voltage" and "DDR and Meshlane Frequency/Timings" links lie from the page's path,
# in each build.
SOC_VOLTAGE_LINK = {"a": 4, "b": 5}
DDR_AND_MESHLANE_LINK = {"a": 2, "b": 1}
TXR_SETUP_GUID = "5ed15dc0-edef-4161-9151-6014c4cc630c"
SOC_VOLTAGE_AT = 344  # a 32-bit little-endian number of millivolts; 0 keeps the processor's own
SOC_MILLIVOLTS = 1100
# What the board's configuration service logs for the save of that voltage alone (its identifier is 72, 0x48): the
# first build passes it as a numbered parameter and its SoC mode always; the second sets it through the typed setters
# of group 2 between begin and end, its SoC mode only when not Auto (the default here is 0, off).
SOC_VOLTAGE_CALLS = {
    "a": ["parameter 27 size 1 value 48", "parameter 28 size 1 value 0", "commit"],
    "b": ["begin", "group 2", "set8 2 4cad640c 48", "switch 2 8a109d3f 0", "commit", "end"],
}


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
    warning = machine.screendump("warning")
    # The page opens with the focus on its path back to the Advanced tab; Accept is the row below.
    machine.press("down")
    changed(machine, warning, "the focus on Accept")
    machine.press("ret")
    return machine.wait_for_screen(lambda image: arrows(image) == MENU_LINKS[pair], what="the overclocking menu")


def opens_its_menu(folder, pair):
    with Machine(folder, kernel=loader(pair), processor=pair) as machine:
        enter_setup(machine)
        open_the_menu(machine, pair)
        machine.screendump("menu")


def changed(machine, before, what):
    return machine.wait_for_screen(lambda image: image.crop(*PAGE_LIST).colours() != before.crop(*PAGE_LIST).colours(),
                                   what=what)


def save_and_reset(machine):
    """F10 and Ok: the settings go to the processor's configuration service, and the machine is stopped once it has
    reset and come back to the hot-key wait of its next start."""
    machine.press("f10")
    machine.wait_for_log(r"Setup: the change list has \d+ entries")
    machine.press("ret")  # Ok
    machine.wait_for_log(r"ZebConfig: commit")
    machine.wait_for_log(r"POST: hot-key wait", after=len(machine.log()))
    machine.quit()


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
        # What is typed takes the place of the "0" that the field shows.
        machine.press_text(str(SOC_MILLIVOLTS))
        machine.press("ret")
        machine.screendump("typed")
        save_and_reset(machine)
    assert re.findall(r"ZebConfig: (.*)", machine.log()) == SOC_VOLTAGE_CALLS[pair]
    stored = machine.variable("TXR_SETUP", TXR_SETUP_GUID)
    assert struct.unpack_from("<I", stored, SOC_VOLTAGE_AT)[0] == SOC_MILLIVOLTS


# The memory's calls for its overclock enabled, the lowest memory clock (667 MHz, code 0x14) and Tcl and Trcdrd at
# 8 clocks, all else at Auto; then the SoC mode as for every save.
MEMORY_CALLS = {
    "a": ["parameter 22 size 1 value 1", "parameter 12 size 1 value 14", "parameter 13 size 1 value 8",
          "parameter 14 size 1 value 8", "parameter 28 size 1 value 0", "commit"],
    "b": ["begin", "group 2", "set8 2 593292be 1", "set8 2 e0604ce9 14", "set8 2 b2d12c4e 8", "set8 2 b22e12f7 8",
          "switch 2 8a109d3f 0", "commit", "end"],
}
MEMORY_OVERCLOCK_AT, MEMORY_CLOCK_AT, TCL_AT, TRCDRD_AT = 76, 77, 78, 79


def step(machine, key, what):
    """`key` once the page has settled, and the page's change that it makes."""
    before = settled(machine)
    machine.press(key)
    return changed(machine, before, what)


def settled(machine):
    last = [machine.screendump()]

    def still():
        image = machine.screendump()
        same, last[0] = image.crop(*PAGE_LIST).rgb == last[0].crop(*PAGE_LIST).rgb, image
        return same
    wait_until(still, DEFAULT_WAIT, "the page to settle")
    return last[0]


def choose_next(machine, what):
    """Enter opens the focused row's list, Down goes to the choice after the current one and Enter takes it."""
    step(machine, "ret", f"the list of {what}")
    step(machine, "down", f"the next choice of {what}")
    step(machine, "ret", f"{what} chosen")


def keeps_a_memory_clock_and_two_timings(folder, pair):
    with Machine(folder, kernel=loader(pair), processor=pair) as machine:
        enter_setup(machine)
        open_the_menu(machine, pair)
        for _ in range(DDR_AND_MESHLANE_LINK[pair]):
            step(machine, "down", "the focus on the memory's link")
        step(machine, "ret", "the DDR and Meshlane page")
        step(machine, "down", "the focus on DDR Frequency and Timings")
        step(machine, "ret", "the DDR page")
        step(machine, "down", "the focus on DRAM Timing Configuration")
        step(machine, "ret", "the DRAM timing page")
        step(machine, "down", "the focus on Overclock")
        choose_next(machine, "Overclock")  # Enabled: the clock and timings show
        for what in ("the memory clock", "Tcl", "Trcdrd"):
            step(machine, "down", f"the focus on {what}")
            choose_next(machine, what)
        machine.screendump("timings")
        save_and_reset(machine)
    assert re.findall(r"ZebConfig: (.*)", machine.log()) == MEMORY_CALLS[pair]
    stored = machine.variable("TXR_SETUP", TXR_SETUP_GUID)
    assert list(stored[MEMORY_OVERCLOCK_AT:TRCDRD_AT + 1]) == [1, 0x14, 8, 8]


# The second build's menu: its ECO Mode link, with Surgeline Overdrive below it. A page's value boxes stand in one
# column, one a row from the first row below the page's heading.
ECO_MODE_LINK = 2
VALUE_BOX_X, FIRST_VALUE_Y, VALUE_PITCH, VALUES_AT_MOST = 640, 237, 38, 10
PAGE_GROUND = (20, 600)
# Surgeline Overdrive (Advanced), its limits (Manual) and the power, current and peak current limits that Eco sets.
SGO_ROWS_UNDER_ECO = 5


def value_boxes(image):
    ground = image.pixel(*PAGE_GROUND)
    return sum(image.pixel(VALUE_BOX_X, FIRST_VALUE_Y + VALUE_PITCH * row) != ground for row in range(VALUES_AT_MOST))


def test_an_eco_mode_chosen_sets_the_surgeline_overdrive_limits_before_any_save(folder):
    with Machine(folder, kernel=loader("b"), processor="b") as machine:
        enter_setup(machine)
        open_the_menu(machine, "b")
        for _ in range(ECO_MODE_LINK + 1):
            step(machine, "down", "the focus on the next link")
        step(machine, "ret", "the Surgeline Overdrive page")
        before = value_boxes(settled(machine))
        machine.screendump("surgeline-overdrive-before")
        # Back by the page's path, which holds the focus, to the menu, whose focus is where it was.
        step(machine, "ret", "the menu")
        step(machine, "up", "the focus on ECO Mode")
        step(machine, "ret", "the ECO Mode page")
        step(machine, "down", "the focus on ECO Mode's choice")
        choose_next(machine, "the 65 W Eco mode")
        machine.screendump("eco-mode")
        step(machine, "up", "the focus on the page's path")
        step(machine, "ret", "the menu")
        step(machine, "down", "the focus on Surgeline Overdrive")
        step(machine, "ret", "the Surgeline Overdrive page")
        after = value_boxes(settled(machine))
        machine.screendump("surgeline-overdrive-after")
        assert machine.log().count("ZebConfig:") == 0, "nothing was saved"
        machine.quit()
    assert before == 1
    assert after >= SGO_ROWS_UNDER_ECO


def keeps_its_links_after_the_defaults(folder, pair):
    with Machine(folder, kernel=loader(pair), processor=pair) as machine:
        enter_setup(machine)
        open_the_menu(machine, pair)
        answer_ok(machine, "f5", OPTIMIZED_DEFAULTS)
        machine.wait_for_screen(lambda image: arrows(image) == MENU_LINKS[pair], what="every link after the defaults")
        machine.screendump("defaults")


def test_the_first_build_lists_the_overclocking_form_set_under_advanced_and_opens_its_menu(folder):
    opens_its_menu(folder, "a")


def test_the_second_build_lists_the_overclocking_form_set_under_advanced_and_opens_its_menu(folder):
    opens_its_menu(folder, "b")


def test_the_first_build_keeps_a_soc_voltage_typed_by_keys_and_saved(folder):
    keeps_a_voltage_typed_and_saved(folder, "a")


def test_the_second_build_keeps_a_soc_voltage_typed_by_keys_and_saved(folder):
    keeps_a_voltage_typed_and_saved(folder, "b")


def test_the_first_builds_menu_keeps_its_links_after_the_defaults(folder):
    keeps_its_links_after_the_defaults(folder, "a")


def test_the_second_builds_menu_keeps_its_links_after_the_defaults(folder):
    keeps_its_links_after_the_defaults(folder, "b")


def test_the_first_build_passes_a_memory_clock_and_two_timings_chosen_by_keys(folder):
    keeps_a_memory_clock_and_two_timings(folder, "a")


def test_the_second_build_passes_a_memory_clock_and_two_timings_chosen_by_keys(folder):
    keeps_a_memory_clock_and_two_timings(folder, "b")
