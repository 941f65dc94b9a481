# Sourced by the match scripts: runs the peer engine under a watch that
# notes how it ended, so that a crash of the peer (Debian's Fairy-Max 5.0b
# dies on the protocol's "computer" command in some runs) is told apart
# from a fault of Zarnik's.

# peer_wrapper PROGRAM NOTES WRAPPER: writes WRAPPER, a program that runs
# PROGRAM on the same pipes, passes it xboard's signals and notes in NOTES
# each death of it by a signal.
peer_wrapper() {
    local program=$1 notes=$2 wrapper=$3
    cat >"$wrapper" <<EOF
#!/usr/bin/env bash
"$program" "\$@" <&0 &
child=\$!
trap 'kill -INT \$child 2>/dev/null' INT
trap 'kill -TERM \$child 2>/dev/null' TERM
while :; do
    wait \$child
    status=\$?
    kill -0 \$child 2>/dev/null || break
done
# A crash: SIGILL, SIGABRT, SIGBUS, SIGFPE, SIGSEGV (xboard ends its
# engines with SIGTERM or SIGKILL, which are no crash).
case \$((status - 128)) in
    4 | 6 | 7 | 8 | 11) echo "$(basename "$program") died by SIG\$(kill -l \$((status - 128)))" >>"$notes" ;;
esac
exit \$status
EOF
    chmod +x "$wrapper"
    : >"$notes"
}

# peer_summary NOTES: says how often the peer crashed; 1 when it did.
peer_summary() {
    local notes=$1
    [ -s "$notes" ] || return 0
    echo "the peer crashed, its fault and not Zarnik's:"
    sort "$notes" | uniq -c
    return 1
}
