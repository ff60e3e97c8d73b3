"""The user-profile page on the board: the Tools tab's "Orba User Profile" row opens it, F2 saves the settings as a
profile on the USB stick, and Enter on that file loads it back into setup through the board's profile driver."""

from qmp import Machine, build_dir
from test_logo import ACCENT
from test_setup_doors import TOOLS, enter_setup, open_tab_on_its_first_row, PAGE_LIST

LOADER = build_dir() / "firmware" / "LoaderA.efi"

PROFILE = "PROF1"
# The page's title, in the accent; a place where the pointer answers nothing.
TITLE = (47, 19, 200, 30)
AWAY = (300, 740)
# The board's profile: its mark, then the header, then the platform's Setup variable.
PROFILE_MAGIC = b"KSPF"
PROFILE_HEADER = 36
SETUP_SIZE = 462


def test_a_profile_saved_to_the_stick_loads_back(folder):
    with Machine(folder, kernel=LOADER, lifetime=600) as machine:
        enter_setup(machine)
        open_tab_on_its_first_row(machine, TOOLS, "tools")
        page = machine.screendump().crop(*PAGE_LIST)
        machine.press("down")  # "Orba User Profile", below the flash utility
        machine.wait_for_screen(lambda image: image.crop(*PAGE_LIST).colours() != page.colours(),
                                what="the focus on the second row")
        machine.press("ret")
        machine.wait_for_log(r"Setup: the user-profile page is open")
        machine.pointer_move(*AWAY)
        machine.wait_for_screen(lambda image: image.crop(*TITLE).count(ACCENT) > 0, what="the user-profile page")
        machine.screendump("profile-page")

        start = len(machine.log())
        machine.press("f2")
        machine.wait_for_log(r"GUI: key taken", after=start)
        machine.screendump("name-dialog")
        machine.press_text(PROFILE)
        machine.press("ret")
        machine.wait_for_log(rf"Setup: the profile fs\d+:\\{PROFILE}\.CMO was saved: Success", after=start)
        machine.screendump("saved")
        machine.press("ret")  # the message's Ok

        # The new file is the folder list's last row: Enter on it, and Yes, load it.
        start = len(machine.log())
        machine.press("end")
        machine.press("ret")
        machine.press("ret")  # Yes
        machine.wait_for_log(r"board: a user profile was offered: 0", after=start)
        machine.screendump("loaded")
        machine.press("ret")  # the message's Ok
        machine.press("esc")
        machine.press("ret")  # Yes, leave
        machine.wait_for_log(r"Setup: the user-profile page is closed", after=start)
        machine.quit()

    files = {path.upper(): data for path, data in machine.usb_files().items()}
    profile = files[f"{PROFILE}.CMO"]
    assert profile[:4] == PROFILE_MAGIC
    assert len(profile) == PROFILE_HEADER + SETUP_SIZE
    assert f"{PROFILE}.CMO.NEW" not in files
