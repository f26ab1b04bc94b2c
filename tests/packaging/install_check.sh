#!/usr/bin/env bash
# Installs the build into a temporary root and checks the result as a user would meet it: the files in their
# places, the desktop entry and metainfo valid, the manual page readable, the installed program starting offscreen
# with its data in the user's folder and its country list under the prefix, the installed tool answering.
# With a Debian package in the build directory that is newer than the programs, its contents and dependencies
# are checked the same way (dpkg -x). Usage: install_check.sh BUILD_DIR VERSION SOURCE_DIR
set -u
build="$1"
version="$2"
source="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
have() { command -v "$1" >/dev/null 2>&1; }

app_id=pt.norvelta.Tavessa
expected_files=(
  bin/tavessa bin/tavessa-cli share/tavessa/IRS.LST share/man/man1/tavessa-cli.1.gz
  share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml
  share/icons/hicolor/scalable/apps/tavessa.svg
)
for size in 16 24 32 48 64 128 256; do
  expected_files+=("share/icons/hicolor/${size}x${size}/apps/tavessa.png")
done

# Checks one installed tree (PREFIX holds bin/ and share/).
check_tree() {
  local prefix="$1" label="$2"
  for f in "${expected_files[@]}"; do
    [ -f "$prefix/$f" ] || fail "$label: $f is missing"
  done
  for p in tavessa tavessa-cli; do
    [ -x "$prefix/bin/$p" ] || fail "$label: bin/$p is not executable"
  done
  if [ -d "$source/manual" ]; then
    [ -n "$(ls -A "$prefix/share/tavessa/manual" 2>/dev/null)" ] || fail "$label: the manual is not in share/tavessa/manual"
  fi
  grep -q '^\[Paises\]' "$prefix/share/tavessa/IRS.LST" 2>/dev/null || fail "$label: IRS.LST has no [Paises] section"
  for size in 16 24 32 48 64 128 256; do
    local png="$prefix/share/icons/hicolor/${size}x${size}/apps/tavessa.png"
    [ -f "$png" ] || continue
    local dims
    dims="$(od -An -j16 -N8 -tu1 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')"
    [ "$dims" = "${size}x${size}" ] || fail "$label: the ${size}x${size} icon is $dims"
  done

  if have desktop-file-validate; then
    desktop-file-validate "$prefix/share/applications/$app_id.desktop" || fail "$label: desktop-file-validate"
  else
    echo "skipped: desktop-file-validate is not installed"
  fi
  if have appstreamcli; then
    appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" || fail "$label: appstreamcli validate"
    grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$app_id.metainfo.xml" || fail "$label: metainfo release is not $version"
  else
    echo "skipped: appstreamcli is not installed"
  fi
  if have groff && have preconv; then
    local warnings
    warnings="$(zcat "$prefix/share/man/man1/tavessa-cli.1.gz" | preconv | groff -man -Tutf8 -ww -z 2>&1)"
    [ -z "$warnings" ] || fail "$label: the manual page has warnings: $warnings"
  fi
  zcat "$prefix/share/man/man1/tavessa-cli.1.gz" | grep -q "^\.TH TAVESSA-CLI 1 .*Tavessa $version" || fail "$label: the manual page names another version"

  # The installed program, started as a user would start it: fresh home and settings, offscreen.
  local home="$work/$label-home"
  mkdir -p "$home" "$work/$label-runtime"
  chmod 700 "$work/$label-runtime"
  local out
  out="$(cd "$home" && env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$work/$label-runtime" LC_ALL=C.UTF-8 \
    TAVESSA_SETTINGS_DIR="$home/settings" QT_QPA_PLATFORM=offscreen TAVESSA_START_CHECK=1 \
    timeout 120 "$prefix/bin/tavessa" 2>"$work/$label-stderr")"
  local status=$?
  [ $status -eq 0 ] || fail "$label: the installed program ended with $status: $out $(cat "$work/$label-stderr")"
  local data="$home/.local/share/Norvelta/Tavessa/"
  grep -qxF "Dados: $data" <<<"$out" || fail "$label: data directory is not the user's folder: $out"
  grep -qxF "Países: $prefix/share/tavessa/IRS.LST" <<<"$out" || fail "$label: country list not found under the prefix: $out"
  [ -f "$data/tavessa.dat" ] || fail "$label: the program tables were not created in $data"
  # Nothing but the programs in the program folder: an installed program keeps no data there.
  local extra
  extra="$(ls -A "$prefix/bin" | grep -vxE 'tavessa|tavessa-cli')"
  [ -z "$extra" ] || fail "$label: the program wrote into its folder: $extra"

  out="$(env -i PATH=/usr/bin:/bin HOME="$home" "$prefix/bin/tavessa-cli" --version)"
  [ "$out" = "tavessa-cli $version" ] || fail "$label: tavessa-cli --version said '$out'"
  env -i PATH=/usr/bin:/bin HOME="$home" TAVESSA_SETTINGS_DIR="$home/settings" "$prefix/bin/tavessa-cli" tables --data "$data" \
    >"$work/$label-tables" 2>&1 || fail "$label: tavessa-cli tables on the program's data: $(cat "$work/$label-tables")"
}

cmake --install "$build" --prefix "$work/root/usr" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; }
check_tree "$work/root/usr" install

# The package, when one was built from these programs.
deb="$(ls -t "$build"/tavessa_*.deb 2>/dev/null | head -1)"
if [ -n "$deb" ] && [ "$deb" -nt "$build/src/gui/tavessa" ] && have dpkg-deb; then
  dpkg-deb -x "$deb" "$work/deb" || fail "dpkg -x $deb"
  check_tree "$work/deb/usr" package
  depends="$(dpkg-deb -f "$deb" Depends)"
  # Derived from the programs, and the run-time plugins named by hand.
  for p in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6sql6 libqt6printsupport6 libqt6sql6-sqlite qt6-qpa-plugins; do
    grep -qE "(^|, )$p( |,|$)" <<<"$depends" || fail "package: Depends lacks $p: $depends"
  done
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package: version is not $version"
else
  echo "no package newer than the programs in $build: scripts/package.sh builds one"
fi

[ $failures -eq 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "installation checked"
