#!/usr/bin/env bash
# Fails when a tracked C++ file is not formatted with the repository's
# .clang-format, and names the files.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
