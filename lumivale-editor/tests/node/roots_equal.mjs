// Checks an update of ours in the real yjs (the pinned test packages of
// platform/ydoc): the prior state with the updates applied must give roots
// whose JSON views equal those of our own document's state.
//
//   node roots_equal.mjs <prior state file> <our state file> <update file>...
//
// Prints one line per root: "<root> same", or "<root> differs" with both views.

import { createRequire } from 'node:module'
import { readFileSync } from 'node:fs'
import path from 'node:path'
import { pathToFileURL } from 'node:url'

const packages = createRequire(new URL('../../../platform/ydoc/tests/node/package.json', import.meta.url))
const yjsFolder = path.dirname(packages.resolve('yjs/package.json'))
const Y = await import(pathToFileURL(path.join(yjsFolder, 'dist/yjs.mjs')).href)

const [priorFile, oursFile, ...updateFiles] = process.argv.slice(2)
const load = file => new Uint8Array(readFileSync(file))

const replayed = new Y.Doc()
Y.applyUpdate(replayed, load(priorFile))
for (const file of updateFiles) Y.applyUpdate(replayed, load(file))
const ours = new Y.Doc()
Y.applyUpdate(ours, load(oursFile))

// Keys sorted, bytes as number lists, so that equal views print equal.
const canonical = value => {
  if (value instanceof Uint8Array) return { bytes: Array.from(value) }
  if (Array.isArray(value)) return value.map(canonical)
  if (value !== null && typeof value === 'object') {
    return Object.fromEntries(Object.keys(value).sort().map(k => [k, canonical(value[k])]))
  }
  return value
}

const maps = ['meta', 'theme', 'theme_revisions', 'templates', 'slides', 'story_outline', 'data_sources']
const arrays = ['order', 'data_source_order']
const view = (doc, name) =>
  JSON.stringify(canonical((arrays.includes(name) ? doc.getArray(name) : doc.getMap(name)).toJSON()))
for (const name of [...maps, ...arrays]) {
  const a = view(replayed, name)
  const b = view(ours, name)
  console.log(a === b ? `${name} same` : `${name} differs\n  yjs:  ${a}\n  ours: ${b}`)
}
