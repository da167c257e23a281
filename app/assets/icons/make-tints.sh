#!/bin/sh
# Makes the pre-coloured copies of every icon in source/: one folder per tint, named after the theme
# token whose colour it carries. The screens pick a folder instead of tinting at draw time.
# Run from anywhere after adding or changing a file in source/; keep the tints in step with
# app/controls/IconNames.cpp.
#
# source/ holds drawings from the bundled icon set (LICENSE-tabler-icons.txt) that paint with
# "currentColor"; the copies paint with the tint instead.
set -eu
cd "$(dirname "$0")"
for tint in textPrimary:000000 textSecondary:8E8E93 textTertiary:AEAEB2 textInverted:FFFFFF \
            destructive:FF3B30 warning:FF9500 \
            success:2E7D32 error:C62828 assistant:5856D6; do
  name=${tint%%:*}
  hex=${tint#*:}
  rm -rf "$name"
  mkdir -p "$name"
  for file in source/*.svg; do
    sed -e "s/currentColor/#$hex/g" "$file" > "$name/$(basename "$file")"
  done
done
