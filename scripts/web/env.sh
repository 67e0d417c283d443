# Environment for Debian's emscripten (sourced by the web scripts).
export EMSDK_PYTHON=/usr/bin/python3
export NODE_PATH=/usr/share/nodejs
# emscripten's ports would download: they are refused, the libraries come from Debian sources.
export EMCC_SKIP_SANITY_CHECK=1
