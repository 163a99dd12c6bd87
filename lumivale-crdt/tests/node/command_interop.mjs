// Replays the updates of the command tests in the real yjs (the pinned test
// packages of platform/ydoc) and prints what yjs then holds:
//
//   node command_interop.mjs <state file> <update file>...
//
// For each update file: the state, then that update, applied to a new yjs
// document; one block per file, in the notation of tests/command_support.hpp,
// ended by a line "--".

import { createRequire } from 'node:module'
import { readFileSync } from 'node:fs'
import path from 'node:path'
import { pathToFileURL } from 'node:url'

const packages = createRequire(new URL('../../../platform/ydoc/tests/node/package.json', import.meta.url))
const yjsFolder = path.dirname(packages.resolve('yjs/package.json'))
const Y = await import(pathToFileURL(path.join(yjsFolder, 'dist/yjs.mjs')).href)

const [stateFile, ...updateFiles] = process.argv.slice(2)
const state = new Uint8Array(readFileSync(stateFile))

const q = s => JSON.stringify(s)
const byCodeUnits = (a, b) => (a < b ? -1 : a > b ? 1 : 0)

const dump = value => {
  if (value instanceof Y.Map) {
    const keys = [...value.keys()].sort(byCodeUnits)
    return `{${keys.map(k => `${q(k)}:${dump(value.get(k))}`).join(',')}}`
  }
  if (value instanceof Y.Array) return `[${value.toArray().map(dump).join(',')}]`
  if (value instanceof Y.Text) return `text:${q(value.toString())}`
  if (typeof value === 'string') return q(value)
  if (typeof value === 'number') {
    const view = new DataView(new ArrayBuffer(8))
    view.setFloat64(0, value)
    return `num:${view.getBigUint64(0).toString(16).padStart(16, '0')}`
  }
  if (typeof value === 'boolean') return String(value)
  if (value === null) return 'null'
  return 'other'
}

for (const file of updateFiles) {
  const doc = new Y.Doc()
  Y.applyUpdate(doc, state)
  Y.applyUpdate(doc, new Uint8Array(readFileSync(file)))
  for (const name of ['meta', 'theme', 'theme_revisions', 'templates', 'slides']) {
    console.log(`${name} ${dump(doc.getMap(name))}`)
  }
  console.log(`order ${dump(doc.getArray('order'))}`)
  console.log('--')
}
