// BM_SeedAndRead500 of bench/crdt_bench.cpp done with the real yjs: the same
// 500-slide deck (20 elements each) laid into a new document in the same
// layout, with the same JSON texts, then read back whole the way the store's
// reader does (every JSON text parsed, shared texts read, the same keys looked
// up, elements sorted by their order keys). bench/crdt_vs_yjs.sh runs both.
//
//   node bench/crdt/yjs_deck_bench.mjs [repetitions]
//
// Prints: SeedAndRead500 <median ms> doc_bytes=<bytes>. yjs comes from the
// pinned test packages of platform/ydoc (through bench/yjs_common.mjs).

import { Y, median, paddedId } from '../yjs_common.mjs'

const repetitions = Number(process.argv[2] ?? 5)
const deckSlides = 500
const deckElements = 20

// The deck of crdt_bench.cpp, as the model's JSON forms.
const ink = { r: 24, g: 27, b: 41, a: 255 }
const color = (r, g, b) => ({ r, g, b, a: 255 })
const theme = {
  id: 'default',
  name: 'Default',
  colors: {
    background: color(245, 242, 234),
    surface: color(255, 255, 255),
    text: ink,
    accent: color(15, 98, 254),
    positive: color(59, 200, 169),
    negative: color(255, 123, 92),
    muted: color(107, 110, 120)
  },
  fonts: { display: 'Sora', body: 'Inter', mono: 'JetBrains Mono' }
}
const kindOf = (s, e) => {
  switch (e % 4) {
    case 0:
      return { type: 'text', content: `Slide ${s}, point ${e}`, font_family: 'Inter', font_size: 28, weight: 'regular', color: ink, align: 'left' }
    case 1:
      return { type: 'shape', shape: 'rectangle', fill: color(15, 98, 254), stroke: null, corner_radius: 8 }
    case 2:
      return { type: 'icon', name: 'star', color: ink, stroke_width: 2 }
    default:
      return { type: 'image', asset: `assets/photo-${s}.png` }
  }
}
const deck = {
  format_version: '0.35.0',
  id: paddedId('01HD', 1),
  title: 'Benchmark deck',
  language: 'fr',
  size: { w: 1920, h: 1080 },
  theme,
  active_theme_id: 'default',
  active_theme_revision_id: '01KZ513V000DEFA7THEME00000',
  theme_revisions: [{ theme_id: 'default', revision_id: '01KZ513V000DEFA7THEME00000', style: theme }],
  slides: []
}
for (let s = 0; s < deckSlides; s++) {
  const elements = []
  for (let e = 0; e < deckElements; e++) {
    elements.push({
      id: paddedId('01HE', s * deckElements + e),
      transform: { x: 40 * e, y: 30 * e + 0.5, w: 400, h: 120, rotation: e % 5 === 0 ? 15 : 0 },
      opacity: 1,
      locked: false,
      kind: kindOf(s, e)
    })
  }
  deck.slides.push({
    id: paddedId('01HZ', s),
    size: { w: 1920, h: 1080 },
    background: { color: color(245, 242, 234) },
    notes: `Notes for slide ${s}`,
    elements
  })
}

// --- Writing: the layout of the store's tree writer.

const writeElement = (elements, index, element) => {
  const map = new Y.Map()
  elements.insert(index, [map])
  map.set('id', element.id)
  const transform = new Y.Map()
  map.set('transform', transform)
  for (const key of ['x', 'y', 'w', 'h', 'rotation']) transform.set(key, element.transform[key])
  map.set('opacity', element.opacity)
  map.set('locked', element.locked)
  map.delete('chart_separator')
  map.delete('language_separator')
  if (element.kind.type === 'text') {
    map.set('content', new Y.Text(element.kind.content))
    map.set('kind', JSON.stringify({ ...element.kind, content: '' }))
  } else {
    map.delete('content')
    map.set('kind', JSON.stringify(element.kind))
  }
}

const writeDeck = (doc, deck) => {
  const meta = doc.getMap('meta')
  const themeRoot = doc.getMap('theme')
  const revisions = doc.getMap('theme_revisions')
  const templates = doc.getMap('templates')
  const order = doc.getArray('order')
  const slides = doc.getMap('slides')
  doc.transact(() => {
    meta.set('title', new Y.Text(deck.title))
    meta.set('id', deck.id)
    meta.set('format_version', deck.format_version)
    meta.set('language', deck.language)
    meta.set('size', JSON.stringify(deck.size))
    meta.set('active_theme_id', deck.active_theme_id)
    meta.set('active_theme_revision_id', deck.active_theme_revision_id)
    themeRoot.set('value', JSON.stringify(deck.theme))
    revisions.set('value', JSON.stringify(deck.theme_revisions))
    templates.set('value', '[]')
    for (const slide of deck.slides) {
      order.push([slide.id])
      const map = new Y.Map()
      slides.set(slide.id, map)
      map.set('size', JSON.stringify(slide.size))
      map.set('background', JSON.stringify(slide.background))
      map.set('notes', new Y.Text(slide.notes ?? ''))
      const elements = new Y.Array()
      map.set('elements', elements)
      slide.elements.forEach((element, i) => writeElement(elements, i, element))
    }
  }, 'local')
}

// --- Reading: the same keys the store's reader looks up.

const text = value => (typeof value === 'string' ? value : undefined)
const json = value => (typeof value === 'string' ? JSON.parse(value) : undefined)
const orderKey = (map, name) => {
  const value = json(map.get(name))
  return Array.isArray(value) && value.length > 0 && value[value.length - 1] !== 0 ? value : undefined
}
const compareKeys = (a, b) => {
  for (let i = 0; i < Math.min(a.length, b.length); i++) if (a[i] !== b[i]) return a[i] - b[i]
  return a.length - b.length
}

const readElement = map => {
  const id = text(map.get('id'))
  const transform = map.get('transform')
  if (id === undefined || !(transform instanceof Y.Map)) return undefined
  const box = {}
  for (const key of ['x', 'y', 'w', 'h', 'rotation']) {
    const n = transform.get(key)
    if (typeof n !== 'number') return undefined
    box[key] = n
  }
  const kind = json(map.get('kind'))
  if (kind === undefined) return undefined
  const content = map.get('content')
  if (kind.type === 'text' && content instanceof Y.Text) kind.content = content.toString()
  return {
    id,
    transform: box,
    opacity: map.get('opacity'),
    locked: map.get('locked'),
    kind,
    group: json(map.get('group')),
    clip: json(map.get('clip')),
    bleed: map.get('bleed') === true,
    template_key: text(map.get('template_key'))
  }
}

const readDeck = doc => {
  const meta = doc.getMap('meta')
  const out = {
    title: meta.get('title').toString(),
    format_version: text(meta.get('format_version')),
    id: text(meta.get('id')),
    language: text(meta.get('language')),
    size: json(meta.get('size')),
    theme: json(doc.getMap('theme').get('value')),
    active_theme_id: text(meta.get('active_theme_id')),
    active_theme_revision_id: text(meta.get('active_theme_revision_id')),
    theme_revisions: json(doc.getMap('theme_revisions').get('value')),
    templates: json(doc.getMap('templates').get('value')),
    slides: []
  }
  const slides = doc.getMap('slides')
  for (const id of doc.getArray('order').toArray()) {
    const map = slides.get(id)
    if (!(map instanceof Y.Map)) continue
    const entries = []
    map.get('elements').toArray().forEach((element, ordinal) => {
      if (!(element instanceof Y.Map)) return
      if (text(element.get('data_cache_generation_key')) !== undefined) return
      const read = readElement(element)
      if (read === undefined) return
      const key = orderKey(element, 'element_order_position') ?? orderKey(element, 'element_order_base') ?? [ordinal + 1]
      entries.push({ read, key })
    })
    entries.sort((a, b) => compareKeys(a.key, b.key) || (a.read.id < b.read.id ? -1 : a.read.id > b.read.id ? 1 : 0))
    const notes = map.get('notes')
    out.slides.push({
      id,
      size: json(map.get('size')),
      background: json(map.get('background')),
      background_image: json(map.get('background_image')),
      notes: notes instanceof Y.Text && notes.length > 0 ? notes.toString() : null,
      elements: entries.map(entry => entry.read)
    })
  }
  return out
}

let docBytes = 0
const once = () => {
  const doc = new Y.Doc()
  writeDeck(doc, deck)
  const back = readDeck(doc)
  if (back.slides.length !== deckSlides || back.slides[deckSlides - 1].elements.length !== deckElements) {
    throw new Error('the deck did not read back whole')
  }
  return doc
}

for (let i = 0; i < 2; i++) once()  // warm the JIT
const times = []
for (let r = 0; r < repetitions; r++) {
  const start = performance.now()
  const doc = once()
  times.push(performance.now() - start)
  docBytes = Y.encodeStateAsUpdate(doc).length
}
console.log(`SeedAndRead500 ${median(times).toFixed(3)} doc_bytes=${docBytes}`)
