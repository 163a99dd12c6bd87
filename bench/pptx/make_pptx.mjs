// Writes the PowerPoint twin of the PDF benchmark deck from the description
// that build/bench/pdf_bench_deck writes beside it (bench-100.json), with
// pptxgenjs pinned in package-lock.json (scripts/install-deps.sh --bench).
//
//   node bench/pptx/make_pptx.mjs /tmp/pdf-bench/bench-100.json /tmp/pdf-bench/bench-100.pptx
//
// pptxgenjs has no gradient fill, so the card is filled with the gradient's
// end colour; everything else is drawn as in the .deck.
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import pptxgen from "pptxgenjs";

const [descriptionPath, output] = process.argv.slice(2);
if (!descriptionPath || !output) {
  console.error("usage: node make_pptx.mjs <bench-100.json> <out.pptx>");
  process.exit(2);
}
const description = JSON.parse(readFileSync(descriptionPath, "utf8"));
const folder = dirname(descriptionPath);
const [width, height] = description.size;
const inch = 144; // slide units per inch: 1920 units are 13.333 in
const pt = 0.5; // points per slide unit
const at = ([x, y, w, h]) => ({ x: x / inch, y: y / inch, w: w / inch, h: h / inch });
const ink = "181B29";

const pptx = new pptxgen();
pptx.defineLayout({ name: "BENCH", width: width / inch, height: height / inch });
pptx.layout = "BENCH";
pptx.title = "PDF benchmark";

const boxes = description.boxes;
for (const s of description.slides) {
  const slide = pptx.addSlide();
  slide.addText(s.title, { ...at(boxes.title), fontFace: "Inter", fontSize: 60 * pt, bold: true, color: ink, valign: "top" });
  slide.addText(
    s.bullets.map((text) => ({ text, options: { bullet: true, breakLine: true } })),
    { ...at(boxes.bullets), fontFace: "Inter", fontSize: 32 * pt, color: ink, valign: "top" },
  );
  slide.addShape(pptx.ShapeType.roundRect, {
    ...at(boxes.card),
    rectRadius: 32 / inch,
    fill: { color: "D6E2FF" },
    shadow: { type: "outer", blur: 32 * pt, offset: 12 * pt, angle: 90, color: "0F1E50", opacity: 0.27 },
  });
  slide.addChart(
    pptx.ChartType.bar,
    s.series.map((series) => ({ name: series.name, labels: description.categories, values: series.values })),
    { ...at(boxes.chart), barDir: "col", showLegend: true, legendPos: "b", valGridLine: { color: "DDDDDD" } },
  );
  slide.addShape(pptx.ShapeType.ellipse, { ...at(boxes.ellipse), fill: { color: "0F62FE" } });
  slide.addShape(pptx.ShapeType.line, {
    ...at(boxes.arrow),
    line: { color: ink, width: 6 * pt, endArrowType: "triangle" },
  });
  slide.addTable(
    s.table.map((row, r) =>
      row.map((text, c) => ({
        text,
        options: { align: c ? "right" : "left", fill: r === 0 ? { color: "EEF2FF" } : undefined },
      })),
    ),
    { ...at(boxes.table), fontFace: "Inter", fontSize: 22 * pt, color: ink, colW: [2, 1, 1, 1].map((k) => (k * boxes.table[2]) / 5 / inch) },
  );
  slide.addImage({ path: join(folder, s.badge), ...at(boxes.badge) });
  const photo = at(boxes.photo);
  slide.addImage({ path: join(folder, description.photo), ...photo, sizing: { type: "cover", w: photo.w, h: photo.h } });
}
await pptx.writeFile({ fileName: output });
console.log(output);
