// The real yjs on either side of the shared document's layout, for the
// store's interop test:
//
//   node deck_interop.mjs describe <update file>  prints what yjs sees in a document the C++ store wrote
//   node deck_interop.mjs write <update file>     writes a deck the way a yjs peer would
//
// yjs comes from the pinned test packages of platform/ydoc.

import { createRequire } from 'node:module'
import { readFileSync, writeFileSync } from 'node:fs'
import path from 'node:path'
import { pathToFileURL } from 'node:url'

const packages = createRequire(new URL('../../../platform/ydoc/tests/node/package.json', import.meta.url))
const yjsFolder = path.dirname(packages.resolve('yjs/package.json'))
const Y = await import(pathToFileURL(path.join(yjsFolder, 'dist/yjs.mjs')).href)

const [mode, file] = process.argv.slice(2)

const kindOf = value =>
  value instanceof Y.Text ? 'Y.Text'
    : value instanceof Y.Map ? 'Y.Map'
      : value instanceof Y.Array ? 'Y.Array'
        : typeof value

// One line per fact, in document order where the layout has one.
const describe = doc => {
  const lines = []
  const meta = doc.getMap('meta')
  lines.push(`meta.title ${kindOf(meta.get('title'))} ${meta.get('title')}`)
  for (const key of ['id', 'format_version', 'language']) lines.push(`meta.${key} ${kindOf(meta.get(key))}`)
  lines.push(`meta.size ${JSON.stringify(JSON.parse(meta.get('size')))}`)
  const order = doc.getArray('order')
  lines.push(`order ${kindOf(order)} ${order.toArray().map(kindOf).join(',')}`)
  const slides = doc.getMap('slides')
  for (const id of order.toArray()) {
    const slide = slides.get(id)
    lines.push(`slide ${kindOf(slide)} notes ${kindOf(slide.get('notes'))} "${slide.get('notes')}"`)
    const elements = slide.get('elements')
    lines.push(`elements ${kindOf(elements)} ${elements.length}`)
    for (const element of elements.toArray()) {
      const transform = element.get('transform')
      const numbers = ['x', 'y', 'w', 'h', 'rotation'].map(k => `${k}=${typeof transform.get(k)}:${transform.get(k)}`)
      const kind = JSON.parse(element.get('kind'))
      const content = element.get('content')
      lines.push(`element ${kindOf(element)} transform ${kindOf(transform)} ${numbers.join(' ')}` +
        ` opacity=${typeof element.get('opacity')} kind=${kindOf(element.get('kind'))}:${kind.type}` +
        (content === undefined ? '' : ` content ${kindOf(content)} "${content}"`))
    }
  }
  return lines
}

if (mode === 'describe') {
  const doc = new Y.Doc()
  Y.applyUpdate(doc, new Uint8Array(readFileSync(file)))
  for (const line of describe(doc)) console.log(line)
} else if (mode === 'write') {
  const doc = new Y.Doc()
  doc.transact(() => {
    const meta = doc.getMap('meta')
    meta.set('title', new Y.Text('Written by yjs'))
    meta.set('id', '01HV0000000000000000000DEC')
    meta.set('format_version', '0.35.0')
    meta.set('language', 'en')
    meta.set('size', JSON.stringify({ w: 1280, h: 720 }))
    const slideId = '01HV00000000000000000000S1'
    doc.getArray('order').push([slideId])
    const slide = new Y.Map()
    doc.getMap('slides').set(slideId, slide)
    slide.set('size', JSON.stringify({ w: 1280, h: 720 }))
    slide.set('background', JSON.stringify({ color: { r: 1, g: 2, b: 3, a: 255 } }))
    slide.set('notes', new Y.Text('Notes from yjs'))
    const elements = new Y.Array()
    slide.set('elements', elements)
    const element = (id, x, kind) => {
      const map = new Y.Map()
      elements.push([map])
      map.set('id', id)
      const transform = new Y.Map()
      map.set('transform', transform)
      // Whole numbers travel as lib0 integers, the others as floats.
      transform.set('x', x)
      transform.set('y', 50)
      transform.set('w', 300.5)
      transform.set('h', 40)
      transform.set('rotation', -15)
      map.set('opacity', 1)
      map.set('locked', false)
      map.set('kind', JSON.stringify(kind))
      return map
    }
    const text = element('01HV00000000000000000000E1', 100,
      { type: 'text', content: '', font_family: 'Inter', font_size: 24, weight: 'regular',
        color: { r: 0, g: 0, b: 0, a: 255 }, align: 'left' })
    text.set('content', new Y.Text('Hello from yjs'))
    element('01HV00000000000000000000E2', 7n,
      { type: 'icon', name: 'star', color: { r: 0, g: 0, b: 0, a: 255 } })
  })
  writeFileSync(file, Y.encodeStateAsUpdate(doc))
} else {
  console.error(`unknown mode ${mode}`)
  process.exit(2)
}
