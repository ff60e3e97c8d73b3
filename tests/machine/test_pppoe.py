"""PPPoE on the board's NIC against the peer guest's concentrator (Debian's pppoe-server and pppd): with PAP and with
CHAP the board gets its address and DNS server over PPP, and through the board's shim under the IP stack resolves the
update host, picks the newest image from the index and fetches it byte for byte. A wrong password and a link with no
concentrator each end in bounded time with their own status, and the password appears in no log, neither as text nor
as hex. tshark reads back the frames that the board sent."""

from qmp import Machine, build_dir
from net.peer import PEER_ADDRESS, UPDATE_HOST, Peer
from net.pppoe_peer import PPP_REMOTE, SERVICE_NAME, PppoeConcentrator
from test_net import FAILURE_BOUND, FOLDER, NEWEST, fnv1a, image_content, peer_files, tshark

# The account that the check driver dials with; its wrong password is another text.
USER = "kestrelon"
PASSWORD = "Dial-4-Update"


def check_driver():
    return build_dir() / "firmware" / "PppCheck.efi"


def assert_password_unlogged(*logs):
    forms = [PASSWORD, PASSWORD.encode().hex(), PASSWORD.encode().hex().upper(),
             " ".join(f"{byte:02x}" for byte in PASSWORD.encode()), " ".join(f"{byte:02X}" for byte in PASSWORD.encode())]
    for log in logs:
        for form in forms:
            assert form not in log, form


def dial_fetch_and_refuse(folder, authentication):
    content = image_content(NEWEST)
    concentrator = PppoeConcentrator(authentication, USER, PASSWORD)
    with Peer(folder, peer_files(folder), services=[concentrator]) as peer:
        with Machine(folder, kernel=check_driver(), network=peer.netdev(), lifetime=900) as machine:
            machine.wait_for_log(rf"ppp-check: account: address {PPP_REMOTE}, DNS server {PEER_ADDRESS}$", timeout=300)
            machine.wait_for_log(rf"ppp-check: account: resolved {UPDATE_HOST} to {PEER_ADDRESS}$", timeout=120)
            machine.wait_for_log(rf"ppp-check: account: offered version {NEWEST}$", timeout=120)
            unpacked = machine.wait_for_log(r"ppp-check: account: unpacked (\S+), (\d+) bytes, checksum ([0-9a-f]{16})$",
                                            timeout=300)
            assert unpacked.groups() == (f"K{NEWEST}.CAP", str(len(content)), f"{fnv1a(content):016x}")
            refused = machine.wait_for_log(r"ppp-check: wrong password: dialled: (.*)$", timeout=FAILURE_BOUND)
            assert refused.group(1) == "Invalid Parameter"
            machine.wait_for_log(r"ppp-check: done", timeout=FAILURE_BOUND)
            machine.wait_for_exit(timeout=FAILURE_BOUND)
        assert_password_unlogged(machine.log(), machine.serial())

    pcap = machine.pcap
    service = tshark(pcap, "pppoe.code == 0x09", "pppoed.tags.service_name")
    assert service and all(line == SERVICE_NAME for line in service), service
    # The update's requests left as IP inside PPP inside session frames, from the address that PPP gave.
    gets = tshark(pcap, "pppoes && http.request", "ip.src", "http.request.uri", "http.host")
    assert f"{PPP_REMOTE}\t/index.txt\t{UPDATE_HOST}" in gets, gets
    assert f"{PPP_REMOTE}\t/{FOLDER}/K{NEWEST}.zip\t{UPDATE_HOST}" in gets, gets
    # No IP left the board bare while it was dialled in, and its ARP was answered by the shim, not sent.
    assert not tshark(pcap, f"!pppoes && ip.src == {PPP_REMOTE}", "frame.number")
    assert not tshark(pcap, f"arp.src.proto_ipv4 == {PPP_REMOTE}", "frame.number")


def test_pap_dials_and_fetches_the_update_and_a_wrong_password_is_refused(folder):
    dial_fetch_and_refuse(folder, "pap")


def test_chap_dials_and_fetches_the_update_and_a_wrong_password_is_refused(folder):
    dial_fetch_and_refuse(folder, "chap")


def test_no_concentrator_ends_the_dial_in_bounded_time(folder):
    with Peer(folder, peer_files(folder)) as peer:
        with Machine(folder, kernel=check_driver(), network=peer.netdev(), lifetime=900) as machine:
            for label in ("account", "wrong password"):
                dialled = machine.wait_for_log(rf"ppp-check: {label}: dialled: (.*)$", timeout=300)
                assert dialled.group(1) == "Unsupported"
            machine.wait_for_log(r"ppp-check: done", timeout=FAILURE_BOUND)
            machine.wait_for_exit(timeout=FAILURE_BOUND)
        assert_password_unlogged(machine.log(), machine.serial())
    # The board asked, and nobody offered.
    assert tshark(machine.pcap, "pppoe.code == 0x09", "frame.number")
    assert not tshark(machine.pcap, "pppoe.code == 0x07", "frame.number")
