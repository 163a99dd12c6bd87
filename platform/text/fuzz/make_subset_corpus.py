#!/usr/bin/python3
# Seeds of subset_fuzz: the project's fonts cut to a few glyphs by fontTools
# (a composite TrueType font, a CFF font, a variable font), kept small so that
# mutations reach every table. Run from this folder with Debian's python3.
from fontTools import subset

seeds = {
    "dejavu-sans.ttf": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "inter-cff.otf": "/usr/share/fonts/opentype/inter/Inter-Regular.otf",
    "inter-variable.ttf": "/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf",
    "jetbrains-italic.ttf": "/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Italic.ttf",
}
for name, path in seeds.items():
    options = subset.Options()
    options.layout_features = []
    options.notdef_outline = True
    options.hinting = False
    font = subset.load_font(path, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text="ADaé\u01c4")
    subsetter.subset(font)
    subset.save_font(font, "subset_corpus/" + name, options)
