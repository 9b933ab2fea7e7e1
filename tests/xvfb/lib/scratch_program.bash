# Sourced by the whole-program scripts: a throw-away home, runtime and
# program folder, removed on exit. The program keeps its settings files
# beside the executable, so it runs from a copy, "$scratch/program/calvane".
# REQUIRES: calvane, the path of the binary to copy.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/run"
mkdir "$scratch/program"
cp "$calvane" "$scratch/program/calvane"
export HOME="$scratch" XDG_RUNTIME_DIR="$scratch/run"
export XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"
export XDG_DATA_HOME="$scratch/data"
# No GPU under Xvfb, and no background fetches that could wait on a network.
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --disable-background-networking ${QTWEBENGINE_CHROMIUM_FLAGS:-}"
export QT_LOGGING_RULES="qt.webenginecontext.info=false"
