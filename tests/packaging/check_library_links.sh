#!/usr/bin/env bash
# Every source folder is one library, and each library declares a link to the library of every
# other folder its sources include from, and to no other of the program's libraries: the
# declared graph is the one the code has.
#   check_library_links.sh SOURCE_DIR LINKS_TABLE
# The table has a line per library: its name, its folder, its declared links (a ;-list), tab
# separated.
set -u
src=$1/src
table=$2

declare -A folder_library is_library
libraries=()
folders=()
links=()
while IFS=$'\t' read -r library dir declared; do
  folder_library[${dir#"$src"/}]=$library
  is_library[$library]=1
  libraries+=("$library")
  folders+=("${dir#"$src"/}")
  links+=("$declared")
done <"$table"

status=0
# Every folder of sources is a library's, but src/ itself with the programs' main.
while read -r dir; do
  folder=${dir#"$src"/}
  if [ -z "${folder_library[$folder]-}" ]; then
    echo "src/$folder is no library's folder"
    status=1
  fi
done < <(find "$src" -mindepth 2 -name '*.cpp' ! -name main.cpp -printf '%h\n' | sort -u)

for i in "${!libraries[@]}"; do
  library=${libraries[i]}
  folder=${folders[i]}
  # The folders this one's own files include from (not its subfolders' files).
  needed=$(find "$src/$folder" -maxdepth 1 \( -name '*.cpp' -o -name '*.h' \) \
    -exec sed -n 's/^#include "\(.*\)\/[^/]*".*/\1/p' {} + | sort -u |
    while read -r used; do
      [ "$used" != "$folder" ] && [ -n "${folder_library[$used]-}" ] && echo "${folder_library[$used]}"
    done | sort -u)
  # Of the declared links, the program's own libraries (not ncurses or the warnings).
  declared=$(tr ';' '\n' <<<"${links[i]}" | while read -r linked; do
    [ -n "${is_library[$linked]-}" ] && echo "$linked"
  done | sort -u)
  if [ "$needed" != "$declared" ]; then
    printf '%s (src/%s) includes from: %s\n  but links: %s\n' "$library" "$folder" \
      "$(tr '\n' ' ' <<<"$needed")" "$(tr '\n' ' ' <<<"$declared")"
    status=1
  fi
done
exit $status
