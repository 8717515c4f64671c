#!/bin/sh
# Checks the layers of the source over its `#include "..."` lines: every
# folder is under core/ (never Qt), ui/ (windows) or app/ (the program shell);
# a folder includes only from its own layer or one below it (app -> ui ->
# core), and no folders include one another in a circle. Names each include
# that breaks a rule and exits 1; exits 0 when there is none.
#
#     tools/check-layers.sh [source folder]    (default: src/ beside tools/)
set -eu
src=${1:-$(dirname "$0")/../src}
cd "$src"
list=$(mktemp)
trap 'rm -f "$list"' EXIT
find . -type f \( -name '*.h' -o -name '*.cpp' \) | sed 's|^\./||' | LC_ALL=C sort >"$list"

awk -v list="$list" '
function folder_of(path) { return sub(/\/[^\/]*$/, "", path) ? path : "." }
# The path without "." and ".." steps.
function normal(path,   parts, kept, n, k, i, out) {
    n = split(path, parts, "/")
    k = 0
    for (i = 1; i <= n; i++) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == "..") { if (k > 0) k--; continue }
        kept[++k] = parts[i]
    }
    out = ""
    for (i = 1; i <= k; i++) out = out (i > 1 ? "/" : "") kept[i]
    return out
}
function layer(folder) { sub(/\/.*/, "", folder); return folder }
function rank(folder,   top) {
    top = layer(folder)
    return top == "core" ? 0 : top == "ui" ? 1 : top == "app" ? 2 : -1
}
# The file an include names: beside the including file first, as the
# compiler looks for it, then from the top of the source.
function target_of(name, folder,   path) {
    path = normal(folder "/" name)
    if (path in known) return path
    path = normal(name)
    return (path in known) ? path : ""
}
BEGIN {
    while ((getline name < list) > 0) { files[++count] = name; known[name] = 1 }
    close(list)
    problems = 0
    for (f = 1; f <= count; f++) {
        file = files[f]
        from = folder_of(file)
        if (!(from in seen)) { seen[from] = 1; folders[++folder_count] = from }
        if (rank(from) < 0) {
            print file ": is under neither core/, ui/ nor app/"
            problems++
        }
        line = 0
        while ((getline text < file) > 0) {
            line++
            if (text !~ /^[ \t]*#[ \t]*include[ \t]*"/) continue
            name = text
            sub(/^[^"]*"/, "", name)
            sub(/".*/, "", name)
            target = target_of(name, from)
            if (target == "") continue
            to = folder_of(target)
            if (to == from) continue
            where = file ":" line ": includes " target
            if (rank(from) >= 0 && rank(to) > rank(from)) {
                print where " (" layer(from) " may not include " layer(to) ")"
                problems++
            }
            reach[from, to] = 1
            edges++
            edge_from[edges] = from
            edge_to[edges] = to
            edge_where[edges] = where
        }
        close(file)
    }
    for (k = 1; k <= folder_count; k++) for (i = 1; i <= folder_count; i++)
        if ((folders[i], folders[k]) in reach) for (j = 1; j <= folder_count; j++)
            if ((folders[k], folders[j]) in reach) reach[folders[i], folders[j]] = 1
    for (i = 1; i <= folder_count; i++) {
        a = folders[i]
        if (!((a, a) in reach) || (a in told)) continue
        circle = ""
        for (j = 1; j <= folder_count; j++) {
            b = folders[j]
            if ((a, b) in reach && (b, a) in reach) { circle = circle " " b; told[b] = 1 }
        }
        print "folders in a circle:" circle
    }
    for (e = 1; e <= edges; e++) if ((edge_to[e], edge_from[e]) in reach) {
        print edge_where[e] " (a circle of folders: " edge_to[e] " leads back to " edge_from[e] ")"
        problems++
    }
    if (problems > 0) {
        print "check-layers: " problems " break(s) of the layers"
        exit 1
    }
    print "check-layers: " count " files in " folder_count " folders, no upward include, no circle"
}'
