#!/usr/bin/python3
"""Makes the skin's two font files from Debian's free fonts, renamed as
their licence (SIL OFL 1.1) asks of modified versions. Run once by hand
(needs python3-fonttools, fonts-play and fonts-jetbrains-mono); the results
are committed, so builds never need fontTools.

    /usr/bin/python3 tools/skingen/rename_fonts.py skin/UI/fonts
"""
import sys
from fontTools.ttLib import TTFont

FONTS = [
    # source, family the controls ask for, PostScript name, output file
    ("/usr/share/fonts/truetype/play/Play-Regular.ttf",
     "Vivadevu", "Vivadevu-Regular", "Vivadevu Regular.ttf"),
    ("/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-SemiBold.ttf",
     "Rorada Devi Dera Zedu", "RoradaDeviDeraZedu-SemiBold", "BergenMono-SemiBold.otf"),
]


def rename(source, family, postscript, target):
    font = TTFont(source)
    name = font["name"]
    original = name.getDebugName(4)
    # Typographic family names would group the face under its old name.
    name.names = [r for r in name.names if r.nameID not in (16, 17, 21, 22)]
    for record in list(name.names):
        if record.nameID == 1:
            record.string = family
        elif record.nameID == 2:
            record.string = "Regular"
        elif record.nameID == 3:
            record.string = postscript + ";renamed"
        elif record.nameID == 4:
            record.string = family
        elif record.nameID == 6:
            record.string = postscript
    name.setName("Renamed from %s under the SIL Open Font License 1.1." % original, 5, 3, 1, 0x409)
    font.save(target)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    for source, family, postscript, file_name in FONTS:
        rename(source, family, postscript, "%s/%s" % (out, file_name))
        print("wrote", file_name, "as", family)


if __name__ == "__main__":
    main()
