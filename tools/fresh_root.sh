# SPDX-License-Identifier: MIT
# A fresh minimal Debian root, where a new user starts, for the tools that
# try the README's commands on a given release. Sourced, not run; needs root.

# The releases KABO is made for, by codename, and how people call them.
fresh_root_releases=(bookworm trixie)
release_name() {  # release_name CODENAME
  case $1 in
    bookworm) echo "Debian 12 (bookworm)" ;;
    trixie) echo "Debian 13 (trixie)" ;;
    *) echo "Debian $1" ;;
  esac
}

# make_fresh_root RELEASE MIRROR DIR: mmdebstrap's minimal root of RELEASE
# in DIR (which must not exist yet), trusting what this machine trusts for
# npm: where it reaches the network through a proxy that signs with a
# certificate authority of its own (NODE_EXTRA_CA_CERTS), the root gets that
# file, for root's steps and in /etc/npmrc for every user, as a machine set
# up for that network does.
make_fresh_root() {
  local release=$1 mirror=$2 dir=$3 log
  case " ${fresh_root_releases[*]} " in
    *" $release "*) ;;
    *) echo "no such release for KABO: $release (one of: ${fresh_root_releases[*]})" >&2; return 1 ;;
  esac
  log=$(mktemp)
  if ! mmdebstrap --variant=minbase "$release" "$dir" "$mirror" >"$log" 2>&1; then
    tail -n 20 "$log" >&2
    rm -f "$log"
    echo "mmdebstrap could not make a $release root from $mirror" >&2
    return 1
  fi
  rm -f "$log"
  # The root reaches the network as this machine does.
  cp -L /etc/resolv.conf "$dir/etc/resolv.conf"
  fresh_root_env=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8)
  if [ -n "${NODE_EXTRA_CA_CERTS:-}" ] && [ -r "$NODE_EXTRA_CA_CERTS" ]; then
    cp "$NODE_EXTRA_CA_CERTS" "$dir/etc/node-extra-ca.crt"
    fresh_root_env+=(NODE_EXTRA_CA_CERTS=/etc/node-extra-ca.crt)
    # For every user, whose login environment does not carry the variable:
    # npm's machine-wide setting, as such a machine has it.
    echo "cafile=/etc/node-extra-ca.crt" >"$dir/etc/npmrc"
  fi
}

# start_fresh_root RELEASE MIRROR: a fresh root of RELEASE with a copy of
# the tree in the working folder at /kabo (mmdebstrap installed first where
# missing; tools/setup.sh and tests/harness/source_copy.sh sourced), in a
# scratch folder that goes when the caller ends. Sets fresh_root_scratch and
# fresh_root (the root's folder).
start_fresh_root() {
  local release=$1 mirror=$2
  ensure_packages mmdebstrap
  fresh_root_scratch=$(mktemp -d)
  fresh_root=$fresh_root_scratch/root
  trap 'rm -rf "$fresh_root_scratch"' EXIT
  echo "Making a minimal $(release_name "$release") root from $mirror (mmdebstrap --variant=minbase)"
  make_fresh_root "$release" "$mirror" "$fresh_root"
  copy_source "$PWD" "$fresh_root/kabo"
}

# in_fresh_root DIR COMMAND: COMMAND through bash as root in the root, with
# a login's environment and no more. The root is entered in mount and PID
# namespaces of its own by pivot_root, not chroot: in a chroot the kernel
# refuses user namespaces, which the browsers' sandbox needs. Its /proc,
# /dev/pts, /dev/shm and /sys are its own, and they and every process
# started in it end with COMMAND.
in_fresh_root() {
  local dir=$1 command=$2
  unshare --mount --pid --fork --propagation private -- bash -euc '
    root=$1 command=$2
    shift 2
    mount --bind "$root" "$root"
    mount -t proc proc "$root/proc"
    mount -t sysfs sysfs "$root/sys"
    mount --bind /dev "$root/dev"
    mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
    mount --bind "$root/dev/pts/ptmx" "$root/dev/ptmx"
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
    cd "$root"
    mkdir -p .old-root
    pivot_root . .old-root
    umount -l /.old-root
    rmdir /.old-root
    cd /
    exec env -i "$@" bash -c "$command"
  ' in_fresh_root "$dir" "$command" "${fresh_root_env[@]}"
}
