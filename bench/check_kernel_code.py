#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Checks the generated code of the engine: no fused multiply-add anywhere (plane
# arithmetic must round after every operation), and lists the memory operands of
# each kernel's innermost vector loop, so that a spill (a store and reload of loop
# state) shows. Usage: bench/check_kernel_code.py BUILD_DIR
import glob
import re
import subprocess
import sys

objects = sorted(glob.glob(f"{sys.argv[1]}/engine/CMakeFiles/zorve_engine.dir/*.o"))
if not objects:
    sys.exit(f"no engine objects under {sys.argv[1]}")
fused = re.compile(r"\bv?fn?m(add|sub)\w*")
failed = False
for path in objects:
    text = subprocess.run(["objdump", "-d", "--no-show-raw-insn", "-C", path],
                          capture_output=True, text=True, check=True).stdout
    found = fused.findall(text)
    print(f"{path.rsplit('/', 1)[-1]}: {len(found)} fused multiply-add instructions")
    failed = failed or bool(found)
    functions, name = {}, None
    for line in text.splitlines():
        header = re.match(r"^[0-9a-f]+ <(.*)>:$", line)
        if header:
            name = header.group(1)
            functions[name] = []
            continue
        instruction = re.match(r"^\s+([0-9a-f]+):\s+(.*)$", line)
        if instruction and name:
            functions[name].append((int(instruction.group(1), 16), instruction.group(2)))
    for name, code in functions.items():
        loops = []
        for address, text_ in code:
            jump = re.match(r"j\w+\s+([0-9a-f]+)", text_)
            if jump and int(jump.group(1), 16) < address:
                body = [t for a, t in code if int(jump.group(1), 16) <= a <= address]
                if sum("mulpd" in t for t in body) >= 12:  # three per vector of six
                    loops.append(body)
        if not loops:
            continue
        innermost = min(loops, key=len)
        memory = [t for t in innermost if "(%" in t]
        stores = [t for t in memory if re.search(r",\s*-?(0x[0-9a-f]+)?\(%\w+(,%\w+,\d)?\)$", t)]
        print(f"  {name.split('(')[0]}: innermost loop of {len(innermost)} instructions, "
              f"{len(memory)} memory operands, {len(stores)} stores")
        for t in memory:
            print(f"      {t}")
sys.exit(1 if failed else 0)
