#!/usr/bin/env python3
"""How often the suggested variants are right, on the annotated occurrences.

Runs `akcentum-cli suggest` on every corpus book the annotated set names, takes the
suggestion at each annotated offset and prints: the share of records that get a
suggestion (on the annotated set and on all records of the books), the share right per
level and per homograph, and the baseline of always taking the homograph's most
frequent variant in the annotated set.

    bench/suggest_accuracy.py BUILD/bin/akcentum-cli [CORPUS_DIR [SET.tsv]]

SET.tsv defaults to bench/data/suggest_annotated.tsv; bench/data/suggest_heldout.tsv is
the set held out from the rules.
"""
import collections
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    cli = sys.argv[1]
    corpus = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "..", "..", "shared", "corpus")
    annotated = []
    annotated_set = sys.argv[3] if len(sys.argv) > 3 else os.path.join(HERE, "data", "suggest_annotated.tsv")
    for line in open(annotated_set, encoding="utf-8"):
        if line.startswith("#") or not line.strip():
            continue
        book, offset, homograph, right = line.rstrip("\n").split("\t")[:4]
        annotated.append((book, int(offset), homograph, right))

    suggested = {}  # (book, offset) -> (homograph, variant or None, level)
    all_levels = collections.Counter()
    for book in sorted({a[0] for a in annotated}):
        # The annotated offsets count the byte-order mark `open` prints first; the
        # suggestions count the text without it.
        opened = subprocess.run([cli, "open", os.path.join(corpus, book)], check=True,
                                capture_output=True, text=True).stdout
        mark = 1 if opened.startswith("\ufeff") else 0
        out = subprocess.run([cli, "suggest", os.path.join(corpus, book)], check=True,
                             capture_output=True, text=True).stdout
        for row in out.splitlines():
            offset, homograph, _phrase, variant, level = row.split("\t")
            all_levels[level] += 1
            if offset != "\\N":
                suggested[(book, int(offset) + mark)] = (homograph, None if variant == "\\N" else variant, level)

    per_level = collections.defaultdict(lambda: [0, 0, 0])  # level -> [right, given, baseline right]
    per_word = collections.defaultdict(lambda: collections.Counter())
    truth = collections.defaultdict(collections.Counter)
    for book, offset, homograph, right in annotated:
        truth[homograph][right] += 1
    for book, offset, homograph, right in annotated:
        got = suggested.get((book, offset))
        if got is None or got[0] != homograph:
            sys.exit(f"no record at {book}:{offset} for {homograph}")
        _, variant, level = got
        c = per_word[homograph]
        c["n"] += 1
        if variant is None:
            c["none"] += 1
            continue
        per_level[level][1] += 1
        c["given"] += 1
        if truth[homograph].most_common(1)[0][0] == right:
            per_level[level][2] += 1
            c["base"] += 1
        if variant == right:
            per_level[level][0] += 1
            c["right"] += 1

    n = len(annotated)
    given = sum(v[1] for v in per_level.values())
    right = sum(v[0] for v in per_level.values())
    base_right = sum(max(t.values()) for t in truth.values())
    total = sum(all_levels.values())
    print(f"annotated occurrences: {n}, homographs: {len(truth)}")
    print(f"with a suggestion: {given}/{n} = {given / n:.1%}"
          f" (all records of these books: {total - all_levels['нет подсказки']}/{total}"
          f" = {(total - all_levels['нет подсказки']) / total:.1%})")
    print(f"right among suggestions: {right}/{given} = {right / max(given, 1):.1%}")
    for level in ("уверенно", "вероятно"):
        r, g, b = per_level[level]
        print(f"  {level}: {r}/{g} = {r / max(g, 1):.1%}; the most frequent variant on the same records:"
              f" {b}/{g} = {b / max(g, 1):.1%}")
    print(f"most-frequent-variant baseline: {base_right}/{n} = {base_right / n:.1%}")
    print()
    print("| homograph | n | suggested | right | most frequent variant: on the same records | on all |")
    print("|---|---|---|---|---|---|")
    for w in sorted(per_word, key=lambda w: -per_word[w]["n"]):
        c = per_word[w]
        t = truth[w]
        top, top_n = t.most_common(1)[0]
        acc = f"{c['right']}/{c['given']}" if c["given"] else "-"
        base = f"{c['base']}/{c['given']}" if c["given"] else "-"
        worse = " (worse)" if c["given"] and c["right"] < c["base"] else ""
        print(f"| {w} | {c['n']} | {c['given']} | {acc}{worse} | {base} | {top} {top_n}/{c['n']} |")


if __name__ == "__main__":
    main()
