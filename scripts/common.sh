# Shared by scripts/demo, scripts/test and scripts/bench.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# install_packages <list file>...: installs the Debian packages that are missing (as root), or
# prints the apt-get line to run and stops.
install_packages() {
  local missing=()
  local pkg
  for list in "$@"; do
    while read -r pkg; do
      [[ -z "$pkg" || "$pkg" == \#* ]] && continue
      if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
      fi
    done <"$list"
  done
  if ((${#missing[@]} == 0)); then
    return 0
  fi
  if [[ "$(id -u)" == 0 ]]; then
    echo "installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "missing Debian packages; run as root:"
    echo "  apt-get install -y ${missing[*]}"
    exit 1
  fi
}

# configure_and_build <build dir> <cmake options>...
configure_and_build() {
  local dir="$1"
  shift
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  # No new compile starts while the machine is already busier than its cores (other builds on a
  # shared machine); each compile of the sanitizer build takes about half a gigabyte.
  cmake --build "$dir" -j"$(nproc)" -- -l"$(nproc)"
}
