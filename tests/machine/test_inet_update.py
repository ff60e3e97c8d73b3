"""The Internet update's flow on the board's NIC against the peer guest: pressed as a user would, it leases an address
by DHCP, reads the board's index from the update server, offers the newest image, downloads it byte for byte and
hands it to the flash; with that version running, the server has nothing newer."""

from contextlib import contextmanager

from qmp import Machine, build_dir
from net.peer import FIXED_ADDRESS, Peer
from net.pppoe_peer import PPP_REMOTE, PppoeConcentrator
from test_net import NEWEST, fnv1a, image_content, index_text, peer_files, tshark
from test_pppoe import PASSWORD, USER, assert_password_unlogged

INDEX_PATH = "pub/ORBA/mb/idx/QS7/private/Kestrelon.idx"
# The failure panel's texts for an image that is not newer.
UP_TO_DATE_TEXTS = "605 606"


@contextmanager
def check_on_the_peer(folder, check, services=()):
    """The check driver `check` on a machine joined to a peer whose update server holds the board's index."""
    files = peer_files(folder)
    files[INDEX_PATH] = index_text()
    with Peer(folder, files, services=services) as peer:
        with Machine(folder, kernel=build_dir() / "firmware" / check, network=peer.netdev(),
                     usb_files={"README.TXT": b"a drive to copy onto"}, lifetime=900) as machine:
            yield machine


def test_a_newer_image_is_found_downloaded_and_an_equal_one_is_up_to_date(folder):
    content = image_content(NEWEST)
    with check_on_the_peer(folder, "InetCheck.efi") as machine:
        machine.wait_for_log(r"inet-check: round newer", timeout=300)
        machine.wait_for_log(r"inet-check: internet button online$", timeout=300)
        machine.wait_for_log(rf"inet-check: latest file K{NEWEST}\.zip$", timeout=60)
        machine.wait_for_log(r"inet-check: panel note$", timeout=60)
        machine.wait_for_log(rf"inet-check: offered \\fw\\kestrelon/K{NEWEST}\.zip$", timeout=60)
        handed = machine.wait_for_log(r"inet-check: handed (\d+) bytes, checksum ([0-9a-f]{16})$", timeout=300)
        assert handed.groups() == (str(len(content)), f"{fnv1a(content):016x}")
        machine.wait_for_log(r"inet-check: round equal, connected$", timeout=60)
        machine.wait_for_log(rf"inet-check: failure texts {UP_TO_DATE_TEXTS}$", timeout=120)
        machine.wait_for_log(r"inet-check: panel failure$", timeout=60)
        machine.wait_for_log(r"inet-check: done", timeout=120)
        machine.wait_for_exit(timeout=120)
    assert machine.usb_files()[f"K{NEWEST}.CAP"] == content


def test_pppoe_dials_and_finds_the_newer_image(folder):
    content = image_content(NEWEST)
    concentrator = PppoeConcentrator("chap", USER, PASSWORD)
    with check_on_the_peer(folder, "InetCheckPppoe.efi", services=[concentrator]) as machine:
        machine.wait_for_log(r"inet-check: panel PPPoE$", timeout=300)
        machine.wait_for_log(r"inet-check: internet button online$", timeout=300)
        handed = machine.wait_for_log(r"inet-check: handed (\d+) bytes, checksum ([0-9a-f]{16})$", timeout=300)
        assert handed.groups() == (str(len(content)), f"{fnv1a(content):016x}")
        machine.wait_for_log(r"inet-check: failure texts 605 606$", timeout=120)
        machine.wait_for_log(r"inet-check: done", timeout=120)
        machine.wait_for_exit(timeout=120)
    assert_password_unlogged(machine.log(), machine.serial())
    gets = tshark(machine.pcap, "pppoes && http.request", "ip.src", "http.request.uri")
    assert f"{PPP_REMOTE}\t/{INDEX_PATH}" in gets, gets


def test_a_fixed_address_finds_and_downloads_the_newer_image(folder):
    content = image_content(NEWEST)
    with check_on_the_peer(folder, "InetCheckFixed.efi") as machine:
        machine.wait_for_log(r"inet-check: 1 NICs take a fixed address$", timeout=300)
        machine.wait_for_log(r"inet-check: panel fixed address$", timeout=60)
        machine.wait_for_log(r"inet-check: internet button online$", timeout=300)
        handed = machine.wait_for_log(r"inet-check: handed (\d+) bytes, checksum ([0-9a-f]{16})$", timeout=300)
        assert handed.groups() == (str(len(content)), f"{fnv1a(content):016x}")
        machine.wait_for_log(rf"inet-check: failure texts {UP_TO_DATE_TEXTS}$", timeout=120)
        machine.wait_for_log(r"inet-check: done", timeout=120)
        machine.wait_for_exit(timeout=120)
    assert machine.usb_files()[f"K{NEWEST}.CAP"] == content
    # Nothing leased: the board spoke from the address that was typed.
    assert tshark(machine.pcap, "bootp", "ip.src") == [], "a DHCP exchange"
    sources = tshark(machine.pcap, "http.request", "ip.src")
    assert sources and set(sources) == {FIXED_ADDRESS}, sources
