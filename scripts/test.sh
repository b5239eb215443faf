#!/usr/bin/env bash
# Installs what is missing, builds the normal and the sanitizer
# (AddressSanitizer + UndefinedBehaviorSanitizer) configurations and runs
# every test on both. Exits non-zero when a build or a test fails.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bm_install_missing

configure_and_build() { # folder, extra cmake arguments...
  local dir=$1
  shift
  cmake -S "$bm_root" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$(bm_jobs)"
}

configure_and_build "$bm_root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
configure_and_build "$bm_root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DBRINDLEMARK_SANITIZE=ON

# ---- database test server hook -------------------------------------------
# The database tests need a PostgreSQL server. with_database_server runs its
# command with a private server started before and stopped after it
# (scripts/with-postgres.sh); without that script the command runs as it is
# and those tests skip themselves.
with_database_server() {
  if [ -x "$bm_root/scripts/with-postgres.sh" ]; then
    "$bm_root/scripts/with-postgres.sh" "$@"
  else
    "$@"
  fi
}
# ---------------------------------------------------------------------------

status=0
with_database_server ctest --test-dir "$bm_root/build" --output-on-failure \
  -j "$(bm_jobs)" || status=1
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
with_database_server ctest --test-dir "$bm_root/build-asan" --output-on-failure \
  -j "$(bm_jobs)" || status=1
exit $status
