# Sourced by bootstrap.sh: Debian source packages through an apt configuration of our own (its own sources
# list and lists folder under the cache), so the machine's apt setup is never touched.

apt_dir="$cache/apt"

private_apt() {
  APT_CONFIG="$apt_dir/apt.conf" "$@"
}

setup_private_apt() {
  mkdir -p "$apt_dir"/{lists/partial,archives/partial,etc/sources.list.d,etc/preferences.d}
  local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  [ -r "$keyring" ] || fail "Debian's archive keyring ($keyring) is missing: apt-get install debian-archive-keyring"
  local suite
  : >"$apt_dir/etc/sources.list.new"
  for suite in sid trixie; do
    echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian $suite main" >>"$apt_dir/etc/sources.list.new"
  done
  mv "$apt_dir/etc/sources.list.new" "$apt_dir/etc/sources.list"
  cat >"$apt_dir/apt.conf" <<EOF
Dir::Etc::SourceList "$apt_dir/etc/sources.list";
Dir::Etc::SourceParts "$apt_dir/etc/sources.list.d";
Dir::Etc::Preferences "$apt_dir/etc/preferences";
Dir::Etc::PreferencesParts "$apt_dir/etc/preferences.d";
Dir::State::Lists "$apt_dir/lists";
Dir::Cache "$apt_dir";
Dir::Cache::archives "$apt_dir/archives";
Dir::State::status "/var/lib/dpkg/status";
APT::Sandbox::User "$(id -un)";
Acquire::Retries "3";
EOF
}

# The source indexes are read again when they are older than a day or a pin is not found in them.
refresh_sources() {
  local stamp="$apt_dir/lists/.updated"
  if [ "${1:-}" != force ] && [ -n "$(find "$stamp" -mmin -1440 2>/dev/null)" ]; then
    return 0
  fi
  note "reading Debian's source indexes (sid, trixie)"
  private_apt apt-get update -qq >"$apt_dir/update.log" 2>&1 ||
    fail "apt-get update of the private source lists failed; see $apt_dir/update.log"
  touch "$stamp"
}

# Prints the Debian versions of PACKAGE whose orig tarball has SHA256, one a line, those of UPSTREAM first.
find_source_versions() {
  local package=$1 upstream=$2 sha=$3
  private_apt apt-cache showsrc "$package" 2>/dev/null | awk -v sha="$sha" -v up="$upstream" '
    /^Package:/ { v = ""; c = 0 }
    /^Version:/ { v = $2 }
    /^Checksums-Sha256:/ { c = 1; next }
    /^[A-Za-z-]+:/ { c = 0 }
    c && $1 == sha && $3 ~ /\.orig\.tar\./ && !seen[v]++ {
      u = v; sub(/^[0-9]+:/, "", u); sub(/-[^-]*$/, "", u)
      if (u == up) exact = exact v "\n"; else other = other v "\n"
    }
    END { printf "%s%s", exact, other }'
}

# Downloads and unpacks one Debian VERSION of PACKAGE into a new temporary folder, printed; checks that its
# orig tarball has SHA256. Debian's own patches are applied, as for Debian's build.
download_source() {
  local package=$1 version=$2 sha=$3
  note "fetching $package $version"
  local work
  work=$(mktemp -d "$cache/tmp/$package.XXXXXX")
  (cd "$work" && private_apt apt-get source --download-only -qq "$package=$version") >"$work/fetch.log" 2>&1 || {
    warn "apt-get source $package=$version failed: $(grep -m1 '^E:' "$work/fetch.log")"
    rm -rf "$work"
    return 1
  }
  local orig
  orig=$(find "$work" -maxdepth 1 -name "${package}_*.orig.tar.*" ! -name '*orig-*' ! -name '*.asc' | head -n 1)
  if [ -z "$orig" ] || [ "$(sha256sum "$orig" | cut -d' ' -f1)" != "$sha" ]; then
    warn "$package $version: the orig tarball does not have the pinned sha256 $sha"
    rm -rf "$work"
    return 1
  fi
  dpkg-source -x "$work"/*.dsc "$work/tree" >"$work/unpack.log" 2>&1 || {
    warn "dpkg-source could not unpack $package $version; see $work/unpack.log"
    rm -rf "$work"
    return 1
  }
  echo "$version" >"$work/version"
  rm -f "$work"/*.tar.* "$work"/*.dsc
  echo "$work"
}

# Unpacks PACKAGE at UPSTREAM, checked against SHA256, into the cache (once) and prints the tree's path.
# Every Debian revision that carries that orig tarball is tried, in turn, until one downloads.
fetch_source() {
  local package=$1 upstream=$2 sha=$3
  local dest="$cache/src/$package-$upstream-${sha:0:12}"
  if [ -f "$dest/.complete" ]; then
    echo "$dest/tree"
    return 0
  fi
  local versions
  versions=$(find_source_versions "$package" "$upstream" "$sha")
  if [ -z "$versions" ]; then
    refresh_sources force
    versions=$(find_source_versions "$package" "$upstream" "$sha")
  fi
  [ -n "$versions" ] || warn "the archive lists no source of $package with the orig tarball $sha"
  local version work=""
  for version in $versions; do
    work=$(download_source "$package" "$version" "$sha") && break
    work=""
  done
  [ -n "$work" ] || return 1
  touch "$work/.complete"
  rm -rf "$dest"
  mkdir -p "$(dirname "$dest")"
  mv "$work" "$dest"
  echo "$dest/tree"
}

# Reads pins.txt: prints "package upstream sha" for every pin of KIND, in order.
pins_of() {
  awk -v kind="$1" '$1 == kind { print $2, $3, $4 }' "$here/pins.txt"
}

# The first pin of PACKAGE (kind "library") that the archive serves: unpacked, its tree's path printed.
fetch_library() {
  local package=$1 upstream sha tried=""
  while read -r p upstream sha; do
    [ "$p" = "$package" ] || continue
    tried+=" $upstream"
    if fetch_source "$package" "$upstream" "$sha"; then return 0; fi
    warn "$package $upstream is not to be had; trying the next pin"
  done < <(pins_of library)
  fail "no pinned version of $package could be fetched (tried:$tried)"
}
