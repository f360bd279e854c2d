#!/bin/sh
# Installs whatever packages.txt names that this Debian machine lacks.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
missing=""
for pkg in $(grep -v '^#' "$root/packages.txt"); do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $pkg"
  fi
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  # A fresh system may have no sudo yet: say what to do instead of failing on it.
  if ! command -v sudo >/dev/null 2>&1; then
    echo "installing packages takes root and this system has no sudo: run tools/setup.sh as root" >&2
    exit 1
  fi
  sudo=sudo
fi
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $missing
