"""The overclocking form set in the setup of both driver pairs: "ZEB Overclocking" is listed under the Advanced tab
among the firmware's own form sets, Enter on it shows the warning, and Accept opens the menu of its build."""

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


def loader(pair):
    return build_dir() / "firmware" / f"Loader{pair.upper()}.efi"


def arrows(image):
    tops = (MENU_FIRST_ROW_TOP + ROW_PITCH * row for row in range(ROWS_AT_MOST))
    return sum(lit(image.crop(ARROW_COLUMN_LEFT, top, ARROW_WIDTH, ARROW_HEIGHT)) for top in tops)


def opens_its_menu(folder, pair):
    with Machine(folder, kernel=loader(pair), processor=pair) as machine:
        enter_setup(machine)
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
        machine.wait_for_screen(lambda image: arrows(image) == MENU_LINKS[pair], what="the overclocking menu")
        machine.screendump("menu")


def test_the_first_build_lists_the_overclocking_form_set_under_advanced_and_opens_its_menu(folder):
    opens_its_menu(folder, "a")


def test_the_second_build_lists_the_overclocking_form_set_under_advanced_and_opens_its_menu(folder):
    opens_its_menu(folder, "b")
