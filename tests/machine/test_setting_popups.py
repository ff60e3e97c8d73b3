"""The language and lighting popups of the Advanced page's top bar on the board: the language button opens the
language popup, and a language picked there relabels the page at once; F4 opens the lighting popup, and OFF switches
the board's lights off in the store that the next save writes."""

from qmp import Machine, build_dir
from test_advanced_frame import MONITOR_TITLE, accent_in

LOADER = build_dir() / "firmware" / "LoaderA.efi"

# The top bar's language button, and the place of its label.
LANGUAGE_BUTTON = (524, 28)
LANGUAGE_LABEL = (486, 16, 76, 24)
# The languages in the board's order: en-US, fr-FR, zh-cht, chs, ja-JP, de-DE, ...
GERMAN_ROW = 5
# Where the pointer rests on nothing that answers it.
AWAY = (300, 700)


def enter_setup(machine):
    machine.wait_for_log(r"POST: hot-key wait")
    machine.send_key("delete")
    machine.wait_for_log(r"Setup: ready")
    machine.wait_for_screen(lambda image: accent_in(image, MONITOR_TITLE), what="the monitor's title")


def test_the_language_popup_switches_the_setup_to_the_language_picked(folder):
    with Machine(folder, kernel=LOADER) as machine:
        enter_setup(machine)
        before = machine.screendump("english").crop(*LANGUAGE_LABEL)
        # The pointer's first reports may come before setup takes the pointer in: click until the popup opens.
        opened = len(machine.log())
        machine.wait_for_screen(lambda image: "the language popup is open" in machine.log()[opened:]
                                or machine.click(*LANGUAGE_BUTTON), what="the language popup")
        # The pointer leaves the button, so that its tooltip goes.
        machine.pointer_move(*AWAY)
        machine.screendump("language-popup")
        for _ in range(GERMAN_ROW):
            machine.press("down")
        machine.press("ret")
        machine.wait_for_log(rf"Setup: the language is now the list's row {GERMAN_ROW}", after=opened)
        machine.wait_for_screen(lambda image: image.crop(*LANGUAGE_LABEL).colours() != before.colours(),
                                what="the top bar in the new language")
        machine.screendump("german")


def test_f4_opens_the_lighting_popup_and_off_switches_the_lights_off(folder):
    with Machine(folder, kernel=LOADER) as machine:
        enter_setup(machine)
        opened = len(machine.log())
        machine.press("f4")
        machine.wait_for_log(r"Setup: the lighting popup is open", after=opened)
        machine.screendump("lighting-popup")
        # The board's lights are on: the list starts on ON, and OFF is the row above.
        machine.press("up")
        machine.press("ret")
        machine.wait_for_log(r"Setup: the lighting is switched off", after=opened)
        machine.wait_for_screen(lambda image: accent_in(image, MONITOR_TITLE), what="the Advanced page again")
        machine.screendump("after-off")
