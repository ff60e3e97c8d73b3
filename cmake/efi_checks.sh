#!/usr/bin/env bash
# The checks that an image must pass before it is converted. Each fails the build with a message that names the fault.
#   efi_checks.sh library-symbols NM OUTPUT ARCHIVE...     lists the symbols that the archives define
#   efi_checks.sh syscalls OBJDUMP ELF                     no system call instruction may remain in an image
#   efi_checks.sh library-references NM SYMBOLS UNITS IMAGE_DIR OBJECT...
#       only the units listed in the file UNITS (source paths from the top, one a line) may refer to a symbol in
#       SYMBOLS that no object of the image defines itself. IMAGE_DIR is where the image's own sources lie.
set -euo pipefail
export LC_ALL=C

command=$1
shift
case "$command" in
library-symbols)
  nm=$1 output=$2
  shift 2
  "$nm" --defined-only --extern-only --format=just-symbols "$@" 2>/dev/null | grep -v ':$' | sort -u >"$output.tmp"
  mv "$output.tmp" "$output"
  ;;

syscalls)
  objdump=$1 elf=$2
  # The functions that hold one, from the disassembly.
  found=$("$objdump" -d --no-show-raw-insn "$elf" | awk '
    /^[0-9a-f]+ <.*>:$/ { function_name = $2 }
    $2 == "syscall" || $2 == "sysenter" || ($2 == "int" && $3 == "$0x80") { print function_name }' | sort -u)
  if [ -n "$found" ]; then
    echo "error: $(basename "$elf") holds system call instructions, which no firmware image may. They are in:" >&2
    echo "$found" | tr -d '<>:' | sed 's/^/  /' >&2
    echo "Give the runtime its own definition of the C library function that brought them in." >&2
    exit 1
  fi
  ;;

library-references)
  nm=$1 symbols=$2 units=$3 image_dir=$4
  shift 4
  ours=$(mktemp)
  library=$(mktemp)
  trap 'rm -f "$ours" "$library"' EXIT
  # What the image defines itself (memcpy, malloc, ...) is ours, even where an archive has a symbol of that name.
  "$nm" --defined-only --extern-only --format=just-symbols "$@" | sort -u >"$ours"
  comm -23 "$symbols" "$ours" >"$library"
  mapfile -t allowed <"$units"
  status=0
  for object in "$@"; do
    # The unit's path within its target, as CMake names objects: "<target>.dir/./<path>.cpp.o".
    unit=${object#*.dir/}
    unit=${unit#./}
    unit=${unit%.o}
    case "$object" in *_image_sources.dir/*) unit=$image_dir/$unit ;; esac
    skip=0
    for allowed_unit in "${allowed[@]}"; do
      [ "$unit" = "$allowed_unit" ] && skip=1
    done
    [ $skip -eq 1 ] && continue
    refs=$("$nm" --undefined-only --format=just-symbols "$object" | sort -u | comm -12 - "$library")
    if [ -n "$refs" ]; then
      echo "error: $unit calls into the libraries outside their wrappers: $(echo $refs)" >&2
      status=1
    fi
  done
  exit $status
  ;;

*)
  echo "efi_checks.sh: unknown check $command" >&2
  exit 2
  ;;
esac
