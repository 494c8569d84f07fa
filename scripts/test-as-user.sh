#!/usr/bin/env bash
# Runs the tests that need an ordinary user (their names hold "AsUser"; as
# root they skip, since no file mode stops root) in the given build folders
# (default: build-asan build-rel) as the unprivileged user vemo-test. Run as
# root; scripts/test.sh runs it after the whole suite.
#
# The machine is left as it was found, even when the script is killed (kill
# -9 too) at any moment: no mode, owner or user of it changes, and nothing
# is written to its disks. The script becomes a mount and process namespace
# of its own at once, and everything it makes lives there: a memory file
# system (tmpfs) mounted in the namespace alone holds copies of the sources
# (fixtures, examples) and of the builds' test programs, owned by the user,
# and its settings, data and temporary files. The copies stand at the
# checkout's own path, which the test programs name; a folder on the way to
# the checkout that the user may not pass is covered there by one that holds
# only that way. Where vemo-test is no user of the machine, it is one in the
# namespace alone. When the script ends, or is killed, the namespace ends:
# every process the user started, every mount and the memory file system
# with all it holds.
set -euo pipefail
cd "$(dirname "$0")/.."
umask 022

if [ "${1:-}" != --in-namespace ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "$0: run as root" >&2
        exit 1
    fi
    if ! unshare --mount --pid --fork --mount-proc true; then
        echo "$0: cannot make a mount and process namespace (root with CAP_SYS_ADMIN needed)" >&2
        exit 1
    fi
    [ $# -gt 0 ] || set -- build-asan build-rel
    # This very process becomes the namespace's keeper, so that killing the
    # script kills it; --kill-child then ends the namespace with it. The
    # mounts made in the namespace are its own (unshare makes them private).
    exec unshare --mount --pid --fork --kill-child --mount-proc \
        "$PWD/scripts/$(basename "$0")" --in-namespace "$@"
fi

# In the namespace, as root.
shift
user=vemo-test
checkout="$(pwd -P)"

# The memory file system that holds everything the script makes, mounted on
# a folder of the machine that the checkout is not in (it hides that
# folder's files in the namespace only).
tmp=""
for place in /tmp /mnt /dev/shm; do
    case "$checkout/" in "$place"/*) continue ;; esac
    if [ -d "$place" ] && [ ! -L "$place" ]; then
        tmp="$place"
        break
    fi
done
[ -n "$tmp" ] || { echo "$0: no folder to mount the test folder on" >&2; exit 1; }
mount -t tmpfs -o mode=0755 vemo-test "$tmp"

if ! getent passwd "$user" >/dev/null; then
    # A system id that is neither a user's nor a group's.
    id=999
    while getent passwd "$id" >/dev/null || getent group "$id" >/dev/null; do
        id=$((id - 1))
        [ "$id" -gt 100 ] || { echo "$0: no free system id for $user" >&2; exit 1; }
    done
    gid="$( (getent group "$user" || true) | cut -d: -f3)"
    cp /etc/passwd "$tmp/passwd"
    cp /etc/group "$tmp/group"
    if [ -z "$gid" ]; then
        gid="$id"
        echo "$user:x:$gid:" >>"$tmp/group"
    fi
    echo "$user:x:$id:$gid:VEMO tests:/nonexistent:/usr/sbin/nologin" >>"$tmp/passwd"
    mount --bind "$tmp/passwd" /etc/passwd
    mount --bind "$tmp/group" /etc/group
fi

# The highest folder on the way to the checkout that the user may not pass;
# the checkout itself when the user may pass them all.
cover="$checkout"
up=""
IFS=/ read -ra parts <<<"${checkout#/}"
for part in "${parts[@]}"; do
    up="$up/$part"
    [ "$up" != "$checkout" ] || break
    if ! runuser -u "$user" -- test -x "$up"; then
        cover="$up"
        break
    fi
done

# The view stands for the covered folder, copy for the checkout in it.
view="$tmp/view"
copy="$view${checkout#"$cover"}"
mkdir -p "$copy"
# The sources the tests read (fixtures, examples, the README), without the
# history and the builds; of each build what ctest and the test programs
# use, not the objects.
tar -C "$checkout" --exclude=./.git --exclude='./build*' -cf - . | tar -C "$copy" -xf -
for dir; do
    tar -C "$checkout" --exclude=CMakeFiles --exclude='*.a' --exclude=Testing -cf - "$dir" |
        tar -C "$copy" -xf -
done
# A folder of the user's own for its temporary files, settings and data.
home="$view/.vemo-test-home"
mkdir -p "$home/tmp" "$home/config" "$home/data" "$home/home" "$home/run"
chmod 700 "$home/run"
chown -R "$user:" "$copy" "$home"
mount --bind "$view" "$cover"
home="$cover/.vemo-test-home"

cd "$checkout"
status=0
for dir; do
    echo "Tests of $dir that need an ordinary user, as $user"
    runuser -u "$user" -- env TMPDIR="$home/tmp" HOME="$home/home" \
        XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run" \
        ctest --test-dir "$dir" -R AsUser --no-tests=error --output-on-failure \
        --parallel "$(nproc)" || status=1
done
exit "$status"
