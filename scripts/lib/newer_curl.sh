# Sourced, from the project's root, by the scripts that run the programs on
# libcurl 8.14.1 as well as on the system's own (Debian 12's 7.88.1, which
# the package is built against): `newer_curl` unpacks Debian's libcurl4 and
# curl of that version from bookworm-backports into build/curl-8.14.1, through
# a package list of its own, so the machine's packages stay as they are; then
# `LD_LIBRARY_PATH=$newer_curl_libraries` runs a program on it, and
# $newer_curl_tool is its curl. Both libraries keep the same ABI (libcurl.so.4).
# The list goes to the archive the machine's own sources name.
source "$(dirname "${BASH_SOURCE[0]}")/debian_archive.sh"
newer_curl_version=8.14.1-2+deb13u2~bpo13+1
newer_curl_folder=$PWD/build/curl-8.14.1
newer_curl_libraries=$newer_curl_folder/root/usr/lib/x86_64-linux-gnu
newer_curl_tool=$newer_curl_folder/root/usr/bin/curl

newer_curl() {
  [ "$(cat "$newer_curl_folder/unpacked" 2>/dev/null)" = "$newer_curl_version" ] && return 0
  local apt="$newer_curl_folder/apt" codename archive
  codename=$(debian_codename)
  archive=$(debian_archive_uri "$codename")
  rm -rf "$newer_curl_folder"
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d" "$newer_curl_folder/root"
  cat >"$apt/sources.list.d/backports.sources" <<EOF
Types: deb
URIs: $archive
Suites: $codename-backports
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  local options=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt/sources.list.d"
    -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o APT::Sandbox::User=root)
  apt-get "${options[@]}" update -qq
  (cd "$newer_curl_folder" &&
    apt-get "${options[@]}" download -qq "libcurl4=$newer_curl_version" "curl=$newer_curl_version")
  local package
  for package in "$newer_curl_folder"/*.deb; do dpkg-deb -x "$package" "$newer_curl_folder/root"; done
  [[ "$(LD_LIBRARY_PATH=$newer_curl_libraries "$newer_curl_tool" --version)" == "curl 8.14.1 "*nghttp2* ]] ||
    { echo "the unpacked curl is not 8.14.1 with HTTP/2" >&2; return 1; }
  echo "$newer_curl_version" >"$newer_curl_folder/unpacked"
}
