#!/usr/bin/env bash
# For maintainers: the README's two commands on a brand-new machine. Makes a
# minimal Debian 12 root (debootstrap --variant=minbase, git added) from the
# Debian mirror this machine's apt uses, clones the committed project into it and
# there runs, as a person new to the project would:
#   scripts/run.sh as an ordinary user, with nothing installed and no sudo: it must
#     refuse, saying what is missing and what to run as root;
#   scripts/test.sh as root, with no display: every test must pass;
#   scripts/run.sh as root, then as the ordinary user, against a virtual X server:
#     the window must open.
# Prints one line per command with its result and time, and the logs' folder.
# Takes many minutes. Runs as root; the work folder goes below $1 (default /var/tmp).
# The root is always cleaned up: its processes ended, everything mounted below it
# unmounted and checked, then deleted with rm --one-file-system; if anything is
# still mounted, it is left in place and the last line says so.
set -uo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
parent="${1:-/var/tmp}"
user=gm
path_inside=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
# Hang guards, in seconds: each command is expected to take far less.
test_guard=10800
window_guard=3600

if [ "$(id -u)" -ne 0 ]; then
	echo "check-fresh-machine.sh: must run as root (debootstrap, chroot and mounts)." >&2
	exit 1
fi
for program in debootstrap chroot findmnt; do
	if ! command -v "$program" >/dev/null; then
		echo "check-fresh-machine.sh: $program is missing; as root, run: apt-get install debootstrap util-linux coreutils" >&2
		exit 1
	fi
done

work="$(mktemp -d "$parent/gorm-fresh-XXXXXX")" || exit 1
case "$work" in
/*[!A-Za-z0-9_./-]* | [!/]*)
	echo "check-fresh-machine.sh: the work folder $work must be an absolute path of plain characters" >&2
	exit 1 ;;
esac
root="$work/root"
logs="$work/logs"
mkdir -p "$root" "$logs"
results=()
status=0

# The Debian mirror of this machine's bookworm sources (one-line or deb822 form).
debian_mirror() {
	local mirror
	mirror="$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
		awk '$1 == "deb" { i = 2; if ($2 ~ /^\[/) while ($i !~ /\]$/) i++; if ($2 ~ /^\[/) i++;
			if ($(i + 1) == "bookworm") { print $i; exit } }')"
	[ -n "$mirror" ] || mirror="$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
		awk 'BEGIN { RS = ""; FS = "\n" }
			{ uri = ""; suites = ""; types = ""
			  for (i = 1; i <= NF; i++) {
				if ($i ~ /^URIs:/) { uri = $i; sub(/^URIs:[ \t]*/, "", uri); sub(/[ \t].*/, "", uri) }
				if ($i ~ /^Suites:/) suites = " " $i " "
				if ($i ~ /^Types:/) types = " " $i " " }
			  if (uri != "" && suites ~ / bookworm / && types ~ / deb /) { print uri; exit } }')"
	echo "${mirror:-http://deb.debian.org/debian}"
}

# Records one command's result line and prints it.
report() {
	results+=("$1")
	echo "$1"
}

# Runs a command inside the root as root, with a clean environment.
as_root() {
	chroot "$root" /usr/bin/env -i HOME=/root PATH="$path_inside" LANG=C.UTF-8 bash -c "$1"
}

# Runs a command inside the root as the ordinary user, from its home.
as_user() {
	chroot --userspec="$user:$user" "$root" /usr/bin/env -i HOME="/home/$user" PATH=/usr/local/bin:/usr/bin:/bin \
		LANG=C.UTF-8 bash -c "cd && $1"
}

# The mount points at or below the root, deepest first.
mounts_below_root() {
	awk -v root="$root" '$5 == root || index($5, root "/") == 1 { print $5 }' /proc/self/mountinfo | sort -r
}

# The processes whose root directory is the root (or below it).
processes_in_root() {
	local entry target
	for entry in /proc/[0-9]*; do
		target="$(readlink "$entry/root" 2>/dev/null)" || continue
		case "$target" in
		"$root" | "$root"/*) echo "${entry#/proc/}" ;;
		esac
	done
}

# Ends what runs inside the root, unmounts what is mounted below it and deletes
# it only when nothing is left mounted there.
clean_up() {
	trap - EXIT INT TERM HUP
	local pids point left
	pids="$(processes_in_root)"
	if [ -n "$pids" ]; then
		kill -TERM $pids 2>/dev/null
		sleep 3
		pids="$(processes_in_root)"
		[ -z "$pids" ] || kill -KILL $pids 2>/dev/null
		sleep 1
	fi
	for point in $(mounts_below_root); do
		umount "$point" 2>/dev/null || umount -l "$point" 2>/dev/null
	done
	left="$(mounts_below_root; findmnt -rn -o TARGET | awk -v root="$root" 'index($0, root "/") == 1 || $0 == root')"
	if [ -n "$left" ]; then
		echo "cleanup: $root LEFT IN PLACE, still mounted below it: $(echo $left | tr '\n' ' ')"
		status=1
	else
		rm -rf --one-file-system "$root"
		if [ -e "$root" ]; then
			echo "cleanup: $root could not be removed whole"
			status=1
		else
			echo "cleanup: the root's processes ended, nothing mounted below it, $root removed"
		fi
	fi
	echo "logs: $logs"
	exit $status
}
trap clean_up EXIT
trap 'exit 1' INT TERM HUP

# A /dev of the root's own (a tmpfs with the usual nodes, not this machine's /dev),
# the proc file system, pseudo-terminals and shared memory.
mount_root_filesystems() {
	mount -t proc proc "$root/proc" &&
		mount -t tmpfs -o mode=755,size=1m gorm-dev "$root/dev" &&
		mknod -m 666 "$root/dev/null" c 1 3 && mknod -m 666 "$root/dev/zero" c 1 5 &&
		mknod -m 666 "$root/dev/full" c 1 7 && mknod -m 666 "$root/dev/random" c 1 8 &&
		mknod -m 666 "$root/dev/urandom" c 1 9 && mknod -m 666 "$root/dev/tty" c 5 0 &&
		ln -s /proc/self/fd "$root/dev/fd" && ln -s fd/0 "$root/dev/stdin" &&
		ln -s fd/1 "$root/dev/stdout" && ln -s fd/2 "$root/dev/stderr" &&
		mkdir -m 755 "$root/dev/pts" && mkdir -m 1777 "$root/dev/shm" &&
		mount -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts "$root/dev/pts" &&
		ln -s pts/ptmx "$root/dev/ptmx" &&
		mount -t tmpfs -o mode=1777 gorm-shm "$root/dev/shm"
}

# Starts a virtual X server inside the root; prints its display.
start_x_server() {
	rm -f "$root/tmp/xvfb-display"
	as_root 'exec Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>/tmp/xvfb-display' >"$logs/xvfb.log" 2>&1 &
	local waited=0
	while [ ! -s "$root/tmp/xvfb-display" ] && [ $waited -lt 600 ]; do
		sleep 1
		waited=$((waited + 1))
	done
	[ -s "$root/tmp/xvfb-display" ] && echo ":$(head -n 1 "$root/tmp/xvfb-display")"
}

# Runs scripts/run.sh (as root or as the user) on display and waits for the
# program's window; records the result line.
run_until_window() {
	local who="$1" display="$2" log="$logs/run-$1.log" start=$SECONDS pid found=""
	# Started straight from here (not through a function), so that pid is the
	# command itself, which becomes the program once it is built.
	if [ "$who" = root ]; then
		chroot "$root" /usr/bin/env -i HOME=/root PATH="$path_inside" LANG=C.UTF-8 DISPLAY="$display" \
			bash -c 'cd /root/gorm && exec scripts/run.sh' >"$log" 2>&1 &
	else
		chroot --userspec="$user:$user" "$root" /usr/bin/env -i HOME="/home/$user" PATH=/usr/local/bin:/usr/bin:/bin \
			LANG=C.UTF-8 DISPLAY="$display" bash -c 'cd && cd gorm && exec scripts/run.sh' >"$log" 2>&1 &
	fi
	pid=$!
	while [ $((SECONDS - start)) -lt $window_guard ] && kill -0 $pid 2>/dev/null; do
		found="$(as_root "DISPLAY=$display xdotool search --onlyvisible --name '^Gorm' getwindowname 2>/dev/null | head -n 1")"
		[ -n "$found" ] && break
		sleep 2
	done
	kill $pid 2>/dev/null
	wait $pid 2>/dev/null
	if [ -n "$found" ]; then
		report "scripts/run.sh as $who on a virtual X server: window \"$found\" open after $((SECONDS - start)) s"
	else
		report "scripts/run.sh as $who on a virtual X server: FAILED, no window after $((SECONDS - start)) s (see $log)"
		status=1
	fi
}

mirror="$(debian_mirror)"
commit="$(git -C "$top" log -1 --format='%h %s')"
echo "fresh Debian 12 root in $root, from $mirror; project at $commit"

start=$SECONDS
if debootstrap --variant=minbase --include=git bookworm "$root" "$mirror" >"$logs/debootstrap.log" 2>&1 &&
	mount_root_filesystems; then
	report "debootstrap --variant=minbase --include=git bookworm: ok, $((SECONDS - start)) s"
else
	report "debootstrap --variant=minbase --include=git bookworm: FAILED after $((SECONDS - start)) s (see $logs/debootstrap.log)"
	status=1
	exit
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
# Packages installed in the root start no services.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"
git -C "$top" bundle create "$root/tmp/gorm.bundle" HEAD >/dev/null 2>&1
as_root "useradd -m -s /bin/bash $user" &&
	as_root 'git -c advice.detachedHead=false clone -q /tmp/gorm.bundle /root/gorm' &&
	as_user 'git -c advice.detachedHead=false clone -q /tmp/gorm.bundle gorm' || {
	report "git clone into the root: FAILED"
	status=1
	exit
}

start=$SECONDS
as_user 'cd gorm && scripts/run.sh' >"$logs/run-user-uninstalled.log" 2>&1
code=$?
if [ $code -eq 1 ] && grep -q "^Run as root, then try again: apt-get update && apt-get install " "$logs/run-user-uninstalled.log"; then
	report "scripts/run.sh as $user, nothing installed, no sudo: refused (exit 1), $((SECONDS - start)) s; it said:"
else
	report "scripts/run.sh as $user, nothing installed, no sudo: FAILED, exit $code, $((SECONDS - start)) s; it said:"
	status=1
fi
sed 's/^/    /' "$logs/run-user-uninstalled.log"

start=$SECONDS
as_root "cd /root/gorm && timeout $test_guard scripts/test.sh" >"$logs/test.log" 2>&1
code=$?
summary="$(grep -E '^suite: [0-9]+ passed, [0-9]+ failed' "$logs/test.log" | tail -n 1)"
if [ $code -eq 0 ] && [ -n "$summary" ]; then
	report "scripts/test.sh as root, no display: passed ($summary), $((SECONDS - start)) s"
else
	report "scripts/test.sh as root, no display: FAILED, exit $code (${summary:-no summary line}), $((SECONDS - start)) s (see $logs/test.log)"
	grep -E '^ *[0-9]+ - .*\((Failed|Timeout|SEGFAULT|Subprocess aborted|Exception)\)|FINDING' "$logs/test.log" | sed 's/^/    /'
	status=1
fi

display="$(start_x_server)"
if [ -z "$display" ]; then
	report "Xvfb in the root: FAILED to start (see $logs/xvfb.log)"
	status=1
	exit
fi
run_until_window root "$display"
run_until_window "$user" "$display"
echo "summary:"
printf '  %s\n' "${results[@]}"
