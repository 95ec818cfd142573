#!/bin/sh
# tools/setup-packages.sh against a fake dpkg-query, apt-get, sudo and id: it installs only what
# is missing, through sudo when not root, says nothing when all is there, and stops in one line
# without sudo. The README's install line and CI use its list.
#   setup_packages_test.sh SCRIPT README CI_RUN
set -u
script=$1 readme=$2 ci_run=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

mkdir "$work/fakes" "$work/no-sudo"
cat >"$work/fakes/dpkg-query" <<'FAKE'
#!/bin/sh
for last; do :; done
grep -qx "$last" "$FAKE_DIR/installed" && printf 'install ok installed'
exit 0
FAKE
cat >"$work/fakes/apt-get" <<'FAKE'
#!/bin/sh
echo "apt-get $* (DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-})" >>"$FAKE_DIR/log"
FAKE
cat >"$work/fakes/sudo" <<'FAKE'
#!/bin/sh
echo "sudo" >>"$FAKE_DIR/log"
exec "$@"
FAKE
cat >"$work/fakes/id" <<'FAKE'
#!/bin/sh
echo "$FAKE_UID"
FAKE
chmod +x "$work/fakes/"*
for tool in dpkg-query apt-get id; do ln -s "$work/fakes/$tool" "$work/no-sudo/$tool"; done
ln -s "$(command -v env)" "$work/no-sudo/env"
ln -s "$(command -v grep)" "$work/no-sudo/grep"
ln -s "$(command -v grep)" "$work/fakes/grep"
ln -s "$(command -v env)" "$work/fakes/env"

packages=$("$script" --list)
[ -n "$packages" ] || fail "--list prints no package"

# run UID PATH INSTALLED...: the script's status, its stderr in $work/err, the fakes' log.
run() {
    uid=$1 path=$2
    shift 2
    printf '%s\n' "$@" >"$work/installed"
    : >"$work/log"
    FAKE_DIR=$work FAKE_UID=$uid PATH=$path /bin/sh "$script" >"$work/out" 2>"$work/err"
}

run 1000 "$work/fakes" $packages
status=$?
[ $status = 0 ] || fail "all installed: status $status"
[ ! -s "$work/out" ] && [ ! -s "$work/err" ] || fail "all installed: not silent: $(cat "$work/out" "$work/err")"
[ ! -s "$work/log" ] || fail "all installed: ran $(cat "$work/log")"

present=$(echo "$packages" | grep -v -x -e cmake -e tmux)
run 1000 "$work/fakes" $present
status=$?
[ $status = 0 ] || fail "as a user: status $status"
expected="sudo
apt-get update -qq (DEBIAN_FRONTEND=noninteractive)
sudo
apt-get install -y -qq --no-install-recommends cmake tmux (DEBIAN_FRONTEND=noninteractive)"
[ "$(cat "$work/log")" = "$expected" ] || fail "as a user: ran: $(cat "$work/log")"
[ "$(cat "$work/err")" = "setup-packages: installing cmake tmux" ] ||
    fail "as a user: said: $(cat "$work/err")"

run 0 "$work/fakes" $present
[ "$(cat "$work/log")" = "apt-get update -qq (DEBIAN_FRONTEND=noninteractive)
apt-get install -y -qq --no-install-recommends cmake tmux (DEBIAN_FRONTEND=noninteractive)" ] ||
    fail "as root: ran: $(cat "$work/log")"

run 1000 "$work/no-sudo" $present
status=$?
[ $status = 1 ] || fail "without sudo: status $status"
[ "$(wc -l <"$work/err")" = 1 ] || fail "without sudo: said: $(cat "$work/err")"
[ ! -s "$work/log" ] || fail "without sudo: ran $(cat "$work/log")"

# The README's install line names every package of the list, and CI runs the script.
line=$(grep -m 1 'apt-get install' "$readme" | tr '`()' '   ')
for p in $packages; do
    case " $line " in
        *" $p "*) ;;
        *) fail "the README's install line lacks $p" ;;
    esac
done
grep -q '^tools/setup-packages.sh\( --fuzz\)\?$' "$ci_run" || fail "CI does not run tools/setup-packages.sh"

[ $failures = 0 ] && echo "setup-packages: all cases pass"
exit $failures
