#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, only those still missing, and
# keeps a copy of Wine's own fonts for the test setup that has them.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)

# wine64 makes the 64-bit prefix the tests run the installer in under WoW64.
packages=(cmake ninja-build g++ googletest libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
          clang-format g++-mingw-w64-i686 wine wine32:i386 wine64 xvfb xdotool imagemagick)
packages+=(libtomlplusplus-dev)  # tarnwick-pack reads recipes with toml++

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if ! dpkg --print-foreign-architectures | grep -qx i386; then as_root dpkg --add-architecture i386; fi
  as_root apt-get update -qq
  as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The tests run the wizard with and without Wine's own fonts (fonts-wine), so the system keeps
# to the one it has; when that is without them, the setup with them takes them from a copy of
# the package's files in build/wine-fonts, fetched once.
fonts=$ROOT/build/wine-fonts
if ! compgen -G "/usr/share/wine/fonts/*.ttf" >/dev/null && ! compgen -G "$fonts/*.ttf" >/dev/null; then
  echo "Fetching Wine's own fonts into $fonts"
  download=$(mktemp -d)
  trap 'rm -rf "$download"' EXIT
  (cd "$download" && { apt-get download fonts-wine >/dev/null 2>&1 ||
    { as_root apt-get update -qq && apt-get download fonts-wine >/dev/null; }; })
  dpkg-deb -x "$download"/fonts-wine_*.deb "$download/files"
  mkdir -p "$fonts"
  cp "$download"/files/usr/share/wine/fonts/* "$fonts"/
fi
