# Shared by setup.sh and test.sh: install the Debian packages listed in
# scripts/packages.txt that are missing. Fast when all are there: it only
# asks dpkg, and apt runs (through sudo when not root) only for what is
# missing.

bm_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

bm_missing_packages() {
  local pkg
  while read -r pkg; do
    pkg=${pkg%%#*}
    pkg=$(echo "$pkg" | tr -d '[:space:]')
    [ -n "$pkg" ] || continue
    if ! dpkg-query -W -f='${Status}\n' "$pkg" 2>/dev/null | grep -q '^install ok installed$'; then
      echo "$pkg"
    fi
  done <"$bm_root/scripts/packages.txt"
}

bm_install_missing() {
  local missing
  missing=$(bm_missing_packages | sort -u | tr '\n' ' ')
  [ -n "${missing// /}" ] || return 0
  if ! command -v apt-get >/dev/null 2>&1; then
    echo "Missing packages: $missing" >&2
    echo "Install them with your system's package manager, then run this again." >&2
    return 1
  fi
  local -a as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "Missing packages: $missing (run as root or install sudo)" >&2
      return 1
    fi
    as_root=(sudo)
  fi
  echo "Installing: $missing" >&2
  # shellcheck disable=SC2086
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q &&
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get install -y -q --no-install-recommends $missing
}

bm_jobs() { nproc 2>/dev/null || echo 2; }
