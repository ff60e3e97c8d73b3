"""The Internet update end to end on the real setup against the peer guest, by keys: the method popup's "via
Internet", DHCP, the note panel that names the newer image, its download with the progress box, the confirmation,
the flash, the reset that follows by itself, and the new version in the chip and on the setup's Main page.

Not run yet: on the real setup the DHCP exchange sends no Discover to the peer and ends on "Cable_Init timeout", while
the same client in the check driver of test_inet_update leases an address from this peer."""

from qmp import Machine, build_dir
from net.peer import FallbackDns, Peer
from test_net import make_zip, peer_files
from test_update_internet import (PANEL, UPDATE_BOUND, asked_for_the_utility, choose_connection, choose_internet,
                                  enter_the_method_popup)

LOADER = build_dir() / "firmware" / "LoaderA.efi"
RUNNING = build_dir() / "firmware" / "Kestrelon-0219.img"
NEWER = build_dir() / "firmware" / "Kestrelon-0220.cap"
INDEX_PATH = "pub/ORBA/mb/idx/QS7/private/Kestrelon.idx"
NEWER_FOLDER = "fw/kestrelon"
NEWER_NAME = "K0220.zip"


def index_offering_the_newer_capsule():
    return (f"Kestrelon firmware\r\n<version> 0220\r\n<release-date> 12/01/2026\r\n"
            f"<path> \\{NEWER_FOLDER.replace('/', chr(92))}\\{NEWER_NAME}\r\n").encode()


def pending_the_internet_path_downloads_the_newer_capsule_flashes_it_and_resets(folder):
    folder.mkdir(parents=True, exist_ok=True)
    newer = NEWER.read_bytes()
    files = peer_files(folder)
    files[INDEX_PATH] = index_offering_the_newer_capsule()
    files[f"{NEWER_FOLDER}/{NEWER_NAME}"] = make_zip(folder, "K0220.CAP", newer)
    with Peer(folder, files, services=[FallbackDns()]) as peer:
        with Machine(folder, kernel=LOADER, vars_from=asked_for_the_utility(folder), flash_from=RUNNING,
                     network=peer.netdev(), usb_files={"README.TXT": b"a drive to copy onto"},
                     lifetime=1500) as machine:
            enter_the_method_popup(machine)
            machine.screendump("method-popup")
            asked = choose_internet(machine)
            # A first start has the network stack off: Yes turns it on and restarts into the utility.
            machine.wait_for_log(r"Internet update: the network stack is off; asking to enable it", after=asked)
            restarted = len(machine.log())
            machine.press("ret")
            enter_the_method_popup(machine, after=restarted)
            choose_internet(machine)
            machine.wait_for_log(r"Internet update: the network popup is up", after=restarted, timeout=UPDATE_BOUND)

            # DHCP twice: the lease, the name, the index; the note panel names the newer image.
            choose_connection(machine, "DHCP", "note", rights=0)
            assert "Internet update: the index failed" not in machine.log()
            machine.screendump("note")
            downloading = len(machine.log())
            machine.press("ret")  # the note's OK: download
            machine.wait_for_log(r"Flash: the image is Kestrelon 0220 of 12/01/2026", after=downloading,
                                 timeout=UPDATE_BOUND)
            machine.screendump("confirm")
            machine.press("ret")  # "Do you really want to update BIOS?" Yes
            machine.wait_for_log(r"Flash: written; the machine resets", after=downloading, timeout=UPDATE_BOUND)
            flashed = len(machine.log())
            # Nobody presses a key: the machine resets by itself and starts the new firmware.
            machine.wait_for_log(r"board: the Main page reads firmware 0220 of 12/01/2026", after=flashed,
                                 timeout=UPDATE_BOUND)
            chip = machine.flash_image.read_bytes()
            log = machine.log()
    assert chip[:8] == b"KSTRFLSH" and chip[24:28] == b"02\0\0" and chip[28:32] == b"20\0\0"
    # The download was also kept on the drive, and the request to enter the utility was used once.
    assert machine.usb_files()["K0220.CAP"] == newer
    assert log.count(PANEL.format("note")) == 1
