"""catalogue.py CATALOGUE LANGUAGE SOURCE [ARG...]: the text the program
shows for SOURCE (a Russian source text of the translation catalogue, a .ts
file) in LANGUAGE (ru: the source itself; en: its finished English
translation), with %1, %2 ... replaced by the ARGs. Ends with status 1 when
the catalogue has no finished translation of it."""
import re
import sys
import xml.etree.ElementTree as ET


def fill(text, args):
    return re.sub(r"%(\d)", lambda m: args[int(m.group(1)) - 1] if int(m.group(1)) <= len(args) else m.group(0), text)


def main():
    catalogue, language, source, args = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    if language == "ru":
        print(fill(source, args), end="")
        return 0
    root = ET.parse(catalogue).getroot()
    found = translations(root, source)
    # A caption whose name ends it may be kept as its beginning alone.
    if not found and len(args) == 1 and source.endswith("%1"):
        found = [text + "%1" for text in translations(root, source[:-2])]
    # One source text, one English text, whichever context holds it.
    if len(set(found)) != 1:
        print(f"catalogue.py: {len(set(found))} English texts for {source!r} in {catalogue}", file=sys.stderr)
        return 1
    print(fill(found[0], args), end="")
    return 0


def translations(root, source):
    found = []
    for message in root.iter("message"):
        if message.findtext("source") != source:
            continue
        translation = message.find("translation")
        if translation is None or translation.get("type") in ("unfinished", "obsolete", "vanished"):
            continue
        found.append(translation.text or "")
    return found


sys.exit(main())
