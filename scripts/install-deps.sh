#!/usr/bin/env bash
# Installs the Debian 12 packages FenzSynth needs to build, run and test.
# Packages already present are skipped, so a second run costs only a dpkg query.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  qt6-base-dev qt6-httpserver-dev qt6-websockets-dev qt6-networkauth-dev
  librtaudio-dev libjack-jackd2-dev libasound2-dev
  libsndfile1-dev libsamplerate0-dev
  libavahi-client-dev libicu-dev zlib1g-dev
  fonts-liberation2 xdg-utils
  jackd2 xvfb xauth
  # The Wi-Fi transfer's web server is tested with a real HTTP client and a headless browser.
  curl chromium
  # The install test: the validators of the desktop entry and the MIME type, and the MIME database.
  desktop-file-utils libxml2-utils shared-mime-info
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: every package is present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null || command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "install-deps: these packages are missing and I cannot install them:" >&2
  echo "  ${missing[*]}" >&2
  echo "Run this script as root, or install sudo, or install the packages yourself." >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
# Another apt or dpkg (an unattended upgrade, a second terminal) may hold the package locks: wait
# for them rather than fail with apt's own error. DPkg::Lock::Timeout covers dpkg's lock; the
# package lists' lock that update takes is not waited for by apt itself, so update is retried.
APT=("${SUDO[@]}" apt-get -o DPkg::Lock::Timeout=600)
apt_update() {
  local deadline=$((SECONDS + 600)) out
  while ! out=$("${APT[@]}" update -q 2>&1); do
    if ! grep -q "Could not get lock" <<<"$out" || [ "$SECONDS" -ge "$deadline" ]; then
      echo "$out" >&2
      return 1
    fi
    sleep 5
  done
  echo "$out"
}
echo "install-deps: if another package manager holds the lock, waiting up to 10 minutes for it"
apt_update
# jackd2 asks about real-time priority; answer for it so the install never waits.
echo "jackd2 jackd/tweak_rt_limits boolean false" | "${SUDO[@]}" debconf-set-selections || true
"${APT[@]}" install -y -q --no-install-recommends "${missing[@]}"
