# Shared steps of ./run. Sourced, not executed.

# What the build, the tests and the demo use. scripts/check-build-packages.sh (run by CI) finds a
# header or library the build reads from a package that is not here nor pulled in by one that is.
KORVA_PACKAGES=(build-essential cmake ninja-build ccache pkg-config clang
  qt6-base-dev qt6-l10n-tools qt6-translations-l10n libgl-dev libsqlite3-dev libxlsxwriter-dev
  zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-liberation poppler-utils unzip
  libintelrdfpmath-dev locales libpq-dev postgresql-15)

# The demo runs as a Brazilian workstation does.
KORVA_DEMO_LOCALE=pt_BR.UTF-8

korva_setup() {
  local missing=()
  for p in "${KORVA_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}"
  fi
  korva_locale "$KORVA_DEMO_LOCALE"
}

# Generates a locale that the system lacks, the Debian way (locale.gen), so that upgrades keep it.
korva_locale() {
  local name=$1
  local short=${name%%.*}.utf8
  locale -a 2>/dev/null | grep -qix "$short" && return 0
  if ((EUID != 0)); then
    echo "note: locale $name is missing; as root, ./run generates it" >&2
    return 0
  fi
  echo "generating locale: $name"
  sed -i "s/^# *\($name UTF-8\)\$/\1/" /etc/locale.gen
  grep -qx "$name UTF-8" /etc/locale.gen || echo "$name UTF-8" >>/etc/locale.gen
  locale-gen >/dev/null
}

korva_build_dir() {
  if [[ "${KORVA_SANITIZE:-0}" == 1 ]]; then echo build-asan; else echo build; fi
}

korva_build() {
  local dir; dir=$(korva_build_dir)
  # Paths relative to the checkout, so a fresh clone elsewhere still hits the compiler cache.
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
  local san=OFF
  [[ "${KORVA_SANITIZE:-0}" == 1 ]] && san=ON
  cmake -S . -B "$dir" -G Ninja -DKORVA_SANITIZE=$san >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}

korva_demo() {
  local db=build/demo.db
  rm -f "$db" "$db-wal" "$db-shm" "$db.deployment.ini"
  # The module follows the workstation's national-language settings; the demo's are Brazilian.
  # Set for the host alone: this shell started before ./run could generate the locale, and glibc
  # does not look for it again in a running process.
  local host=(env "LC_ALL=$KORVA_DEMO_LOCALE" build/bin/korva-host)
  "${host[@]}" init-db "$db" --demo
  if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    # As the ERP opens it: the balance sheet window, modal, on the demo company.
    "${host[@]}" run "$db" --company 1
  else
    # No screen: the parameter set whose expected balance sheet docs/demo-data.md works out by
    # hand, printed to a PDF; the command names the file and the balance result.
    "${host[@]}" balance-sheet "$db" --company 1 --local-company 0 \
      --from 2025-01-01 --to 2025-06-30 --base-date 2025-07-15 --warehouses 4,8 \
      --pdf build/demo-balance-sheet.pdf
  fi
}

# Starts a throwaway PostgreSQL cluster for the backend tests and exports KORVA_TEST_PG, its
# connection string; the cluster is stopped and removed when the shell exits, whatever the tests
# did. A cluster that cannot start fails the run: those tests are never skipped in silence.
korva_test_cluster() {
  KORVA_PG_ROOT=$(mktemp -d "${TMPDIR:-/tmp}/korva-pg.XXXXXX")
  chmod 0755 "$KORVA_PG_ROOT"
  trap 'scripts/pg-cluster.sh stop "$KORVA_PG_ROOT/cluster"; rmdir "$KORVA_PG_ROOT" 2>/dev/null || true' EXIT
  if ! KORVA_TEST_PG=$(scripts/pg-cluster.sh start "$KORVA_PG_ROOT/cluster"); then
    echo "error: the PostgreSQL cluster for the tests did not start (see above)" >&2
    return 1
  fi
  export KORVA_TEST_PG
}

korva_test() {
  local dir; dir=$(korva_build_dir)
  korva_test_cluster
  export QT_QPA_PLATFORM=offscreen
  if [[ "${KORVA_SANITIZE:-0}" == 1 ]]; then
    export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  fi
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" ${KORVA_CTEST_ARGS:-}
}
