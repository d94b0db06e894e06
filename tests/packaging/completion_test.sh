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
want='complete -F _zeblo zeblo
complete -F _fonview fonview'
if [ "$got" != "$want" ]; then
  printf 'complete -p:\n%s\nwanted:\n%s\n' "$got" "$want"
  status=1
fi

# --- Candidates. Each case: the line up to the cursor | the text bash asks to complete (its
# last word without an opening quote, from after an = or :) | the candidates in the order given,
# joined with spaces ("<none>" when there are none) | what the completion asks of bash with
# compopt ("-" for nothing). Files must come with "filenames", so that bash quotes them; a
# switch without it, since bash would then list /? as ?; the rates with "nosort", so that bash
# lists them in the order given.
cases=$(cat <<'EOF'
zeblo ||CBBS 0789.NAM CBBS$(touch pwned).NAM CBBS'x&y;.NAM CBBS0589.NAM CBBS=1.NAM FONS.DIR cbbs0689.typ lists /? ? -? -h --help --version --keep --changes|-
zeblo cbbs0|cbbs0|CBBS0589.NAM cbbs0689.typ|filenames
zeblo CBBS\ |CBBS\ |CBBS 0789.NAM|filenames
zeblo "CBBS 0|CBBS 0|CBBS 0789.NAM|filenames
zeblo 'CBBS$|CBBS$|CBBS$(touch pwned).NAM|filenames
zeblo CBBS\'|CBBS\'|CBBS'x&y;.NAM|filenames
zeblo CBBS=||1.NAM|filenames
zeblo lists/|lists/|lists/CBBS0889.NAM|filenames
zeblo -|-|-? -h --help --version --keep --changes|-
zeblo --k|--k|--keep|-
zeblo --keep cbbs0|cbbs0|CBBS0589.NAM cbbs0689.typ|filenames
zeblo --changes CBBS0589.NAM 1|1|1200 14400 19200|nosort
zeblo --keep CBBS0589.NAM 2400 ||<none>|-
zeblo /?|/?|/?|-
zeblo ?|?|?|-
zeblo CBBS0589.NAM 1|1|1200 14400 19200|nosort
zeblo CBBS0589.NAM ||300 1200 2400 9600 14400 19200 38400|nosort
zeblo CBBS0589.NAM 2400 ||<none>|-
zeblo NOTES|NOTES|<none>|-
zeblo $(touch${IFS}pwned)|$(touch${IFS}pwned)|<none>|-
zeblo `touch${IFS}pwned`/|`touch${IFS}pwned`/|<none>|-
zeblo "$(touch pwned)|$(touch pwned)|<none>|-
fonview $(touch${IFS}pwned)/|$(touch${IFS}pwned)/|<none>|-
fonview ||-x.FON FONS.DIR KORVANE0.FON korvane1.fon lists|filenames
fonview -|-|--all -a --csv --help -h --|-
fonview --c|--c|--csv|-
fonview --csv k|k|KORVANE0.FON korvane1.fon|filenames
fonview -- -|-|-x.FON|filenames
fonview -- ||-x.FON FONS.DIR KORVANE0.FON korvane1.fon lists|filenames
EOF
)
# compopt works only inside a completion bash runs; here a function of that name takes note.
got=$(fresh_bash bash --norc --noprofile -c "$setup"'
compopt() { [ "$1" = -o ] && asked+=("$2"); }
while IFS="|" read -r line word want want_asked; do
  COMP_LINE=$line COMP_POINT=${#line} COMPREPLY=() asked=()
  "_${line%% *}" "${line%% *}" "$word" ""
  joined="${COMPREPLY[*]}"
  [ -n "$joined" ] || joined="<none>"
  joined_asked="${asked[*]}"
  [ -n "$joined_asked" ] || joined_asked="-"
  [ "$joined|$joined_asked" = "$want|$want_asked" ] ||
    printf "%s\n  got:  %s|%s\n  want: %s|%s\n" "$line" "$joined" "$joined_asked" "$want" "$want_asked"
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
  # Waits for a line that matches the extended regular expression $1 as a whole, trailing
  # blanks aside.
  wait_for_line() {
    local deadline=$((SECONDS + 20))
    while [ $SECONDS -lt $deadline ]; do
      screen=$(tmux -S "$tmux_socket" capture-pane -p)
      printf '%s\n' "$screen" | sed 's/ *$//' | grep -qxE -- "$1" && return 0
      sleep 0.05
    done
    printf 'timed out waiting for a line %s; the terminal shows:\n%s\n' "$1" "$screen"
    return 1
  }
  # Waits for the line $1 itself.
  wait_for() {
    wait_for_line "$(printf '%s' "$1" | sed 's/[][\.*^$(){}?+|/]/\\&/g')"
  }
  # What is typed, and the line it must leave; each line is typed only once the one before
  # shows, since keys that arrive while bash runs a command are echoed out of turn.
  typed=('zeblo CBBS\ ' 'zeblo "CBBS 0' 'zeblo CBBS\$' "zeblo CBBS\\'" 'zeblo CBBS0589.NAM 96'
    'zeblo $(touch${IFS}pwned)' 'true; zeblo x 38' 'fonview --c')
  wanted=('$ # zeblo CBBS\ 0789.NAM' '$ # zeblo "CBBS 0789.NAM"'
    '$ # zeblo CBBS\$\(touch\ pwned\).NAM' "\$ # zeblo CBBS\\'x\\&y\\;.NAM"
    '$ # zeblo CBBS0589.NAM 9600' '$ # zeblo $(touch${IFS}pwned)' '$ # true; zeblo x 38400'
    '$ # fonview --csv')
  # What Tab Tab lists: the line typed, and a line the list must hold. The rates come slowest
  # first, not in bash's text order; /? shows as typed, not as the part after its slash.
  listed_after=('zeblo x ' 'zeblo ')
  listed=('300 +1200 +2400 +9600 +14400 +19200 +38400' '(.* )?/\?( .*)?')
  listed_wanted=('$ # zeblo x' '$ # zeblo')
  if wait_for READY; then
    for i in "${!listed_after[@]}"; do
      tmux -S "$tmux_socket" send-keys -l "${listed_after[$i]}"
      tmux -S "$tmux_socket" send-keys Tab Tab
      if ! wait_for_line "${listed[$i]}"; then
        status=1
        break
      fi
      tmux -S "$tmux_socket" send-keys C-a '#' Space Enter
      if ! wait_for "${listed_wanted[$i]}"; then
        status=1
        break
      fi
    done
    for i in "${!typed[@]}"; do
      [ "$status" -eq 0 ] || break
      tmux -S "$tmux_socket" send-keys -l "${typed[$i]}"
      tmux -S "$tmux_socket" send-keys Tab C-a '#' Space Enter
      if ! wait_for "${wanted[$i]}"; then
        status=1
        break
      fi
    done
    got=$(printf '%s\n' "$screen" | sed -n 's/ *$//; /^\$ # /p')
    want=$(printf '%s\n' "${listed_wanted[@]}" "${wanted[@]}")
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
