#!/usr/bin/env bash
# Says whether Wine can run 32-bit Windows programs on this machine: prints
# Wine's version and exits 0 when it can, prints the reason in one line and
# exits 1 when it cannot. It makes no Wine prefix and starts no Windows program.
set -uo pipefail

if ! command -v wine >/dev/null; then
    echo "wine is not installed"
    exit 1
fi
# Debian's wine runs 32-bit programs with its 32-bit loader from wine32:i386;
# its 64-bit loader alone cannot.
if [ -x /usr/lib/wine/wine64 ] && [ ! -x /usr/lib/wine/wine ]; then
    if command -v dpkg >/dev/null && ! dpkg --print-foreign-architectures | grep -qx i386; then
        echo "no i386 support: the i386 architecture is not added to dpkg, so wine32:i386 is missing"
    else
        echo "no i386 support: wine32:i386 is not installed"
    fi
    exit 1
fi
# The 32-bit loader itself runs here: a kernel without 32-bit support refuses it.
if ! version=$(WINEDEBUG=-all timeout 60 wine --version 2>&1); then
    echo "wine --version fails (no 32-bit support in this kernel?): $(printf '%s\n' "$version" | head -n 1)"
    exit 1
fi
printf '%s\n' "$version" | head -n 1
