# Sourced, from the project's root, by the scripts that read package lists of
# suites the machine does not use (Debian 13's sources, bookworm-backports).
# `debian_archive_uri SUITE` prints the address that the machine's own
# package sources give for that suite of its release (its mirror, proxy or
# cache), such as the one for "bookworm" or "bookworm-security", so that the
# other suites' lists go the same way; it fails when the sources name none.
debian_archive_uri() {
  local suite=$1 list uri
  # deb822 files: one stanza per paragraph, its first address taken.
  for list in /etc/apt/sources.list.d/*.sources; do
    [ -f "$list" ] || continue
    uri=$(awk -v suite="$suite" '
      function stanzaEnds() {
        if (!done && uris != "" && found && binaries) { print uris; done = 1; exit }
        uris = ""; found = binaries = 0
      }
      /^[ \t]*$/ { stanzaEnds(); next }
      /^URIs:/ { uris = $2 }
      /^Types:/ { for (i = 2; i <= NF; i++) if ($i == "deb") binaries = 1 }
      /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == suite) found = 1 }
      END { stanzaEnds() }' "$list")
    [ -z "$uri" ] || { echo "${uri%/}"; return 0; }
  done
  # One-line lists: "deb [options] URI SUITE COMPONENTS...".
  uri=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    sed -n 's/^deb[ \t]\+\(\[[^]]*\][ \t]\+\)\?\([^ \t]\+\)[ \t]\+\([^ \t]\+\).*/\2 \3/p' |
    awk -v suite="$suite" '$2 == suite { print $1; exit }')
  [ -z "$uri" ] || { echo "${uri%/}"; return 0; }
  echo "the machine's package sources name no archive for $suite" >&2
  return 1
}

# The codename of the machine's Debian release, such as "bookworm".
debian_codename() { (. /etc/os-release && echo "$VERSION_CODENAME"); }
