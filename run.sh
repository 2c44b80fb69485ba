#!/usr/bin/env bash
# Starts Merchora. On a fresh Debian 12 machine it first installs the missing packages (as
# root; otherwise it prints the apt-get line to run as root and stops) and builds the program
# optimised.
#
# Where it runs: when $MERCHORA_HOME (default ~/.local/share/merchora) holds a tbsystem.ini
# with a [gateway] section, Merchora runs in that folder and talks to the marketplace named
# there. Otherwise it runs in ~/.local/share/merchora-demo against the demo marketplace,
# `fake_gateway --demo`, started here on 127.0.0.1 and stopped when Merchora ends.
#
# Without a display, or with --check, the offscreen check runs instead: the same start-up
# against the demo marketplace in a fresh folder of its own, then a seller's day through the
# program's windows (download, lists, editor, upload, publish, package, then the batch editor,
# custom CSV, picture tools, timed services and fission), with pictures of every window; it
# prints "check: OK" or names the step that failed.
#
# With --items N the demo marketplace holds a shop of N items (50000: a big shop for trying
# long lists), in a demo folder of its own, ~/.local/share/merchora-demo-N.
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
source scripts/deps.sh

usage() { echo "usage: $0 [--check | --items N]" >&2; exit 2; }
CHECK=0
ITEMS=""
while (($#)); do
  case "$1" in
    --check) CHECK=1 ;;
    --items) [[ "${2:-}" =~ ^[1-9][0-9]{0,5}$ ]] || usage; ITEMS=$2; shift ;;
    *) usage ;;
  esac
  shift
done
# The check walks the small demo shop's day; the item count is for trying the demo by hand.
if ((CHECK)) && [ -n "$ITEMS" ]; then usage; fi

# ---- packages ------------------------------------------------------------------------------
missing=()
for p in "${MERCHORA_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Merchora needs these Debian packages. Run as root, then start ./run.sh again:"
    echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
    exit 1
  fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Run by sudo: root's part (the packages) is done; the build and the program belong to the
# user who called sudo, never to root inside that user's checkout.
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
  exec sudo -u "$SUDO_USER" -H \
    --preserve-env=DISPLAY,WAYLAND_DISPLAY,XAUTHORITY,XDG_RUNTIME_DIR,MERCHORA_HOME,MERCHORA_RUN_BUILD_DIR,JOBS \
    -- "$ROOT/run.sh" "$@"
fi

# ---- build (optimised) -----------------------------------------------------------------------
BUILD_DIR=${MERCHORA_RUN_BUILD_DIR:-$ROOT/build-release}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMERCHORA_SANITIZE=OFF \
  -DMERCHORA_TESTS=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}" --target merchora upverk merchora_check fake_gateway

# A copy replaces the old file by rename, so a copy that is running keeps its own file.
install_binary() {  # source, target folder
  local target="$2/$(basename "$1")"
  mkdir -p "$2"
  cp "$1" "$target.new.$$"
  mv -f "$target.new.$$" "$target"
}
BIN=$BUILD_DIR/bin
for b in app/merchora app/upverk app/merchora_check tests/fakes/fake_gateway; do
  install_binary "$BUILD_DIR/$b" "$BIN"
done

has_display() { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }

if [ -n "$ITEMS" ] && ! has_display; then
  echo "--items opens the demo shop in the program's window: it needs a display." >&2
  exit 1
fi
if ((CHECK)) || ! has_display; then
  ((CHECK)) || echo "No display: running the offscreen check."
  exec "$BIN/merchora_check"
fi

# ---- the seller's own marketplace ---------------------------------------------------------------
HOME_DIR=${MERCHORA_HOME:-$HOME/.local/share/merchora}
if [ -f "$HOME_DIR/tbsystem.ini" ] && grep -qi '^\[gateway\]' "$HOME_DIR/tbsystem.ini"; then
  if [ -n "$ITEMS" ]; then
    echo "--items is for the demo marketplace; $HOME_DIR names a marketplace of its own." >&2
    exit 2
  fi
  # The updater goes beside the program, which starts it from its own folder.
  install_binary "$BIN/upverk" "$HOME_DIR"
  install_binary "$BIN/merchora" "$HOME_DIR"
  exec "$HOME_DIR/merchora"
fi

# ---- the demo marketplace ---------------------------------------------------------------------
# A shop of another size keeps its own folder, so its items never mix with the small shop's.
DEMO_DIR=$HOME/.local/share/merchora-demo${ITEMS:+-$ITEMS}
install_binary "$BIN/upverk" "$DEMO_DIR"
install_binary "$BIN/merchora" "$DEMO_DIR"
FAKE_OUT=$(mktemp)
"$BIN/fake_gateway" --demo ${ITEMS:+--items "$ITEMS"} >"$FAKE_OUT" &
FAKE_PID=$!
trap 'kill "$FAKE_PID" 2>/dev/null || true; rm -f "$FAKE_OUT"' EXIT
trap 'exit 130' INT TERM HUP
PORT=""
# A big shop takes some seconds to make.
for _ in $(seq 1 600); do
  PORT=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$FAKE_OUT")
  [ -n "$PORT" ] && break
  kill -0 "$FAKE_PID" 2>/dev/null || { echo "fake_gateway --demo did not start" >&2; exit 1; }
  sleep 0.1
done
[ -n "$PORT" ] || { echo "fake_gateway --demo printed no port" >&2; exit 1; }
BASE="http://127.0.0.1:$PORT"

# The demo folder's settings point at this run's demo marketplace and the maker's servers
# beside it (the version notice names this build, so no upgrade is offered); other sections
# stay.
INI=$DEMO_DIR/tbsystem.ini
touch "$INI"
chmod 600 "$INI"
for section in gateway update; do
  sed -i "/^\[$section\]/,/^\[/{/^\[$section\]/d;/^\[/!d}" "$INI"
done
{
  echo "[gateway]"
  for k in relay_host0 relay_host1 relay_host2 fixed_host kep_host mock_host; do echo "$k=127.0.0.1"; done
  for k in port https_port mock_port; do echo "$k=$PORT"; done
  echo "authorize_url=$BASE/authorize"
  echo "redirect_url=$BASE/maker/authcode"
  echo "[update]"
  echo "noticeurl=$BASE/soft/soft_version_20250321.xml"
  echo "updatelisturl=$BASE/soft/update/filelist.xml"
  echo "stoppictureurl=$BASE/soft/stop.gif"
  echo "counterurl=$BASE/count.asp"
} >>"$INI"

# The demo marketplace speaks plain http on loopback, which [system] https=0 chooses (the
# program speaks https by default), and serves its pictures there, which
# allow_loopback_pictures=1 lets the program fetch; the seller's other [system] keys stay.
if grep -q '^\[system\]' "$INI"; then
  sed -i '/^\[system\]/,/^\[/{/^https=/d;/^allow_loopback_pictures=/d}' "$INI"
  sed -i '/^\[system\]/a https=0\nallow_loopback_pictures=1' "$INI"
else
  printf '[system]\nhttps=0\nallow_loopback_pictures=1\n' >>"$INI"
fi

echo "Demo marketplace on $BASE (the demo seller 江南小铺掌柜)."
echo "Without a browser, open this authorisation address to get a code:"
echo "  $BASE/authorize?response_type=code&client_id=24816001&redirect_uri=$BASE/maker/authcode&state=1&view=web"
"$DEMO_DIR/merchora"
