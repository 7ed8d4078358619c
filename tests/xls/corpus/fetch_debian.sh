#!/bin/sh
# fetch_debian.sh DIR
#   Puts into DIR the .xls files that Debian packages carry as test data or
#   examples and that are not kept in this folder (their licences are not ours
#   to carry, and they are larger): r-cran-readxl and r-cran-gdata. Each file is
#   named <package>__<file name>. The packages are downloaded, never installed
#   (apt-get download, dpkg -x), in whatever version the archive holds now, so
#   a new version of a package brings its files without a change here. A file
#   list that is older than the archive is renewed once (apt-get update) when a
#   download fails. Files already in DIR are kept.
set -eu
dir=$1
packages="r-cran-readxl r-cran-gdata"
mkdir -p "$dir"
if [ -f "$dir/.complete" ]; then
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
download() {
  apt-get download "$@" >/dev/null 2>&1
}
if ! download $packages; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -q >/dev/null
  download $packages || { echo "fetch_debian.sh: apt-get download $packages failed" >&2; exit 1; }
fi
count=0
for deb in *.deb; do
  package=${deb%%_*}
  mkdir -p "x/$package"
  dpkg -x "$deb" "x/$package"
  find "x/$package" -type f -iname '*.xls' > list
  while IFS= read -r file; do
    cp "$file" "$dir/${package}__$(basename "$file")"
    count=$((count + 1))
  done < list
done
if [ "$count" -eq 0 ]; then
  echo "fetch_debian.sh: no .xls file in $packages" >&2
  exit 1
fi
touch "$dir/.complete"
echo "fetch_debian.sh: $count files in $dir"
