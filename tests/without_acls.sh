#!/bin/sh
# Runs a test program with its temp folder on a ramfs, a file system that keeps no ACLs, so
# that a test which needs none passes there too. Status 77 (skipped) where this user may not
# mount one.
set -u
if [ "$(id -u)" -ne 0 ] || ! unshare -m true 2>/dev/null; then
  echo "mounting a ramfs needs root and a mount namespace"
  exit 77
fi
exec unshare -m sh -c '
  dir=$(mktemp -d) || exit 1
  mount -t ramfs ramfs "$dir" || { rmdir "$dir"; exit 1; }
  TEST_TMPDIR="$dir/" TMPDIR="$dir" "$@"
  status=$?
  umount "$dir" && rmdir "$dir"
  exit $status' sh "$@"
