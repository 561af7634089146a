#!/usr/bin/env python3
"""Runs a fuzz target once over every input of its committed corpus, with no mutation, so that
an input that once broke the target breaks the run again, and the same commit gives the same
result on any machine.

    replay_corpus.py <target> <corpus folder> <artifact folder>

Prints one line with the count of inputs run. libFuzzer's own counts are left out: its executed
units and features can move by one from run to run (an extra run of the empty input, the
memory layout), and the line must be the same on every machine. On a failure it prints the
end of the target's output, then the input that broke it, in Base64 and as escaped text; the
input stays in the artifact folder (its previous contents are removed first)."""

import base64
import os
import shutil
import subprocess
import sys


def escaped(data):
    return "".join(chr(b) if 0x20 <= b < 0x7F and b != 0x5C else "\\x%02x" % b for b in data)


def main():
    target, corpus, artifacts = sys.argv[1:]
    name = os.path.basename(target)
    shutil.rmtree(artifacts, ignore_errors=True)
    os.makedirs(artifacts)
    # The corpus is only read: with no runs beyond the inputs, nothing is added to it.
    run = subprocess.run([target, "-runs=0", "-print_final_stats=1",
                          "-artifact_prefix=" + os.path.join(artifacts, ""), corpus],
                         cwd=artifacts, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         stdin=subprocess.DEVNULL)
    log = run.stdout.decode("utf-8", "replace")
    found = sorted(os.listdir(artifacts))
    if run.returncode == 0 and not found:
        print("fuzz: %s: %d inputs, passed" % (name, len(os.listdir(corpus))))
        return 0
    print("\n".join(log.splitlines()[-60:]))
    for artifact in found:
        path = os.path.join(artifacts, artifact)
        with open(path, "rb") as f:
            data = f.read()
        print("fuzz: %s: the input that broke it, kept as %s" % (name, path))
        print("  Base64: " + base64.b64encode(data).decode("ascii"))
        print("  text:   " + escaped(data))
    print("fuzz: %s FAILED (status %d)" % (name, run.returncode))
    return 1


if __name__ == "__main__":
    sys.exit(main())
