#!/usr/bin/env bash
# znk's bash completion against the built tool's own help: every command `znk --help` lists is
# offered after `znk`, and every long option a command's `znk COMMAND --help` names is offered after
# that command.
source "$(dirname "$0")/lib.sh"
source "$ZUNK_SOURCE/completion/znk"

# What the completion offers for the words given, the last being the one under the cursor.
offered() {
  COMP_WORDS=(znk "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  _znk
  printf '%s\n' "${COMPREPLY[@]}"
}

commands=$("$ZNK" --help | sed -n 's/^  znk \([a-z-]*\).*/\1/p' | sort -u)
[ "$(wc -l <<<"$commands")" -ge 10 ] || fail "znk --help lists only: $commands"
note "the commands of znk --help"
for command in $commands; do
  offered "" | grep -qx -- "$command" || fail "'znk <Tab>' does not offer $command"
done
offered "web" | grep -qx web-index || fail "'znk web<Tab>' does not complete web-index"

note "each command's long options, as its --help names them"
for command in $commands; do
  # The options of the usage line ([--force]) and of the lines that explain them ("  -f, --force"),
  # not a --word that a sentence of the help happens to name.
  help=$("$ZNK" "$command" --help 2>/dev/null || true)
  options=$({ grep -oE -- '\[--[a-z][a-z-]*' <<<"$help" | tr -d '['
              grep -oE -- '^ +(-[a-zA-Z], +)?--[a-z][a-z-]*' <<<"$help" | grep -oE -- '--[a-z][a-z-]*'; } | sort -u || true)
  for option in $options; do
    offered "$command" "--" | grep -qx -- "$option" || fail "'znk $command --<Tab>' does not offer $option"
  done
done
for option in --version --help --quiet; do
  offered "--" | grep -qx -- "$option" || fail "'znk --<Tab>' does not offer $option"
done
echo "PASS"
