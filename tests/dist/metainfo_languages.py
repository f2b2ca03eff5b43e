"""metainfo_languages.py METAINFO: every text of the AppStream metainfo in
English (no xml:lang) with its Russian (xml:lang="ru") beside it. Prints what
is missing or in the wrong language and ends with status 1; 0 when all is
there."""
import re
import sys
import xml.etree.ElementTree as ET

LANG = "{http://www.w3.org/XML/1998/namespace}lang"
CYRILLIC = re.compile("[\u0400-\u04ff]")
TRANSLATED = ("name", "summary", "p", "li", "caption")
problems = []


def text(element):
    return " ".join("".join(element.itertext()).split())


def walk(parent, where):
    for tag in TRANSLATED:
        kids = [k for k in parent if k.tag == tag]
        english = [k for k in kids if k.get(LANG) is None]
        russian = [k for k in kids if k.get(LANG) == "ru"]
        if len(english) != len(russian):
            problems.append(f"{where}/{tag}: {len(english)} in English, {len(russian)} in Russian")
        problems.extend(f"{where}/{tag} in English holds Russian: {text(k)}" for k in english
                        if CYRILLIC.search(text(k)))
        problems.extend(f"{where}/{tag} in Russian is not: {text(k)}" for k in russian
                        if not CYRILLIC.search(text(k)))
    for kid in parent:
        walk(kid, f"{where}/{kid.tag}")


root = ET.parse(sys.argv[1]).getroot()
for needed in ("name", "summary", "description"):
    if root.find(needed) is None:
        problems.append(f"no {needed}")
walk(root, root.tag)
print("\n".join(problems))
sys.exit(1 if problems else 0)
