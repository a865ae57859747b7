#!/usr/bin/env bash
# The built plug-ins link only libraries every Linux desktop has: the C and C++ runtimes and the
# image and font libraries the framework draws with. Anything else (a vector maths library, say)
# would be missing on a user's machine. Usage: bundle-libraries.sh LIBRARY...
allowed=(linux-vdso.so.1 ld-linux-x86-64.so.2 libc.so.6 libm.so.6 libstdc++.so.6 libgcc_s.so.1 libz.so.1
    libpng16.so.16 libjpeg.so.62 libfreetype.so.6 libbrotlidec.so.1 libbrotlicommon.so.1)

isAllowed() {
    for a in "${allowed[@]}"; do
        [ "$a" = "$1" ] && return 0
    done
    return 1
}

status=0
for library in "$@"; do
    if [ ! -f "$library" ]; then
        echo "No plug-in library at $library"
        exit 1
    fi
    while read -r name _; do
        if ! isAllowed "$(basename "$name")"; then
            echo "$library needs $name, which a user's machine may not have"
            status=1
        fi
    done < <(ldd "$library")
done
exit $status
