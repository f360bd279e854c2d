#!/bin/sh
# Installs whatever packages.txt names that this Debian machine lacks, then the glTF
# validator that the model tests run, into tools/node_modules.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)

# The validator's version is fixed, so every machine checks the models by the same rules.
validator=gltf-validator@2.0.0-dev.3.10

# True when the package, or an installed package that provides it (a Node.js build that
# carries its own npm provides "npm"), is installed.
have() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed" && return 0
  dpkg-query -W -f='${db:Status-Abbrev}|${Provides}\n' 2>/dev/null |
    awk -F'|' -v want="$1" '$1 ~ /^ii/ {
        n = split($2, names, ",")
        for (i = 1; i <= n; i++) {
          name = names[i]
          sub(/\(.*/, "", name)
          gsub(/[ \t]/, "", name)
          if (name == want) found = 1
        }
      }
      END { exit found ? 0 : 1 }'
}

missing=""
for pkg in $(grep -v '^#' "$root/packages.txt"); do
  have "$pkg" || missing="$missing $pkg"
done
if [ -n "$missing" ]; then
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
fi

modules="$root/tools/node_modules"
if [ ! -f "$modules/gltf-validator/package.json" ] ||
   ! grep -q "\"version\": \"${validator#*@}\"" "$modules/gltf-validator/package.json"; then
  echo "installing $validator"
  # No package file and no lock file: the one package lands in tools/node_modules.
  npm install --prefix "$root/tools" --no-save --no-package-lock --no-audit --no-fund "$validator"
fi
