#!/usr/bin/env bash
# Proves that scripts/test.sh works on a fresh machine: makes a minimal Debian 12 root with
# debootstrap, clones this repository (its committed HEAD) into it and runs scripts/test.sh there as
# root, with the stage timings in the output. Needs root and debootstrap on the host.
#   scripts/fresh-root-check.sh [ROOT_DIR]     (default /var/tmp/vozizu-fresh-root; removed first)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

root="${1:-/var/tmp/vozizu-fresh-root}"
[ "$(id -u)" -eq 0 ] || die "run as root"
command -v debootstrap >/dev/null || die "debootstrap is not installed (apt-get install debootstrap)"

mounted=()
cleanup() {
  local i
  for (( i = ${#mounted[@]} - 1; i >= 0; i-- )); do umount -l "${mounted[$i]}" 2>/dev/null || true; done
}
trap cleanup EXIT
mount_into() { mount "$@"; mounted+=("${@: -1}"); }

# The mirror the host already uses for bookworm main.
mirror="$(apt-get indextargets --format '$(REPO_URI)' 'Created-By: Packages' 'Release: bookworm' 'Component: main' | head -n 1)"
[ -n "$mirror" ] || die "no apt source for bookworm main on the host"

rm -rf "$root"
start=$SECONDS
log "debootstrap bookworm into $root"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 \
  || { tail -n 30 "$root.debootstrap.log"; die "debootstrap failed"; }
log "debootstrap: $(( SECONDS - start )) s"

git clone -q "$VOZIZU_ROOT" "$root/src"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount_into -t proc proc "$root/proc"
mount_into --rbind /sys "$root/sys"
mount_into --rbind /dev "$root/dev"
mount_into -t tmpfs tmpfs "$root/tmp"

start=$SECONDS
log "scripts/test.sh inside the fresh root"
status=0
chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  LANG=C.UTF-8 /bin/bash -c 'cd /src && time scripts/test.sh && time scripts/test.sh' || status=$?
log "fresh-root run: $(( SECONDS - start )) s, exit status $status"
exit "$status"
