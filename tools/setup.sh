#!/usr/bin/env bash
# Installs everything the build needs on a fresh Debian 12 machine. Safe to run again, and offline
# once everything is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
apt_install() {
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "$@"
}
packages=$(sed 's/#.*//' tools/apt-packages.txt | tr -s ' \n' ' ')
missing=$(dpkg-query -W -f='${Status} ${Package}\n' $packages 2>/dev/null | grep -v '^install ok installed' | awk '{print $NF}' || true)
# dpkg-query prints nothing for packages it has never heard of; count those as missing too.
for p in $packages; do dpkg-query -W "$p" >/dev/null 2>&1 || missing="$missing $p"; done
if [ -n "${missing// /}" ]; then apt_install $packages; fi
# Debian's nodejs comes without npm; a Node.js that brings its own npm must keep it (Debian's npm
# package conflicts with it), so npm is installed only where there is none.
command -v npm >/dev/null 2>&1 || apt_install npm
# The addons build against Node-API's headers: Debian keeps them in libnode-dev (npm brings it).
[ -f /usr/include/node/node_api.h ] || apt_install libnode-dev
# npm ci reinstalls node_modules from the registry on every run; a copy of the lockfile kept beside
# the packages it installed says they are still the ones the lockfile asks for.
for dir in addons/*/; do
  lock="$dir/package-lock.json" installed="$dir/node_modules/.installed-package-lock.json"
  [ -f "$lock" ] || continue
  cmp -s "$lock" "$installed" && continue
  (cd "$dir" && npm ci --no-audit --no-fund --silent)
  cp "$lock" "$installed"
done
