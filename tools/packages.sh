# Installs the Debian packages that the build, the machine and the tests need, when some are missing.
# Sourced by ./run and ./test.

SETUPUI_PACKAGES=(
  clang-19 lld-19 llvm-19 libclang-rt-19-dev clang-format-19 cmake ninja-build ccache libgtest-dev
  libcairo2-dev libpixman-1-dev libfreetype-dev libpng-dev zlib1g-dev liblzma-dev libbrotli-dev libmbedtls-dev musl-dev
  python3 qemu-system-x86 ovmf mtools dosfstools sbsigntool uefitool-cli
  fonts-wqy-microhei fonts-roboto fonts-inter python3-fonttools librsvg2-bin uthash-dev libjpeg-turbo-progs
  systemd-boot-efi busybox-static dnsmasq-base zip tshark ppp pppoe
)

packages_install() {
  local missing=()
  local package
  for package in "${SETUPUI_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    echo "Installing with sudo: ${missing[*]}"
    sudo=(sudo)
  else
    echo "Installing: ${missing[*]}"
  fi
  "${sudo[@]}" apt-get update -qq && DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
