#!/usr/bin/env bash
# Makes the README's pictures of the set-up screen from a real run of the built program:
# a bash in a private tmux server at 80 x 25 runs zeblo in /tmp/bbs, a copy of the bundled
# sample listing its only file, and the keys pick the listing, 2400 bps and Chicago.
#   tools/screenshot.sh ZEBLO_BINARY OUT_DIR
# OUT_DIR/setup-screen.png is the file list, OUT_DIR/setup-answers.png the terminal after the
# screen closed, with the three answers. The listing's date is pinned, so a run on another day
# draws the same pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
zeblo=$(realpath "$1")
out=$2
columns=80
rows=25

# The directory's name shows on the screen, so it is a short fixed one, made fresh.
work=/tmp/bbs
if ! mkdir "$work" 2>/dev/null; then
  echo "tools/screenshot.sh: $work exists; remove it first" >&2
  exit 1
fi
socket=$(mktemp -u /tmp/zeblo-screenshot.XXXXXX)
trap 'tmux -S "$socket" kill-server 2>/dev/null || true; rm -rf "$work" "$socket"' EXIT
cp examples/CBBS0589.NAM "$work/"
touch -d '1989-05-01 19:45' "$work/CBBS0589.NAM"

tmux -S "$socket" -f /dev/null new-session -d -x "$columns" -y "$rows" \
  "$(printf '%q ' cd "$work") && $(printf '%q ' env -i \
    PATH="$(dirname "$zeblo"):/usr/bin:/bin" HOME="$work" HISTFILE=/dev/null \
    TERM=tmux-256color LANG=C.UTF-8 PS1='$ ' bash --norc --noprofile -i)"
tmux -S "$socket" set -g status off

capture() { tmux -S "$socket" capture-pane -p -e -N; }
# Waits for the text, then until the screen stops changing, so the picture is of a finished
# drawing.
settle() {
  local deadline=$((SECONDS + 30)) last= now
  while [ $SECONDS -lt $deadline ]; do
    now=$(capture)
    if [[ $now == *"$1"* && $now == "$last" ]]; then return 0; fi
    last=$now
    sleep 0.2
  done
  printf 'tools/screenshot.sh: timed out waiting for "%s"; the screen shows:\n' "$1" >&2
  tmux -S "$socket" capture-pane -p >&2
  exit 1
}
# The screen as it stands now, drawn into the picture $1, the cursor with it when it shows.
picture() {
  local cursor=()
  if [ "$(tmux -S "$socket" display -p '#{cursor_flag}')" = 1 ]; then
    read -r -a cursor <<<"$(tmux -S "$socket" display -p '#{cursor_x} #{cursor_y}')"
  fi
  capture | /usr/bin/python3 tools/render_screen.py "$columns" "$rows" "$1" "${cursor[@]}"
  echo "wrote $1"
}

mkdir -p "$out"
settle '$ '
tmux -S "$socket" send-keys zeblo Enter
settle 'CBBS0589.NAM'
picture "$out/setup-screen.png"

tmux -S "$socket" send-keys Enter
settle 'Tell me the highest bps rate'
tmux -S "$socket" send-keys Down Down Enter
settle 'Pick where you are calling from'
tmux -S "$socket" send-keys Enter
settle 'You are calling from'
picture "$out/setup-answers.png"
