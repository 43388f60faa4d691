#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a Linux desktop expects of it:
#   check-install.sh <cmake> <build dir> <scratch dir> <mapwait> <program file name>
# - bin/vornaquist is a relative link to ../lib/vornaquist/<program>, which is an executable
#   whose shared libraries all resolve, with VornaQuist.hlp beside it (when the help is built);
# - the desktop entry, metainfo and hicolor icons are installed under the names the desktop
#   entry and metainfo refer to, and still validate where they lie;
# - the installed program, started through the link, maps its window under Xvfb and exits 0
#   when the window is closed.
set -euo pipefail
cmake=$1 build=$2 scratch=$3 mapwait=$4 program=$5
app_id=io.github.vornaquist.VornaQuist
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

rm -rf "$scratch"
prefix=$scratch/prefix
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

link=$prefix/bin/vornaquist
exe=$prefix/lib/vornaquist/$program
[[ -L $link ]] || fail "bin/vornaquist is not a symbolic link"
[[ "$(readlink "$link")" == "../lib/vornaquist/$program" ]] ||
    fail "bin/vornaquist points to '$(readlink "$link")', not ../lib/vornaquist/$program"
[[ -x $exe && ! -L $exe ]] || fail "lib/vornaquist/$program is not an executable file"
[[ "$(realpath "$link")" == "$(realpath "$exe")" ]] || fail "bin/vornaquist does not lead to the program"
# The help is installed once resources/help/ builds it; from then on it must be there.
if grep -q 'VornaQuist.hlp' "$build/cmake_install.cmake"; then
    [[ -f $prefix/lib/vornaquist/VornaQuist.hlp ]] || fail "VornaQuist.hlp is not beside the program"
fi
if missing=$(ldd "$exe" | grep 'not found'); then
    fail "unresolved libraries: $missing"
fi

desktop=$prefix/share/applications/$app_id.desktop
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
for f in "$desktop" "$metainfo" \
         "$prefix/share/icons/hicolor/32x32/apps/$app_id.png" \
         "$prefix/share/icons/hicolor/256x256/apps/$app_id.png" \
         "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg" \
         "$prefix/share/doc/vornaquist/copyright"; do
    [[ -f $f ]] || fail "not installed: ${f#"$prefix"/}"
done
if [[ -f $desktop ]]; then
    desktop-file-validate "$desktop" || fail "installed desktop entry does not validate"
    exec_cmd=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
    [[ -x $prefix/bin/$exec_cmd ]] || fail "Exec=$exec_cmd is not in bin/"
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [[ $icon == "$app_id" ]] || fail "Icon=$icon is not the installed icon name $app_id"
fi
if [[ -f $metainfo ]]; then
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
        fail "metainfo does not launch $app_id.desktop"
    grep -q "<binary>vornaquist</binary>" "$metainfo" || fail "metainfo does not provide the binary vornaquist"
fi

# The window's title is fixed; waiting for exactly that window skips anything else.
if [[ -x $link ]]; then
    if ! (unset QT_QPA_PLATFORM; export PATH=$prefix/bin:$PATH
          xvfb-run -a -s "-screen 0 1024x768x24" "$mapwait" -t 60 -n "Trelmosk - Single Rate" -- vornaquist); then
        fail "the installed vornaquist did not show its window and exit 0 when closed"
    fi
fi

echo "$failures failure(s)"
[[ $failures -eq 0 ]]
