#!/usr/bin/env bash
# The installed bash completions, loaded by bash-completion in a fresh bash the way a user's
# shell loads them: what they offer for a table of command lines, that they never run what is
# typed, and, in a real terminal (tmux), what bash inserts for names that need quoting.
#   completion_test.sh CMAKE BUILD_DIR COMPLETIONS_DIR
# Exits 77 (skipped) where bash-completion is not installed.
set -u
cmake=$1
build=$2
completions_dir=$3

loader=/usr/share/bash-completion/bash_completion
if [ ! -r "$loader" ]; then
  echo "bash-completion is not installed"
  exit 77
fi

tmp=$(mktemp -d)
tmux_socket=$tmp/tmux.sock
trap 'tmux -S "$tmux_socket" kill-server 2>/dev/null; rm -rf "$tmp"' EXIT

DESTDIR=$tmp/stage "$cmake" --install "$build" --prefix /usr >/dev/null || exit 1
case $completions_dir in
  /*) installed=$tmp/stage$completions_dir ;;
  *) installed=$tmp/stage/usr/$completions_dir ;;
esac
status=0
for name in zeblo fonview; do
  [ -s "$installed/$name" ] || { echo "not installed: $completions_dir/$name"; status=1; }
done
[ $status -eq 0 ] || exit $status

# The listings, directory files and other names the cases complete from. The last four need
# quoting, and one would create "pwned" if any of it were ever run.
work=$tmp/work
mkdir -p "$work/lists" "$work/FONS.DIR"
cd "$work" || exit 1
touch CBBS0589.NAM cbbs0689.typ 'CBBS 0789.NAM' 'CBBS$(touch pwned).NAM' "CBBS'x&y;.NAM" \
  CBBS=1.NAM CBBS NOTES.TXT KORVANE0.FON korvane1.fon old.FON.bak -- -x.FON lists/CBBS0889.NAM

# A fresh bash with only bash-completion loaded, which finds the completions by the command's
# name, as it does in /usr/share/bash-completion/completions. fonview's comes first: it must
# find the helpers it shares with zeblo's on its own.
fresh_bash() {
  env -i PATH="$PATH" HOME="$tmp" LC_ALL=C.UTF-8 INPUTRC=/dev/null \
    BASH_COMPLETION_USER_DIR="${installed%/completions}" "$@"
}
setup='. '"$loader"'
for name in fonview zeblo; do
  if declare -F _comp_load >/dev/null; then _comp_load "$name"; else _completion_loader "$name"; fi
done'

# --- What `complete -p` reports once the loader has run.
got=$(fresh_bash bash --norc --noprofile -c "$setup"'
complete -p zeblo fonview' 2>&1)
want='complete -o filenames -F _zeblo zeblo
complete -o filenames -F _fonview fonview'
if [ "$got" != "$want" ]; then
  printf 'complete -p:\n%s\nwanted:\n%s\n' "$got" "$want"
  status=1
fi

# --- Candidates. Each case: the line up to the cursor | the text bash asks to complete (its
# last word without an opening quote, from after an = or :) | the candidates, sorted, joined
# with spaces ("<none>" when there are none).
cases=$(cat <<'EOF'
zeblo ||--help --version -? -h /? ? CBBS 0789.NAM CBBS$(touch pwned).NAM CBBS'x&y;.NAM CBBS0589.NAM CBBS=1.NAM FONS.DIR cbbs0689.typ lists
zeblo cbbs0|cbbs0|CBBS0589.NAM cbbs0689.typ
zeblo CBBS\ |CBBS\ |CBBS 0789.NAM
zeblo "CBBS 0|CBBS 0|CBBS 0789.NAM
zeblo 'CBBS$|CBBS$|CBBS$(touch pwned).NAM
zeblo CBBS\'|CBBS\'|CBBS'x&y;.NAM
zeblo CBBS=||1.NAM
zeblo lists/|lists/|lists/CBBS0889.NAM
zeblo -|-|--help --version -? -h
zeblo ?|?|?
zeblo CBBS0589.NAM 1|1|1200 14400 19200
zeblo CBBS0589.NAM ||1200 14400 19200 2400 300 38400 9600
zeblo CBBS0589.NAM 2400 ||<none>
zeblo NOTES|NOTES|<none>
zeblo $(touch${IFS}pwned)|$(touch${IFS}pwned)|<none>
zeblo `touch${IFS}pwned`/|`touch${IFS}pwned`/|<none>
zeblo "$(touch pwned)|$(touch pwned)|<none>
fonview $(touch${IFS}pwned)/|$(touch${IFS}pwned)/|<none>
fonview ||-x.FON FONS.DIR KORVANE0.FON korvane1.fon lists
fonview -|-|-- --all --csv --help -a -h
fonview --c|--c|--csv
fonview --csv k|k|KORVANE0.FON korvane1.fon
fonview -- -|-|-x.FON
fonview -- ||-x.FON FONS.DIR KORVANE0.FON korvane1.fon lists
EOF
)
got=$(fresh_bash bash --norc --noprofile -c "$setup"'
while IFS="|" read -r line word want; do
  COMP_LINE=$line COMP_POINT=${#line} COMPREPLY=()
  "_${line%% *}" "${line%% *}" "$word" ""
  mapfile -t sorted < <(printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort)
  joined="${sorted[*]}"
  [ -n "$joined" ] || joined="<none>"
  [ "$joined" = "$want" ] || printf "%s\n  got:  %s\n  want: %s\n" "$line" "$joined" "$want"
done' <<<"$cases" 2>&1)
if [ -n "$got" ]; then
  printf 'candidates:\n%s\n' "$got"
  status=1
fi

# --- In a real terminal: bash inserts the one candidate with the quoting it needs. Each line
# is completed with one Tab and then turned into a comment, so nothing typed is run; the pane
# then shows every completed line.
if command -v tmux >/dev/null 2>&1; then
  cat >"$tmp/bashrc" <<EOF
PS1='$ '
unset HISTFILE
$setup
cd '$work'
echo READY
EOF
  # The server runs in the foreground as this script's child, not as a daemon, so that it and
  # its pane end with the script whatever ends it (ctest's timeout kills the script's children).
  tmux -D -S "$tmux_socket" -f /dev/null </dev/null >/dev/null 2>&1 &
  # A client that came before the server listens would start a daemon of its own.
  deadline=$((SECONDS + 20))
  until tmux -S "$tmux_socket" show-options -g >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || { echo "the tmux server did not start"; exit 1; }
    sleep 0.01
  done
  tmux -S "$tmux_socket" new-session -d -x 200 -y 50 \
    "$(printf '%q ' env -i PATH="$PATH" HOME="$tmp" TERM=tmux-256color LC_ALL=C.UTF-8 \
      INPUTRC=/dev/null BASH_COMPLETION_USER_DIR="${installed%/completions}" \
      bash --noprofile --rcfile "$tmp/bashrc" -i)" || exit 1
  wait_for() {
    local deadline=$((SECONDS + 20))
    while [ $SECONDS -lt $deadline ]; do
      screen=$(tmux -S "$tmux_socket" capture-pane -p)
      case $screen in *"$1"*) return 0 ;; esac
      sleep 0.05
    done
    printf 'timed out waiting for %s; the terminal shows:\n%s\n' "$1" "$screen"
    return 1
  }
  # What is typed, and the line it must leave; each line is typed only once the one before
  # shows, since keys that arrive while bash runs a command are echoed out of turn.
  typed=('zeblo CBBS\ ' 'zeblo "CBBS 0' 'zeblo CBBS\$' "zeblo CBBS\\'" 'zeblo CBBS0589.NAM 96'
    'zeblo $(touch${IFS}pwned)' 'true; zeblo x 38' 'fonview --c')
  wanted=('$ # zeblo CBBS\ 0789.NAM' '$ # zeblo "CBBS 0789.NAM"'
    '$ # zeblo CBBS\$\(touch\ pwned\).NAM' "\$ # zeblo CBBS\\'x\\&y\\;.NAM"
    '$ # zeblo CBBS0589.NAM 9600' '$ # zeblo $(touch${IFS}pwned)' '$ # true; zeblo x 38400'
    '$ # fonview --csv')
  if wait_for READY; then
    for i in "${!typed[@]}"; do
      tmux -S "$tmux_socket" send-keys -l "${typed[$i]}"
      tmux -S "$tmux_socket" send-keys Tab C-a '#' Space Enter
      if ! wait_for "${wanted[$i]}"; then
        status=1
        break
      fi
    done
    got=$(printf '%s\n' "$screen" | sed -n 's/ *$//; /^\$ # /p')
    want=$(printf '%s\n' "${wanted[@]}")
    if [ "$status" -eq 0 ] && [ "$got" != "$want" ]; then
      printf 'in the terminal:\n%s\nwanted:\n%s\n' "$got" "$want"
      status=1
    fi
  else
    status=1
  fi
fi

if [ -e "$work/pwned" ]; then
  echo "a completion ran what was typed"
  status=1
fi
exit $status
