# Shared by scripts/run and scripts/test.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
OUT=${KW_OUT:-$ROOT/out}
JOBS=${KW_JOBS:-$(nproc)}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$ROOT}

kw_configure_and_build() {
  bash "$ROOT/scripts/setup"
  if [ ! -f "$OUT/build.ninja" ]; then
    cmake -S "$ROOT" -B "$OUT" -G Ninja "$@"
  fi
  cmake --build "$OUT" -j "$JOBS"
}
