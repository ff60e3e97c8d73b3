# The QEMU machine of the reference board, shared by ./run and the machine tests so that both start the same board.
# Source it, then `machine_args [--kernel EFI] [--usb IMAGE] [--flash IMAGE] [--disk IMAGE] [--processor a|b]
# [--boot-mode MODE] [--no-network | --netdev OPTIONS] VARS DEBUG_LOG` prints the command, one argument a line:
#   mapfile -t command < <(machine_args --kernel build/loader.efi state/vars.fd state/debug.log)
# The caller adds the display and the monitor. VARS is the machine's own writable copy of the firmware's variables.
# The NIC's network reaches nothing outside the guest. --no-network leaves the NIC out, for tests that go through
# the firmware's own boot menu, which would first try to boot over it. --netdev joins the NIC to another network
# than its own, given as QEMU's netdev options without the id (the machine tests' peer guest). --processor puts in the
# processor of a driver pair's family (the overclocking driver and the setup build's hooks act on it alone); without
# it the machine has QEMU's own processor, which neither pair recognises. With a processor comes the board's chipset
# behind the processor's bridge to it (1.2 for the first pair's, 1.3 for the second's): its USB controller at
# function 0 and its SATA controller at function 1, where --disk puts a disk on the first SATA port. --boot-mode
# hands the board's loader the boot mode to report (0x12 flash update, 0x20 recovery), decimal or 0x-hexadecimal.
# --flash gives the board its flash chip, a raw image of the firmware that the board's update driver reads and
# writes.

MACHINE_FIRMWARE=/usr/share/OVMF/OVMF_CODE_4M.fd
MACHINE_FIRMWARE_VARS=/usr/share/OVMF/OVMF_VARS_4M.fd
MACHINE_WIDTH=1024
MACHINE_HEIGHT=768
# Family 17h: models 10h-1Fh for the first pair, 70h-7Fh for the second.
MACHINE_PROCESSOR_A=qemu64,family=23,model=24
MACHINE_PROCESSOR_B=qemu64,family=23,model=113
# Where each processor's bridge to the chipset sits on bus 0.
MACHINE_CHIPSET_BRIDGE_A=0x1.0x2
MACHINE_CHIPSET_BRIDGE_B=0x1.0x3
MACHINE_DISK_MODEL="Orba SSD 480"

machine_args() {
  local kernel="" usb="" flash="" disk="" processor="" chipset="" bootmode="" network=1 netdev="user,restrict=on"
  while [ $# -gt 2 ]; do
    case "$1" in
      --kernel) kernel=$2; shift 2 ;;
      --usb) usb=$2; shift 2 ;;
      --flash) flash=$2; shift 2 ;;
      --disk) disk=$2; shift 2 ;;
      --processor)
        case "$2" in
          a) processor=$MACHINE_PROCESSOR_A; chipset=$MACHINE_CHIPSET_BRIDGE_A ;;
          b) processor=$MACHINE_PROCESSOR_B; chipset=$MACHINE_CHIPSET_BRIDGE_B ;;
          *) echo "machine_args: --processor takes a or b, not $2" >&2; return 2 ;;
        esac
        shift 2
        ;;
      --boot-mode) bootmode=$2; shift 2 ;;
      --no-network) network=0; shift ;;
      --netdev) netdev=$2; shift 2 ;;
      *) echo "machine_args: unknown option $1" >&2; return 2 ;;
    esac
  done
  [ $# -eq 2 ] || { echo "usage: machine_args [--kernel EFI] [--usb IMAGE] [--flash IMAGE] [--disk IMAGE] [--processor a|b] [--boot-mode MODE] [--no-network | --netdev OPTIONS] VARS DEBUG_LOG" >&2; return 2; }
  [ -z "$disk" ] || [ -n "$chipset" ] || { echo "machine_args: --disk needs --processor, whose chipset holds it" >&2; return 2; }
  local vars=$1 debug_log=$2

  printf '%s\n' qemu-system-x86_64 -M q35 -m 1024 \
    -drive "if=pflash,format=raw,unit=0,readonly=on,file=$MACHINE_FIRMWARE" \
    -drive "if=pflash,format=raw,unit=1,file=$vars" \
    -vga none -device "VGA,id=video,edid=on,xres=$MACHINE_WIDTH,yres=$MACHINE_HEIGHT,addr=0x1.0x0,multifunction=on" \
    -debugcon "file:$debug_log" \
    -device qemu-xhci,id=xhci \
    -device usb-tablet,bus=xhci.0,id=tablet,display=video
  if [ -n "$processor" ]; then
    printf '%s\n' -cpu "$processor" \
      -device "pcie-root-port,id=chipset,bus=pcie.0,addr=$chipset,chassis=1" \
      -device qemu-xhci,id=chipset-usb,bus=chipset,addr=0x0.0x0,multifunction=on \
      -device ich9-ahci,id=chipset-sata,bus=chipset,addr=0x0.0x1
  fi
  if [ -n "$disk" ]; then
    printf '%s\n' -drive "if=none,id=disk0,format=raw,file=$disk" \
      -device "ide-hd,bus=chipset-sata.0,drive=disk0,model=$MACHINE_DISK_MODEL"
  fi
  # The keyboard is the chipset's PS/2 one.
  if [ $network -eq 1 ]; then
    printf '%s\n' -netdev "$netdev,id=net0" -device virtio-net-pci,netdev=net0,romfile=
  else
    printf '%s\n' -nic none
  fi
  if [ -n "$usb" ]; then
    printf '%s\n' -drive "if=none,id=usbstick,format=raw,file=$usb" -device usb-storage,bus=xhci.0,drive=usbstick
  fi
  if [ -n "$flash" ]; then
    # QEMU has no flash part for the board's firmware: the board's update driver takes this raw disk for it.
    printf '%s\n' -drive "if=none,id=flashchip,format=raw,file=$flash" -device virtio-blk-pci,drive=flashchip
  fi
  if [ -n "$bootmode" ]; then
    # The name that the board's loader reads (board/loader/boot_mode.h).
    printf '%s\n' -fw_cfg "name=opt/kestrelon/boot-mode,string=$bootmode"
  fi
  if [ -n "$kernel" ]; then
    printf '%s\n' -kernel "$kernel"
  fi
}
