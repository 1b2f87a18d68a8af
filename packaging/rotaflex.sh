#!/bin/sh
# Starts the installed Rotaflex from the clinic's data folder, so that every "./DependFile/..."
# path of the program resolves there. The shipped files of the program folder appear beside the
# site's own: pictures, sounds and style sheet as links, the configuration files as copies the
# site may edit. A site's file is never replaced: when the site changed a shipped file, an
# upgrade puts the new one beside it as NAME.dist and says so in DependFile/log/install.log.
#
# Besides the program's own options: --register-boxes --box N=MAC ... registers stimulation
# boxes in the site's database.
#
# Data folder: $ROTAFLEX_DATA_DIR, else /var/lib/rotaflex when this user may write it, else
# the user's own data folder ($XDG_DATA_HOME/rotaflex).
set -eu

here=$(dirname "$(readlink -f "$0")")
program_dir=${ROTAFLEX_PROGRAM_DIR:-$(readlink -f "$here/../lib/rotaflex")}
shipped=$program_dir/DependFile

if [ -n "${ROTAFLEX_DATA_DIR:-}" ]; then
  data=$ROTAFLEX_DATA_DIR
elif [ -d /var/lib/rotaflex ] && [ -w /var/lib/rotaflex ]; then
  data=/var/lib/rotaflex
else
  data=${XDG_DATA_HOME:-${HOME:?}/.local/share}/rotaflex
fi

if [ ! -x "$program_dir/rotaflex" ]; then
  echo "rotaflex: the program is missing from $program_dir" >&2
  exit 1
fi

# Patients' data: nothing made here is readable by other users.
umask 077
mkdir -p "$data"
data=$(readlink -f "$data")
site=$data/DependFile
mkdir -p "$site/DBFile" "$site/conf" "$site/log"
log=$site/log/install.log
manifest=$site/.shipped

note() {
  echo "rotaflex: $*" >&2
  printf '%s %s\n' "$(date '+%Y-%m-%d %H:%M:%S')" "$*" >>"$log"
}

hash_of() {
  sha256sum <"$1" | cut -d' ' -f1
}

# The files a site edits are copies; the rest are links into the program folder.
is_site_copy() {
  case "$1" in
    ConfigFile/*.xml) return 0 ;;
    *) return 1 ;;
  esac
}

# The hash of the copy last put in place for a path, from the previous start.
shipped_hash() {
  [ -f "$manifest" ] || return 0
  awk -v path="$1" '{ hash = $1; sub(/^[^ ]+  /, ""); if ($0 == path) print hash }' "$manifest"
}

place() { # relative path, new manifest
  rel=$1
  from=$shipped/$rel
  to=$site/$rel
  mkdir -p "$(dirname "$to")"
  if [ -L "$to" ]; then
    now=$(readlink "$to")
    case "$now" in
      "$from") ;;
      */DependFile/"$rel")
        # A link of an earlier install, perhaps from another prefix.
        if is_site_copy "$rel"; then
          rm -f "$to" && cp "$from" "$to" && echo "$(hash_of "$to")  $rel" >>"$2"
        else
          ln -sfn "$from" "$to"
        fi ;;
      *) ;; # the site's own link
    esac
    return 0
  fi
  if [ ! -e "$to" ]; then
    if is_site_copy "$rel"; then
      cp "$from" "$to"
      echo "$(hash_of "$to")  $rel" >>"$2"
    else
      ln -s "$from" "$to"
    fi
    return 0
  fi
  [ -f "$to" ] || return 0
  current=$(hash_of "$to")
  new=$(hash_of "$from")
  if [ "$current" = "$new" ]; then
    rm -f "$to.dist"
    echo "$new  $rel" >>"$2"
    return 0
  fi
  if [ "$current" = "$(shipped_hash "$rel")" ]; then
    # Still the copy an earlier version put here: the site has not changed it.
    cp "$from" "$to.new" && mv -f "$to.new" "$to"
    echo "$new  $rel" >>"$2"
    note "updated DependFile/$rel to the installed version"
    return 0
  fi
  if [ ! -f "$to.dist" ] || [ "$(hash_of "$to.dist")" != "$new" ]; then
    cp "$from" "$to.dist.new" && mv -f "$to.dist.new" "$to.dist"
    note "kept the site's DependFile/$rel; the installed version is beside it as DependFile/$rel.dist"
  fi
  # The site's file keeps its recorded hash, so that a later change of the site is still its own.
  recorded=$(shipped_hash "$rel")
  if [ -n "$recorded" ]; then echo "$recorded  $rel" >>"$2"; fi
}

sync_shipped() {
  next=$manifest.next
  : >"$next"
  (cd "$shipped" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort) | while IFS= read -r rel; do
    case "$rel" in
      DBFile/*.db* | conf/*.ini | log/*) continue ;; # the site's data, never shipped
    esac
    place "$rel" "$next"
  done
  mv -f "$next" "$manifest"
  # Links to files an uninstalled part (the demo game) took away.
  find "$site" -type l | while IFS= read -r link; do
    case "$(readlink "$link")" in
      "$shipped"/*) [ -e "$link" ] || rm -f "$link" ;;
    esac
  done
  for qm in "$program_dir"/*.qm; do
    if [ -e "$qm" ]; then ln -sfn "$qm" "$data/$(basename "$qm")"; fi
  done
}

# Two starts at once must not copy over each other.
exec 9>>"$data/.launcher.lock"
flock 9
sync_shipped
flock -u 9
exec 9>&-

# Folders named on the command line are the caller's, not the data folder's.
case "${1:-}" in
  --backup | --restore)
    if [ $# -ge 2 ]; then
      first=$1
      folder=$(realpath -m -- "$2")
      shift 2
      set -- "$first" "$folder" "$@"
    fi ;;
esac

export ROTAFLEX_DATA_DIR="$data"
cd "$data"
# Stimulation boxes are registered in the database: rotaflex --register-boxes --box 1=MAC ...
if [ "${1:-}" = --register-boxes ]; then
  shift
  # Without boxes named, the tool would register the simulator's two boxes.
  case " $* " in
    *" --box "* | *" --box="*) ;;
    *) echo "usage: rotaflex --register-boxes --box N=MAC [--box N=MAC ...]" >&2; exit 2 ;;
  esac
  exec "$program_dir/rotaflex-dbseed" "$@"
fi
exec "$program_dir/rotaflex" "$@"
