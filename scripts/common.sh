# Shared by scripts/run and scripts/test.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
OUT=${KW_OUT:-$ROOT/out}
JOBS=${KW_JOBS:-$(nproc)}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$ROOT}
# Without these ccache refuses every file built with the precompiled wx header.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}

kw_configure_and_build() {
  bash "$ROOT/scripts/setup"
  if [ ! -f "$OUT/build.ninja" ]; then
    cmake -S "$ROOT" -B "$OUT" -G Ninja "$@"
  fi
  cmake --build "$OUT" -j "$JOBS"
}
