# Shared by scripts/play, scripts/test and scripts/bench: install what is missing, configure, build.
# shellcheck shell=bash

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# The packages of the lists given (files under scripts/; packages.txt when none is given) that are
# not installed.
missing_packages() {
  local pkg
  local lists=("${@:-packages.txt}")
  (cd "$repo_root/scripts" && cat "${lists[@]}") | grep -Ev '^\s*(#|$)' | while read -r pkg; do
    dpkg-query -W -f='${Status}\n' "$pkg" 2>/dev/null | grep -q '^install ok installed' || echo "$pkg"
  done
}

ensure_packages() {
  local missing
  missing="$(missing_packages "$@" | tr '\n' ' ')"
  missing="${missing% }"
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Pondro needs these Debian packages. Install them with:" >&2
    echo "  sudo apt-get install -y $missing" >&2
    exit 1
  fi
  echo "Installing: $missing"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
}

# The machine's cores, at most 8: past that a build gains little and a compile of the heavier
# sources can take a gigabyte of memory each.
build_jobs() {
  local cores
  cores="$(nproc)"
  echo $((cores < 8 ? cores : 8))
}

build_preset() {
  local preset="$1"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(build_jobs)"
}
