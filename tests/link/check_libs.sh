#!/bin/sh
# Fails when the binary needs a shared library other than the C and C++ runtimes, zlib,
# or a sanitizer runtime.
bin=$1
libs=$(ldd "$bin" | awk '{print $1}' | sed 's|.*/||')
bad=$(echo "$libs" | grep -v -E '^(linux-vdso|ld-linux|libc|libm|libstdc\+\+|libgcc_s|libz|libasan|libubsan|libtsan|libdl|libpthread|librt)([.-]|$)')
if [ -n "$bad" ]; then
  echo "unexpected libraries: $bad"
  exit 1
fi
echo "links only: $(echo $libs)"
