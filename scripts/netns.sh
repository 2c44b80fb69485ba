#!/usr/bin/env bash
# Runs a command inside a network namespace of its own in which only loopback is up, so that no
# test can send a packet or a name lookup off this machine.
#
#   scripts/netns.sh COMMAND [ARG...]
#
# Inside, a few addresses stand on loopback for tests that need the open web or a private network
# (a picture server "on the internet", a redirect's target in an office network); each is this
# machine's own there. MERCHORA_NETNS=1 tells a test that it runs inside. As root the namespace is
# made directly; otherwise through a user namespace where the machine allows it. Where neither can
# be made the script says so and runs the command as it is.
set -euo pipefail

# 198.51.100.7 and 203.0.113.9: documentation ranges standing for open-web hosts; 10.1.2.3: an
# office network; 169.254.169.254: a cloud's metadata address.
MERCHORA_NETNS_ADDRESSES="198.51.100.7 203.0.113.9 10.1.2.3 169.254.169.254"
export MERCHORA_NETNS_ADDRESSES

if [ "${MERCHORA_NETNS:-}" = 1 ]; then
  exec "$@"
fi

inside() {
  ip link set lo up
  local a
  for a in $MERCHORA_NETNS_ADDRESSES; do ip addr add "$a/32" dev lo; done
  # Only loopback may be up: anything else would let a packet out.
  if ip -o link show up | awk -F': ' '{print $2}' | grep -qv '^lo$'; then
    echo "netns.sh: an interface other than lo is up inside the namespace" >&2
    exit 97
  fi
  export MERCHORA_NETNS=1
  exec "$@"
}
export -f inside

if [ "$(id -u)" -eq 0 ] && unshare -n true 2>/dev/null; then
  exec unshare -n bash -c 'inside "$@"' netns "$@"
elif unshare -r -n true 2>/dev/null; then
  # A user namespace maps us to root inside, which is what adding addresses to lo needs.
  exec unshare -r -n bash -c 'inside "$@"' netns "$@"
fi
echo "netns.sh: no network namespace can be made here; the command runs with the machine's network" >&2
exec "$@"
