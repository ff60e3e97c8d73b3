"""The update utility's Internet path by keys on the real setup: entered by the request that the Internet path leaves,
the utility offers its two methods; with the network stack off, "via Internet" asks to enable it and restarts into
the utility once; then the network popup shows its connection-type, PPPoE and fixed-address panels, and a lease
that never comes ends on the failure panel, whose OK goes back to the update page."""

from qmp import (SETUP_PASSWORDS, SETUP_PASSWORDS_ATTRIBUTES, SETUP_PASSWORDS_LOGO_MODE, SETUP_PASSWORDS_SIZE,
                 LOGO_SHOWN, Machine, board_settings, build_dir, write_variables)

LOADER = build_dir() / "firmware" / "LoaderA.efi"
RUNNING = build_dir() / "firmware" / "Kestrelon-0219.img"
ENTER_UPDATE = ("EnterBriskUpdate", "96569704-fcf8-4d11-9972-95c0e1ff65b7")
NETWORK_STACK = ("NetworkStackVar", "d1405d16-7afc-4695-bb12-41459d3695a2")
NV_BOOT = 0x3
# The update page's header band at a point that a popup's backdrop darkens.
BAND = (0x1A, 0x1D, 0x20)
BAND_PROBE = (10, 10)
# The emulated machine is slow to draw the utility and to give up on a lease.
UPDATE_BOUND = 240
PANEL = r"Internet update: the {} panel shows"
# Where the network popup's panels stand: the screen there changes with each panel.
PANEL_AREA = (212, 244, 600, 380)
# The PPPoE panel's account box and the fixed-address panel's first octet box.
ACCOUNT_BOX = (414, 366, 396, 26)
FIRST_OCTET_BOX = (414, 356, 60, 26)


def asked_for_the_utility(folder):
    """The variables of a machine that has started before, with the request to enter the utility at the next start."""
    template = board_settings()[0]
    variables = bytearray(template.read_bytes())
    passwords = bytearray(SETUP_PASSWORDS_SIZE)
    passwords[SETUP_PASSWORDS_LOGO_MODE] = LOGO_SHOWN
    write_variables(variables, {SETUP_PASSWORDS: (SETUP_PASSWORDS_ATTRIBUTES, bytes(passwords)),
                                ENTER_UPDATE: (NV_BOOT, b"\x01")})
    path = folder / "asked-vars.fd"
    path.write_bytes(bytes(variables))
    return path


def enter_the_method_popup(machine, after=0):
    machine.wait_for_log(r"POST: hot-key wait", after=after, timeout=UPDATE_BOUND)
    machine.send_key("delete")
    machine.wait_for_log(r"Flash: the method popup is up", after=after, timeout=UPDATE_BOUND)
    machine.wait_for_log(r"Setup: ready", after=after, timeout=UPDATE_BOUND)
    machine.wait_for_screen(lambda screen: screen.pixel(*BAND_PROBE) not in (BAND, (0, 0, 0)),
                            what="the method popup over the update page")


def choose_internet(machine):
    """The popup's focus starts on "via Storage Device(s)": Right, then Enter twice, since its buttons ask twice."""
    before = len(machine.log())
    machine.press("right")
    machine.press("ret")
    machine.wait_for_log(r"Flash: the Internet method is selected", after=before)
    machine.press("ret")
    return before


def choose_connection(machine, connection, panel, rights):
    """From the DHCP button, Right `rights` times to a connection type, Enter to select it and Enter again to go on
    to its panel."""
    at = len(machine.log())
    for _ in range(rights):
        machine.press("right")
    machine.press("ret")
    machine.wait_for_log(rf"Internet update: {connection} is selected", after=at)
    shown = machine.screendump().crop(*PANEL_AREA)
    machine.press("ret")
    machine.wait_for_log(PANEL.format(panel), after=at, timeout=UPDATE_BOUND)
    return wait_for_change(machine, shown, f"the {panel} panel")


def type_two_boxes_and_go_back(machine, first, second, first_box, name, tabs_to_back):
    """Types into the focused box and the next, keeps the screen once the first shows its text, then Tab on to the
    panel's Back and Enter."""
    machine.press_text(first)
    machine.press("tab")
    machine.press_text(second)
    machine.wait_for_screen(lambda screen: shows_text(screen, first_box), what=f"the text typed on the {name} panel")
    machine.screendump(name)
    at = len(machine.log())
    for _ in range(tabs_to_back):
        machine.press("tab")
    machine.press("ret")
    machine.wait_for_log(PANEL.format("connection type"), after=at)


def shows_text(screen, box):
    """Something is drawn in the left half of the box's inside, against the fill at its right end."""
    left, top, width, height = box
    fill = screen.pixel(left + width - 4, top + height // 2)
    inside = screen.crop(left + 4, top + 4, width // 2, height - 8)
    return any(colour != fill for colour in inside.colours())


def wait_for_change(machine, before, what):
    """The panels' area drawn anew since `before`; gives the screen."""
    return machine.wait_for_screen(lambda screen: screen.crop(*PANEL_AREA).colours() != before.colours(), what=what)


def test_the_internet_path_enables_the_network_once_and_its_popup_shows_its_panels(folder):
    folder.mkdir(parents=True, exist_ok=True)
    with Machine(folder, kernel=LOADER, vars_from=asked_for_the_utility(folder), flash_from=RUNNING,
                 lifetime=1200) as machine:
        enter_the_method_popup(machine)
        machine.screendump("method-popup")
        asked = choose_internet(machine)
        machine.wait_for_log(r"Internet update: the network stack is off; asking to enable it", after=asked)
        machine.screendump("enable-network")
        restarted = len(machine.log())
        machine.press("ret")  # Yes: the settings are written and the machine restarts into the utility
        enter_the_method_popup(machine, after=restarted)
        choose_internet(machine)
        machine.wait_for_log(r"Internet update: the network popup is up", timeout=UPDATE_BOUND)
        machine.screendump("connection-type")

        # PPPoE asks twice too, then shows its panel with the focus on the account box; its Back follows the
        # password box.
        choose_connection(machine, "PPPoE", "PPPoE", rights=1)
        type_two_boxes_and_go_back(machine, "kestrel", "secret", ACCOUNT_BOX, "pppoe", tabs_to_back=1)
        # Fixed IP, from the DHCP button that Back focuses: two to the right. Its Back follows the sixteen octets.
        choose_connection(machine, "fixed address", "fixed address", rights=2)
        type_two_boxes_and_go_back(machine, "198", "51", FIRST_OCTET_BOX, "fixed-address", tabs_to_back=15)

        # DHCP on a network without a server: the lease never comes, and the failure panel says so.
        choose_connection(machine, "DHCP", "failure", rights=0)
        machine.screendump("failure")
        machine.press("ret")  # OK: back to the update page
        machine.wait_for_screen(lambda screen: screen.pixel(*BAND_PROBE) == BAND, what="the update page")
        machine.screendump("update-page")
        log = machine.log()
    # The request was consumed by each entry, and the network stack is on now.
    assert machine.variable(*ENTER_UPDATE) == b"\x00"
    assert machine.variable(*NETWORK_STACK)[0] == 1
    assert log.count("Flash: the method popup is up") == 2

